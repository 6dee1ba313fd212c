/*
 * Holds the WinKeyer window's fields and sends text and settings to a WinKeyer. load fills the
 * fields from WK.txt and the CW speed, leaving a field checks it with the winkey_settings rules
 * and sends the result, and done saves them. Text to send gathers in m_pending: WKTransmit opens
 * the keyer if needed, then pump hands characters over while the keyer has room, and the keyer's
 * ready signal resumes it. endTransmit ends a send and runs any afterHandOver callback; the
 * stalled and lost signals drop what is pending and end a running send.
 */
#include "keying/winkey_setup.h"

#include "platform/dialogs.h"
#include "platform/port_failure.h"
#include "shell/valuecodec.h"

#include <cmath>
#include <utility>

namespace pal {

WinKeySetup::WinKeySetup(WinKeyer &keyer, const KeyerSettings &settings, Dialogs &dialogs, QString userDataDir,
                         QObject *parent)
    : QObject(parent), m_keyer(keyer), m_settings(settings), m_dialogs(dialogs),
      m_userDataDir(std::move(userDataDir))
{
    connect(&m_keyer, &WinKeyer::opened, this, &WinKeySetup::onOpened);
    // ready resumes a send that paused because the keyer had no room.
    connect(&m_keyer, &WinKeyer::ready, this, [this] {
        if (m_transmitting)
            pump();
    });
    connect(&m_keyer, &WinKeyer::stalled, this, [this] {
        // A keyer that stopped answering is closed, so the next message
        // tries to open it again and tells the operator if it cannot.
        m_pending.clear();
        close();
        openStatus = WinKeyer::statusText(WinKeyer::NoEchoResponse);
        emit fieldsChanged();
        if (m_transmitting)
            endTransmit();
    });
    connect(&m_keyer, &WinKeyer::lost, this, [this] {
        openStatus = QStringLiteral("Closed");
        versionText = QStringLiteral("Version #");
        emit fieldsChanged();
        if (m_transmitting) {
            m_pending.clear();
            endTransmit();
        }
    });
}

QString WinKeySetup::text(Field f) const { return m_fields[int(f)]; }

void WinKeySetup::setText(Field f, const QString &text)
{
    m_fields[int(f)] = text;
}

WkSettingsRecord WinKeySetup::record() const
{
    WkSettingsRecord r;
    // The port, pin and mode live in members rather than fields; the rest is the fields' text as
    // typed.
    r.ComPort = WKComPort;
    r.Wpm = text(Field::Wpm);
    r.Weight = text(Field::Weight);
    r.LeadIn = text(Field::LeadIn);
    r.Tail = text(Field::Tail);
    r.Ratio = text(Field::Ratio);
    r.PinConfig = WKPinConfig;
    r.KeyerMode = WKKeyerMode;
    return r;
}

void WinKeySetup::load(const QString &cwSpeed)
{
    WKPinConfig = 6;
    WKKeyerMode = 0;
    WkSettingsRecord r = record();
    LoadWkSettings(m_userDataDir, r);
    WKComPort = r.ComPort;
    setText(Field::Weight, r.Weight);
    setText(Field::LeadIn, r.LeadIn);
    setText(Field::Tail, r.Tail);
    setText(Field::Ratio, r.Ratio);
    WKPinConfig = r.PinConfig;
    WKKeyerMode = r.KeyerMode;
    // The stored speed always gives way to the CW keyer's.
    setText(Field::Wpm, cwSpeed);
    setText(Field::ComPort, QString::number(WKComPort));
    // selectPin and selectMode also push every setting when the keyer is open.
    selectPin(WKPinConfig);
    selectMode(WKKeyerMode);
    emit fieldsChanged();
}

void WinKeySetup::leaveField(Field f)
{
    auto apply = [this, f](const WkFieldStep &step) {
        if (step.text)
            setText(f, *step.text);
    };
    switch (f) {
    case Field::Wpm: {
        const WkFieldStep step = leaveWpm(text(f));
        apply(step);
        if (step.send)
            m_keyer.wk_wpm(*step.send);
        break;
    }
    case Field::Weight: {
        const WkFieldStep step = leaveWeight(text(f));
        apply(step);
        if (step.send)
            m_keyer.wk_weight(*step.send);
        break;
    }
    case Field::Ratio: {
        const WkFieldStep step = leaveRatio(text(f));
        apply(step);
        if (step.send)
            m_keyer.wk_ditdah_ratio(*step.send);
        break;
    }
    case Field::LeadIn:
    case Field::Tail: {
        // Lead In and Tail are checked as a pair, and a bad pair puts "0" only in the field being
        // left.
        const WkFieldStep step = leavePtt(text(Field::LeadIn), text(Field::Tail));
        apply(step);
        if (step.send && step.send2)
            m_keyer.wk_ptt_leadtail(*step.send, *step.send2);
        break;
    }
    case Field::ComPort: {
        const WkPortStep step = leaveComPort(text(f));
        if (step.text)
            setText(f, *step.text);
        // The port is only stored; it takes effect at the next open.
        if (step.port)
            WKComPort = *step.port;
        break;
    }
    }
    emit fieldsChanged();
}

void WinKeySetup::selectPin(quint8 value)
{
    WKPinConfig = value;
    if (m_keyer.isOpen())
        pushSettings();
}

void WinKeySetup::selectMode(quint8 value)
{
    WKKeyerMode = value;
    if (m_keyer.isOpen())
        pushSettings();
}

void WinKeySetup::pushSettings()
{
    // Leaving each field checks it and sends it; LeadIn sends the tail too, so Tail needs no call
    // of its own.
    leaveField(Field::Wpm);
    leaveField(Field::Weight);
    leaveField(Field::LeadIn);
    leaveField(Field::Ratio);
    m_keyer.wk_pincfg(WKPinConfig);
    m_keyer.wk_setmode(WKKeyerMode);
}

void WinKeySetup::open()
{
    // A second open before onOpened answers is ignored, so transmit during an open only marks the
    // send to follow.
    if (m_opening)
        return;
    if (closeOtherPorts)
        closeOtherPorts();
    m_opening = true;
    m_keyer.wk_open(WKComPort);
}

void WinKeySetup::onOpened(int status, int version, const Status &reason)
{
    m_opening = false;
    // Failure is told only for a fresh open that reported no version, and not when
    // refusedForTheEnd takes the failure.
    if (status != WinKeyer::AlreadyOpen && version == 0 && !refusedForTheEnd("WinKeyer port", reason)) {
        tellPortFailure(m_dialogs, "WinKeyer port", reason,
                        QStringLiteral("Unable to establish connection with WinKey on com port %1.  Please check "
                                       "to make sure that you have specified the correct port and that the "
                                       "Winkey device is properly connected.")
                            .arg(WKComPort),
                        QStringLiteral("Unable to establish connection with Winkey."));
    }
    const QString label = WinKeyer::statusText(status);
    if (!label.isEmpty())
        openStatus = label;
    // Settings are pushed after every open attempt except one that found the keyer already open.
    if (status != WinKeyer::AlreadyOpen) {
        pushSettings();
        if (version != 0)
            versionText = QStringLiteral("Version # %1").arg(version);
    }
    emit fieldsChanged();
    emit openFinished(status);
    emit focusDone();
    // A send that waited for this open resumes here.
    if (m_sendAfterOpen) {
        m_sendAfterOpen = false;
        if (m_keyer.isOpen()) {
            pump();
        } else {
            // The text is dropped when the keyer cannot be opened.
            m_pending.clear();
            endTransmit();
        }
    }
}

void WinKeySetup::close()
{
    m_keyer.wk_close();
    // dropSend also forgets an open in progress and ends a running send.
    dropSend();
    openStatus = QStringLiteral("Closed");
    versionText = QStringLiteral("Version #");
    emit fieldsChanged();
    emit focusDone();
}

void WinKeySetup::test()
{
    const bool wasEmpty = m_pending.isEmpty();
    // The call sign comes from ownCall when one is set; otherwise nothing follows DE.
    m_pending += QStringLiteral("VVV TEST DE ") + (ownCall ? ownCall() : QString());
    // When text was already pending no new send is started; the added text goes out with it.
    if (wasEmpty)
        WKTransmit();
    emit focusDone();
}

void WinKeySetup::stop()
{
    m_keyer.wk_clearbuf();
    m_pending.clear();
    if (clearCwBuffer)
        clearCwBuffer();
    // A send waiting for the keyer ends here, not at its time limit.
    if (m_transmitting)
        endTransmit();
    emit focusDone();
}

bool WinKeySetup::done()
{
    QString error;
    if (!SaveWkSettings(m_userDataDir, record(), &error)) {
        m_dialogs.message(QStringLiteral("The WinKey settings could not be saved.\n%1").arg(error),
                          QStringLiteral("Error saving WK.txt"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return false;
    }
    return true;
}

void WinKeySetup::unload()
{
    m_keyer.wk_close();
    // Like close, but without fieldsChanged or focusDone.
    dropSend();
    openStatus = QStringLiteral("Closed");
    versionText = QStringLiteral("Version #");
}

void WinKeySetup::transmit(const QString &text)
{
    m_pending += text;
    WKTransmit();
}

int WinKeySetup::status()
{
    int s = m_keyer.wk_getstatus();
    // Text not yet handed over counts as pending too.
    if (s >= 0 && s <= 0 && !m_pending.isEmpty())
        s = 1;
    return s;
}

void WinKeySetup::clearBuffer()
{
    m_keyer.wk_clearbuf();
    m_pending.clear();
    if (m_transmitting)
        endTransmit();
}

void WinKeySetup::dropPending()
{
    // What the keyer holds already goes out; the rest of the text does not.
    m_pending.clear();
}

void WinKeySetup::backspace()
{
    // The last character not yet sent: still here, or in the keyer.
    if (!m_pending.isEmpty())
        m_pending.chop(1);
    else
        m_keyer.wk_backspace();
}

void WinKeySetup::WKTransmit()
{
    m_transmitting = true;
    // With the keyer closed the send waits for onOpened, which then pumps or drops it.
    if (!m_keyer.isOpen()) {
        m_sendAfterOpen = true;
        open();
        return;
    }
    pump();
}

void WinKeySetup::pump()
{
    // m_pumping stops a ready arriving during the loop from starting a second one; a send waiting
    // for its open does not pump yet.
    if (m_pumping || !m_transmitting || m_sendAfterOpen)
        return;
    m_pumping = true;
    while (m_transmitting) {
        if (m_pending.isEmpty()) {
            // An empty queue ends the send, so clearing m_pending mid-send ends it at the next
            // pump.
            endTransmit();
            break;
        }
        if (!m_keyer.hasRoom())
            break; // the keyer's next echo or status byte goes on
        const QChar c = m_pending.front();
        m_pending.remove(0, 1);
        m_keyer.wk_char(c);
    }
    m_pumping = false;
}

void WinKeySetup::afterHandOver(std::function<void()> fn)
{
    if (!m_transmitting) {
        fn();
        return;
    }
    // Only one callback waits; a later call replaces it.
    m_afterHandOver = std::move(fn);
}

void WinKeySetup::dropSend()
{
    // An open cut short by the close gives no answer any more.
    m_opening = false;
    // A send in progress has nowhere to go: its rest is dropped.
    if (m_transmitting) {
        m_pending.clear();
        endTransmit();
    }
}

void WinKeySetup::endTransmit()
{
    m_transmitting = false;
    m_sendAfterOpen = false;
    emit transmitDone();
    // The callback is taken before it runs, so it may register another through afterHandOver.
    if (auto fn = std::exchange(m_afterHandOver, nullptr))
        fn();
}

void WinKeySetup::cwSpeedChanged(const QString &speed)
{
    const auto v = parseNumber(speed);
    // Only a speed strictly between 4 and 100 is sent, rounded (24.5 gives 25), and only while the
    // keyer is open and CwKeyingOption is 5.
    if (v && *v > 4 && *v < 100 && m_keyer.isOpen() && m_settings.CwKeyingOption == 5)
        m_keyer.wk_wpm(quint8(std::lround(*v)));
}

} // namespace pal
