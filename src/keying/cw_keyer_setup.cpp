/*
 * Edits the session's CW settings record in place, field by field, applying the field rules on
 * change or on leave. Each change that affects keying calls the engine's settingsChanged(), so the
 * engine uses it from the next character. Speed steps go through the engine when there is one, and
 * its speedChanged signal forwards the speed to the WinKeyer window. Test is bracketed by
 * testSendingChanged, which ends on drainEnded, on transmitDone, or at once when nothing is busy.
 * done() writes CW.txt first and writes the settings store only after that succeeds.
 */
#include "keying/cw_keyer_setup.h"

#include "keying/cw_engine.h"
#include "keying/cw_field_rules.h"
#include "keying/winkey_setup.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "shell/valuecodec.h"

namespace pal {

CwKeyerSetup::CwKeyerSetup(KeyerSettings &keyer, Registry &registry, Dialogs &dialogs, QString workDir,
                           QObject *parent)
    : QObject(parent), m_keyer(keyer), m_registry(registry), m_dialogs(dialogs), m_workDir(std::move(workDir))
{
    // The real calibration runs by default; tests may assign another function before load() or
    // setTiming() use it.
    calibrate = cwCalibrateLoop;
}

void CwKeyerSetup::setEngine(CwEngine *engine)
{
    // Dropping every connection from the previous engine to this object keeps its drain and speed
    // signals from ending a later Test or refreshing the fields.
    if (m_engine)
        m_engine->disconnect(this);
    m_engine = engine;
    // The logging window's arrows step the speed through the engine.
    if (m_engine)
        connect(m_engine, &CwEngine::drainEnded, this, &CwKeyerSetup::endTest);
    if (m_engine)
        connect(m_engine, &CwEngine::speedChanged, this, [this](const QString &speed) {
            if (m_winKey)
                m_winKey->cwSpeedChanged(speed);
            emit fieldsChanged();
        });
}

void CwKeyerSetup::setWinKey(WinKeySetup *winKey)
{
    if (m_winKey)
        m_winKey->disconnect(this);
    m_winKey = winKey;
    if (m_winKey)
        connect(m_winKey, &WinKeySetup::transmitDone, this, &CwKeyerSetup::endTest);
}

void CwKeyerSetup::load()
{
    // A missing or non-numeric stored count becomes 0, and choosing "Loop" then calibrates.
    const auto stored = parseNumber(m_registry.GetSetting(RegistryAppName, RegistrySection, LoopOffsetKey));
    m_loopCount = stored ? *stored : 0;
    m_loopText = formatNumber(m_loopCount);
    const QString method = m_registry.GetSetting(RegistryAppName, RegistrySection, SelectionKey, CwTimingTimer);
    // An unknown method selects none of the three buttons.
    if (method == CwTimingTimer || method == CwTimingSleep || method == CwTimingLoop)
        setTiming(method);
    else
        m_timing.clear();
    // A WinKey option read from CW.txt at start shows its button.
    if (m_keyer.CwKeyingOption == 5)
        setKeyingOption(5);
}

void CwKeyerSetup::setKeyingOption(int option)
{
    // Both copies are written: CwKeyingOption is what the engine reads, and the record's copy is
    // what CW.txt receives. The value is truncated to 8 bits.
    m_keyer.CwKeyingOption = quint8(option);
    m_keyer.cw.KeyingOption = quint8(option);
    settingsChanged();
    if (option == 5) {
        // Once set, the flag is never cleared here, so "Configure Winkey" stays visible for the
        // rest of this object's life.
        m_configureWinkey = true;
        emit winKeyChosen();
    }
    emit fieldsChanged();
}

void CwKeyerSetup::setTiming(const QString &method)
{
    m_timing = method;
    if (method == CwTimingLoop) {
        // A stored nonzero count is kept, so calibration runs only for a count of 0. The text is
        // reformatted from the count either way.
        if (m_loopCount == 0 && calibrate)
            m_loopCount = calibrate();
        m_loopText = formatNumber(m_loopCount);
    }
    emit fieldsChanged();
}

void CwKeyerSetup::setLoopText(const QString &text)
{
    m_loopText = text;
    // Non-numeric text stays in the field, but the count keeps its last number, and that count is
    // what done() saves.
    if (const auto v = parseNumber(text))
        m_loopCount = *v;
}

void CwKeyerSetup::loopFaster()
{
    if (const auto t = cwLoopFaster(m_loopText)) {
        setLoopText(*t);
        emit fieldsChanged();
    }
}

void CwKeyerSetup::loopSlower()
{
    if (const auto t = cwLoopSlower(m_loopText)) {
        setLoopText(*t);
        emit fieldsChanged();
    }
}

void CwKeyerSetup::setMessage(int index, const QString &text)
{
    // An index outside the record's message count is silently ignored.
    if (index < 0 || index >= CwSettingsRecord::MessageCount)
        return;
    m_keyer.cw.Messages[size_t(index)] = cwMessageText(text);
}

void CwKeyerSetup::leavePort()
{
    // The port is normalised before CWSetup() reads it, so a non-number opens nothing instead of
    // failing to parse. CWSetup's returned status is not used here, because it shows its own
    // message.
    m_keyer.cw.KeyingPort = cwNumberOrZero(m_keyer.cw.KeyingPort);
    emit fieldsChanged();
    // The engine opens the port now, or says the port is invalid.
    if (m_engine)
        m_engine->CWSetup();
}

void CwKeyerSetup::setSpeed(const QString &text)
{
    m_keyer.cw.Speed = text;
    speedChangedTo(text);
}

void CwKeyerSetup::leaveSpeed()
{
    const QString fixed = cwNumberOrZero(m_keyer.cw.Speed);
    if (fixed != m_keyer.cw.Speed) {
        setSpeed(fixed);
        emit fieldsChanged();
    }
}

void CwKeyerSetup::speedUp()
{
    if (m_engine) {
        // With no engine the record is stepped here instead: "20" becomes "21", and a non-number
        // does nothing.
        m_engine->cwSpeedUp(); // its speedChanged reaches the WinKeyer
        return;
    }
    if (const auto v = parseNumber(m_keyer.cw.Speed)) {
        setSpeed(formatNumber(*v + 1));
        emit fieldsChanged();
    }
}

void CwKeyerSetup::speedDown()
{
    if (m_engine) {
        m_engine->cwSpeedDown();
        return;
    }
    if (const auto v = parseNumber(m_keyer.cw.Speed)) {
        setSpeed(formatNumber(*v - 1));
        emit fieldsChanged();
    }
}

void CwKeyerSetup::speedChangedTo(const QString &speed)
{
    settingsChanged();
    if (m_winKey)
        m_winKey->cwSpeedChanged(speed);
}

void CwKeyerSetup::setWordSpace(const QString &text)
{
    const auto clamped = cwWordSpaceClamp(text);
    // Only a clamped value redraws the field; any other text is stored as typed, even if it is not
    // a number.
    m_keyer.cw.WordSpace = clamped ? *clamped : text;
    settingsChanged();
    if (clamped)
        emit fieldsChanged();
}

void CwKeyerSetup::leaveWordSpace()
{
    const QString fixed = cwNumberOrZero(m_keyer.cw.WordSpace);
    if (fixed != m_keyer.cw.WordSpace) {
        setWordSpace(fixed);
        emit fieldsChanged();
    }
}

void CwKeyerSetup::wordSpaceMore()
{
    // For example, "3" becomes "4", and "abc" becomes "0".
    setWordSpace(cwWordSpaceStep(m_keyer.cw.WordSpace, +1));
    emit fieldsChanged();
}

void CwKeyerSetup::wordSpaceLess()
{
    setWordSpace(cwWordSpaceStep(m_keyer.cw.WordSpace, -1));
    emit fieldsChanged();
}

void CwKeyerSetup::setEcho(bool on)
{
    m_keyer.cw.EchoOnLogWindow = on ? 1 : 0;
    settingsChanged();
}

void CwKeyerSetup::leaveRepeat()
{
    // This writes only when the rule changed the text, for example "75" becoming "0".
    const QString fixed = cwRepeatLeave(m_keyer.cw.RepeatSeconds);
    if (fixed != m_keyer.cw.RepeatSeconds) {
        m_keyer.cw.RepeatSeconds = fixed;
        emit fieldsChanged();
    }
}

void CwKeyerSetup::setParallelAddress(const QString &text)
{
    m_keyer.cw.ParallelAddress = text;
    settingsChanged();
}

void CwKeyerSetup::test()
{
    m_testSending = true;
    emit testSendingChanged(true);
    // The message is started through the engine's F-key entry, as the logging window would start
    // it.
    if (m_engine)
        m_engine->fKeyCw(120);
    // The message goes out on its own: the label goes when the line's drain
    // or the hand-over to the WinKeyer has ended.
    const bool lineBusy = m_engine && m_engine->cwSending();
    // With no engine and no WinKeyer, or when the sending has already ended, nothing would ever
    // end the label, so it is ended here.
    const bool keyerBusy = m_winKey && m_winKey->transmitting();
    if (!lineBusy && !keyerBusy)
        endTest();
}

void CwKeyerSetup::endTest()
{
    // The guard makes a second end, for example from both drainEnded and transmitDone, emit
    // nothing.
    if (!m_testSending)
        return;
    m_testSending = false;
    emit testSendingChanged(false);
}

bool CwKeyerSetup::done()
{
    // The option chosen this session is copied into the record so that CW.txt gets it.
    m_keyer.cw.KeyingOption = m_keyer.CwKeyingOption;
    QString failure;
    QString error;
    if (!SaveCwSettings(m_workDir, m_keyer.cw, &error))
        failure = QStringLiteral("CW.txt: %1").arg(error);
    else if (!m_registry.SaveSetting(RegistryAppName, RegistrySection, SelectionKey, m_timing, &error)
             || !m_registry.SaveSetting(RegistryAppName, RegistrySection, LoopOffsetKey, formatNumber(m_loopCount),
                                        &error))
        failure = error;
    if (!failure.isEmpty()) {
        m_dialogs.message(QStringLiteral("The CW settings could not be saved.\n%1").arg(failure),
                          QStringLiteral("Error saving CW.txt"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

void CwKeyerSetup::settingsChanged()
{
    if (m_engine)
        m_engine->settingsChanged();
}

} // namespace pal
