/*
 * Drives a radio over a serial port or through exchange files. A scheduler timer alternates a poll
 * tick, which sends the type's poll strings, with a reply tick, which reads, frames and decodes
 * the reply into m_reading and hands the result to the linked callbacks. Tuning and mode changes
 * become queues of RigCommand; these run one at a time with drain waits and delays while the poll
 * timer is stopped, and polling restarts afterwards. The radio type's table row steers each
 * per-model choice: handshake, opening and closing bytes, poll scheme, framing and decoder.
 * Settings load lazily through ensureLoaded, and m_commandGeneration lets a running sequence
 * notice that a dialog's event loop replaced it.
 */
#include "rig/rig_controller.h"

#include "platform/dialogs.h"
#include "platform/port_failure.h"
#include "rig/pegasus_files.h"

#include <QtGlobal>

#include <utility>

namespace pal {

using namespace rig;

namespace {

// Cap on m_rxBuffer and m_readAtPoll. Beyond it the oldest bytes are dropped, so a radio that
// never sends a terminator cannot make either buffer grow without limit.
constexpr qsizetype MaxGathered = 4096;   // bytes kept while no frame ends
// Once this runs out, each waitDrain runs its continuation anyway, so output that never drains
// cannot stall the command queue.
constexpr int DrainLimitMs = 2000;        // longest wait for the output to drain
// Step of waitDrain's checks: at most 2000 / 5 = 400 checks per wait.
constexpr int DrainStepMs = 5;
// Minimum spacing between reopenQuietly attempts, measured on the scheduler's clock.
constexpr int ReopenEveryMs = 2000;       // quiet retries of a port that failed

} // namespace

const QString &RigController::invalidCommTitle()
{
    // Built once and returned by reference, so callers may keep the reference.
    static const QString t = QStringLiteral("Invalid Comm Settings.");
    return t;
}

const QString &RigController::invalidCommText()
{
    static const QString t = QStringLiteral(
        "The comm port that you selected for rig interface is either in use, invalid or the settings that you "
        "have selected are invalid.  Please select another combination or choose None for your rig selection.");
    return t;
}

RigController::RigController(Devices &devices, Dialogs &dialogs, Registry &registry, QString workDir, Links links,
                             QObject *parent)
    : QObject(parent),
      m_devices(devices),
      m_dialogs(dialogs),
      m_registry(registry),
      m_portMap(registry),
      m_workDir(std::move(workDir)),
      m_links(std::move(links)),
      m_scheduler(devices.scheduler())
{
    // The stored type comes in through the optional link before the port settings are built, so
    // those settings follow it even before ensureLoaded reads the file.
    if (m_links.storedRigType)
        m_settings.RigType = m_links.storedRigType();
    m_settings.PortSettings = m_settings.buildPortSettings();
    // Default hooks, set here. replyTick checks each for null before calling it, so either one may
    // be replaced or cleared.
    readPegasus = [this](RigReading &reading) {
        ReadPegasusFile(pegasusFolder(), reading.RigFrequency, reading.RigModeText);
    };
    modeFromFrequency = [](RigReading &reading) {
        reading.RigModeText = ModeFromFrequency(reading.RigFrequency, reading.RigModeText);
    };
}

RigController::~RigController()
{
    // Ends polling, writes any closing bytes and closes the port while the members still exist.
    shutdown();
    if (m_commandTimer)
        m_scheduler.cancel(m_commandTimer);
}

void RigController::ensureLoaded()
{
    if (m_loaded)
        return;
    // Set before the file is read, so a re-entry during the warning box's event loop returns at
    // once instead of reading the file twice.
    m_loaded = true;
    // What the file holds, up to any damage; the rest from the stored
    // radio type's preset.
    const QString stored = m_settings.RigType;
    // ReadRigSettings may replace RigType. When the result differs from the type taken from the
    // stored setting, the link is told, so the two agree.
    const RigSettingsLoad load = ReadRigSettings(m_workDir, m_settings);
    // Only a read or a corrected file counts; Invalid and any other outcome leave m_fileRead
    // false.
    m_fileRead = load.outcome == RigSettingsLoad::Read || load.outcome == RigSettingsLoad::Corrected;
    if (m_settings.RigType != stored && m_links.setStoredRigType)
        m_links.setStoredRigType(m_settings.RigType);
    // Invalid and Corrected both carry a message for the operator; a clean Read shows nothing.
    if (load.outcome == RigSettingsLoad::Invalid || load.outcome == RigSettingsLoad::Corrected)
        m_dialogs.message(load.message, QStringLiteral("Rig Interface Setup"), Dialogs::Buttons::Ok,
                          Dialogs::Icon::Warning);
    m_reading.RigVfoCode = 10;
    // Loaded from the working folder; the tuning plans in ChangeFrequency and ChangeMode use it.
    m_bandPlan = LoadBandPlan(m_workDir);
    emit settingsChanged();
}

RadioType RigController::radioType() const
{
    // An unknown or empty name falls back to None, so typeRow always finds a row.
    return radioTypeFromName(m_settings.RigType).value_or(RadioType::None);
}

const RigTypeRow &RigController::typeRow() const { return rigTypeRow(radioType()); }

bool RigController::usesExchangeFiles() const { return typeRow().link == RigLink::ExchangeFiles; }

QString RigController::portDevice() const { return m_portMap.serialDevice(m_settings.CommPortNumber); }

bool RigController::setPortDevice(const QString &device, QString *error)
{
    return m_portMap.setSerialDevice(m_settings.CommPortNumber, device, error);
}

void RigController::Command1_Click()
{
    ensureLoaded();
    // Every type but "None" polls, even with both poll strings empty: an
    // empty string is simply not sent, and the port stays open for the
    // commands an operator tries by hand on a radio of type "Other".
    const bool none = isRigControlOff(m_settings.RigType);
    if (!none) {
        m_reading.RigModeText.clear();
        emit pollingStarted();
    }
    m_settings.PortSettings = m_settings.buildPortSettings();
    if (none)
        return;
    stopTimer();
    // Zero lets the first pollTick try reopenQuietly at once instead of waiting ReopenEveryMs.
    m_lastReopen = 0;
    // A fresh start polls first: a reply tick right after the port opened
    // would only read what was left from before.
    m_replyDue = 0;
    const bool noPort = usesExchangeFiles();
    // Exchange-file types have no port, so they count as open from the start.
    bool open = noPort;
    if (!noPort)
        open = OpenRigPort();
    if (open) {
        m_polling = true;
        if (!m_commandRunning) { // otherwise polling resumes after the commands
            // Polls at once; from then on the timer alternates reply and poll ticks every
            // m_intervalMs.
            tmrGetData_Timer();
            StartPollTimer();
        }
        emit pollingChanged(true);
    } else {
        // A failed open leaves polling off; OpenRigPort has already reported the failure.
        m_polling = false;
        emit pollingChanged(false);
    }
}

void RigController::Command2_Click()
{
    // Commands still waiting belong to the polling that ends here.
    dropCommands();
    stopTimer();
    // pollingStopped fires every time, while pollingChanged(false) fires only when polling was
    // actually on.
    const bool was = m_polling;
    m_polling = false;
    closePort();
    emit pollingStopped();
    if (was)
        emit pollingChanged(false);
}

void RigController::cmdDone_Click()
{
    // Restarts polling with the edited settings unless the type is None. Then the type is
    // persisted through the link, the program preferences and the rig settings file, in that
    // order.
    if (!isRigControlOff(m_settings.RigType))
        Command1_Click();
    m_settings.PortSettings = m_settings.buildPortSettings();
    if (m_links.setStoredRigType)
        m_links.setStoredRigType(m_settings.RigType);
    if (m_links.SavePref)
        m_links.SavePref();
    WriteRigSettings(m_workDir, m_settings);
}

void RigController::List1_Click(const QString &typeName)
{
    // Stopping first lets the port and any queued commands of the old type go before the new
    // type's preset overwrites the settings; a name not in the list is preset as None.
    Command2_Click();
    m_settings.RigType = typeName;
    applyPreset(radioTypeFromName(typeName).value_or(RadioType::None), m_settings);
    emit settingsChanged();
}

void RigController::setModeBy(int modeBy)
{
    // ModeBy sets what replyTick does with the mode: 2 derives it from the frequency, and 3 skips
    // ModeSelection. The old mode text is cleared whenever this changes.
    m_settings.ModeBy = qint16(modeBy);
    m_reading.RigModeText.clear();
    emit modeForgotten();
}

void RigController::shutdown()
{
    // Read before anything is closed; only the rows of the binary-polled Yaesu models carry
    // closing bytes.
    const QByteArrayView closing = typeRow().closingBytes;
    // A Yaesu's closing bytes: the port's close lets them leave before it
    // gives the port back its old settings.
    if (m_polling && !closing.isEmpty() && m_port && m_port->isOpen())
        m_port->write(closing.toByteArray());
    // The timer stops and the queued commands are dropped before the close, so no tick or command
    // step runs against the closed port.
    stopTimer();
    m_polling = false;
    dropCommands();
    closePort();
}

QString RigController::pegasusFolder() const { return PegasusFolder(m_registry); }

bool RigController::setPegasusFolder(const QString &folder, QString *error)
{
    return SetPegasusFolder(m_registry, folder, error);
}

CommandContext RigController::commandContext() const
{
    // Packs the type, both poll strings and the current VFO code for the pure encoders; some
    // commands repeat the address or prefix of a poll string.
    return {m_settings.RigType, m_settings.FreqPollText, m_settings.ModePollText, m_reading.RigVfoCode};
}

void RigController::showTuningErrors(const QList<TuningError> &errors)
{
    for (const TuningError &e : errors)
        m_dialogs.message(e.text, e.title, Dialogs::Buttons::Ok, Dialogs::Icon::None);
}

void RigController::ChangeFrequency(float qChangeFreq)
{
    // Ignored unless polling, so a picked spot tunes nothing while rig control is stopped.
    if (!m_polling)
        return;
    ensureLoaded();
    // Reply bytes not decoded yet belong to a poll from before the change.
    if (m_port && m_port->isOpen())
        m_port->readAll();
    clearInput();

    // The callback writes the exchange file when the plan runs it. A write failure is only logged,
    // and the callback still returns success.
    const TuningPlan plan = PlanFrequencyChange(commandContext(), m_bandPlan, qChangeFreq, [this, qChangeFreq] {
        QString error;
        if (!WritePegasusFile(pegasusFolder(), qChangeFreq, m_reading.RigModeText, &error))
            qWarning("Pegasus exchange file: %s", qPrintable(error));
        return Status::success();
    });
    showTuningErrors(plan.errors);
    // Errors with no commands end here. With both, the errors are shown and the commands still go
    // out.
    if (!plan.errors.isEmpty() && plan.commands.isEmpty())
        return;
    // A new frequency replaces whatever is left of an older sequence instead of queuing behind it.
    replaceCommands(plan.commands);
}

void RigController::ChangeMode(float qChangeFrequency, QString &ModeToChangeTo)
{
    ensureLoaded();
    // Unlike ChangeFrequency, this runs without polling and appends to the queue. ModeToChangeTo
    // gets back the mode the plan settled on.
    const TuningPlan plan = PlanModeChange(commandContext(), m_bandPlan, qChangeFrequency, ModeToChangeTo);
    ModeToChangeTo = plan.mode;
    showTuningErrors(plan.errors);
    if (!plan.commands.isEmpty())
        queueCommands(plan.commands);
}

void RigController::ChangeMode(const QString &mode)
{
    QString m = mode;
    ChangeMode(0, m);
}

Status RigController::openPort()
{
    // The port object is made once and reused across reopens, so its failure signal is connected
    // only once.
    if (!m_port) {
        m_port = m_devices.makeSerialPort();
        if (m_port) {
            connect(m_port.get(), &SerialPort::failed, this, [](const Status &status) {
                qWarning("Rig port: %s", qPrintable(status.message()));
            });
        }
    }
    if (!m_port)
        return Status(StatusCode::NoSuchDevice, QStringLiteral("No serial port driver."));
    const RigTypeRow &row = typeRow();
    SerialSettings s;
    s.device = portDevice();
    // toInt gives 0 for text that is not a number, and that 0 is passed to the driver as it is.
    s.baud = m_settings.BaudText.trimmed().toInt();
    // Only the first letter of the parity text is used; an empty text means N.
    s.parity = m_settings.ParityLetter.isEmpty() ? 'N' : m_settings.ParityLetter.at(0).toLatin1();
    s.dataBits = m_settings.DataBitsText.toInt();
    s.stopBits = m_settings.StopBitsText.toInt();
    s.hardwareFlow = row.rtsCts;
    s.use = QStringLiteral("rig port");
    // The driver opens with DTR and RTS low.
    Status status = m_port->open(s);
    if (status.isWarning())
        qWarning("Rig port: %s", qPrintable(status.message()));
    if (!status.ok())
        return status;
    // The power letter raises its line. Under RTS/CTS the radio may send only
    // while RTS is up, and no driver raises it here as one that runs the
    // handshake itself would: RTS goes up whatever the letter.
    const bool rts = row.rtsCts || m_settings.PortPower == QLatin1String("R");
    const bool dtr = m_settings.PortPower == QLatin1String("D");
    // RTS goes up before DTR. A warning from either line is logged and ignored; any other failure
    // aborts the open.
    for (const auto &[wanted, raise] : {std::pair{rts, &SerialPort::setRts}, std::pair{dtr, &SerialPort::setDtr}}) {
        if (!wanted)
            continue;
        const Status line = (m_port.get()->*raise)(true);
        if (line.isWarning())
            qWarning("Rig port: %s", qPrintable(line.message()));
        else if (!line.ok())
            return line;
    }
    // Clears both the controller's own buffers and the driver's pending input, so nothing received
    // before the open is decoded.
    clearInput();
    m_port->clearInput();
    // Empty opening bytes count as written, so most types pass this step.
    if (!writeBytes(row.openingBytes.toByteArray()))
        return Status(StatusCode::IoError,
                      QStringLiteral("%1: the radio's opening bytes cannot be written.").arg(s.device));
    // Returns the open status, which may still be a warning.
    return status;
}

bool RigController::OpenRigPort()
{
    // Closing first makes a reopen of an open port start from scratch; after a failure the port is
    // closed again before the operator hears of it, unless refusedForTheEnd holds, in which case
    // false comes back with no message.
    closePort();
    const Status status = openPort();
    if (status.ok())
        return true;
    closePort();
    if (refusedForTheEnd("Rig port", status))
        return false;
    m_dialogs.beep();
    tellPortFailure(m_dialogs, "Rig port", status, invalidCommText(), invalidCommTitle(), Dialogs::Buttons::Ok,
                    Dialogs::Icon::Information);
    emit showWindowRequested();
    return false;
}

bool RigController::reopenQuietly()
{
    // A port that failed while polling (the radio unplugged or switched off)
    // is tried again now and then, without a message, so polling resumes by
    // itself once the radio is back.
    const qint64 now = m_scheduler.nowMs();
    // For example, an attempt at 10000 ms blocks further tries until 12000 ms.
    if (m_lastReopen != 0 && now - m_lastReopen < ReopenEveryMs)
        return false;
    // A clock reading of 0 is stored as 1, because 0 means that no attempt has been made yet.
    m_lastReopen = now == 0 ? 1 : now;
    if (openPort().ok())
        return true;
    closePort();
    return false;
}

void RigController::StartPollTimer()
{
    // A PollRate with no interval keeps the previous one.
    if (const auto ms = rig::pollIntervalMs(m_settings.PollRate))
        m_intervalMs = *ms;
    // Stopping first makes sure a restart never leaves two timers calling tmrGetData_Timer.
    stopTimer();
    m_timer = m_scheduler.every(m_intervalMs, [this] { tmrGetData_Timer(); });
}

void RigController::stopTimer()
{
    if (m_timer)
        m_scheduler.cancel(m_timer);
    m_timer = 0;
}

void RigController::closePort()
{
    if (m_port && m_port->isOpen())
        m_port->close();
    clearInput();
}

void RigController::clearInput()
{
    m_rxBuffer.clear();
    // Reset to the current type's frame length, so FixedReplies follows a type change at the next
    // clear.
    m_fixedReplies.reset(typeRow().frameLength);
    m_readAtPoll.clear();
}

void RigController::tmrGetData_Timer()
{
    // Ticks alternate. With m_replyDue at 0 a poll goes out, and the state moves to 1 only if
    // pollTick succeeded; at 1 the reply is read and replyTick sets it back to 0. With a 500 ms
    // interval, a poll is sent, its reply is read 500 ms later, and the next poll goes out 500 ms
    // after that.
    if (m_replyDue == 0) {
        if (pollTick()) {
            m_replyDue = 1;
        }
    } else {
        replyTick();
    }
}

bool RigController::writeBytes(const QByteArray &bytes)
{
    // Nothing to write counts as success even with the port closed, so an empty poll or empty
    // opening bytes never fail.
    if (bytes.isEmpty())
        return true;
    // A short write counts as failure.
    return m_port && m_port->isOpen() && m_port->write(bytes) == bytes.size();
}

bool RigController::pollTick()
{
    const RigTypeRow &row = typeRow();
    // Exchange-file types send nothing but still move on to a reply tick, where the files are
    // read.
    if (row.link == RigLink::ExchangeFiles)
        return true;
    // A closed port is tried again quietly; while that fails, the tick stays a poll tick.
    if ((!m_port || !m_port->isOpen()) && !reopenQuietly())
        return false;
    const bool fixed = row.framing == Framing::FixedLength;
    if (fixed) {
        // Binary replies carry no marks but the polls: what came since the
        // reply tick belongs to the last poll, and the next poll waits while
        // that reply is still to come.
        const QByteArray late = m_port->readAll();
        m_fixedReplies.received(late);
        m_readAtPoll += late;
        if (m_readAtPoll.size() > MaxGathered)
            m_readAtPoll.remove(0, m_readAtPoll.size() - MaxGathered);
        if (!m_fixedReplies.readyForPoll())
            return true;
    }
    // While output from before is still pending, this poll is skipped but reported as sent, so the
    // next tick reads replies instead of stacking polls.
    if (m_port->bytesToWrite() > 0)
        return true;
    const bool sent = sendPoll(row);
    if (sent && fixed)
        m_fixedReplies.pollSent();
    return sent;
}

bool RigController::sendPoll(const RigTypeRow &row)
{
    const QString &freq = m_settings.FreqPollText;
    const QString &mode = m_settings.ModePollText;
    auto encode = [&](const QString &text) -> std::optional<QByteArray> {
        // When hexPairsToBytes gives no value for the text, the poll fails and the tick stays a
        // poll tick.
        if (row.encoding == PollEncoding::HexBytes)
            return hexPairsToBytes(text, row.hexBytes);
        return text.toLatin1();
    };
    // Counts the characters as typed, before any hex conversion. Six hex pairs with single blanks
    // are 17 characters, the minimum the CI-V rows ask for.
    auto passes = [&](const QString &text) { return text.size() >= row.minPollLength; };

    switch (row.scheme) {
    case PollScheme::Nothing:
        return true;
    case PollScheme::BothText:
    case PollScheme::BothTextCR: {
        QByteArray out;
        const QByteArray end = row.scheme == PollScheme::BothTextCR ? QByteArrayLiteral("\r") : QByteArray();
        if (passes(freq))
            out += freq.toLatin1() + end;
        if (passes(mode))
            out += mode.toLatin1() + end;
        return writeBytes(out);
    }
    case PollScheme::Alternate: {
        // Flips even when the due string is too short to send, so an empty mode poll still uses up
        // a tick with no frequency poll. replyTick passes this flag on to the decoder.
        const bool freqDue = m_freqPolledLast == 0;
        const QString &text = freqDue ? freq : mode;
        if (passes(text)) {
            const auto bytes = encode(text);
            if (!bytes || !writeBytes(*bytes))
                return false;
        }
        m_freqPolledLast = freqDue ? 1 : 0;
        return true;
    }
    case PollScheme::FreqOnly: {
        if (!passes(freq))
            return true;
        const auto bytes = encode(freq);
        return bytes && writeBytes(*bytes);
    }
    case PollScheme::Other: {
        QByteArray out;
        for (const QString *text : {&freq, &mode}) {
            if (text->isEmpty())
                continue;
            if (m_settings.ConvertToHex != 0) {
                // Text that HexTextToBytes cannot convert is dropped without a word, while the
                // other string may still go out.
                if (const auto bytes = HexTextToBytes(*text))
                    out += *bytes;
            } else {
                out += text->toLatin1();
            }
        }
        return writeBytes(out);
    }
    }
    return true;
}

void RigController::replyTick()
{
    const RigTypeRow &row = typeRow();
    const bool exchangeFiles = row.link == RigLink::ExchangeFiles;
    QByteArray raw;
    if (!exchangeFiles) {
        if (!m_port || !m_port->isOpen()) {
            // The port failed after the poll went out: no reply can come.
            // The next tick polls again, reopening the port first.
            m_replyDue = 0;
            return;
        }
        raw = m_port->readAll();
    }
    QList<QByteArray> frames;
    if (row.framing == Framing::FixedLength) {
        // FixedReplies parts the replies. The bytes reported to listeners are everything since the
        // last reply tick, including what pollTick read.
        m_fixedReplies.received(raw);
        frames = m_fixedReplies.takeReplies();
        // What came since the last reply tick, a late reply read on the poll
        // tick included.
        raw = m_readAtPoll + raw;
        m_readAtPoll.clear();
        // When nothing new came, the frames themselves are reported as the raw bytes.
        if (raw.isEmpty())
            for (const QByteArray &frame : frames)
                raw += frame;
    } else if (!raw.isEmpty()) {
        m_rxBuffer += raw;
        // Keeps only the newest MaxGathered bytes.
        if (m_rxBuffer.size() > MaxGathered)
            m_rxBuffer.remove(0, m_rxBuffer.size() - MaxGathered);
        frames = cutFrames(row, m_rxBuffer);
    }
    // A port tick with no bytes reports nothing and leaves m_reading unchanged.
    if (exchangeFiles || !raw.isEmpty()) {
        if (row.decode) {
            const DecodeContext context{row.type, m_settings.FreqPollText, m_settings.ModePollText,
                                        m_freqPolledLast == 1};
            for (const QByteArray &frame : frames)
                row.decode(frame, context, m_reading);
        }
        if (exchangeFiles && readPegasus)
            readPegasus(m_reading);
        if (m_settings.ModeBy == 2 && modeFromFrequency)
            modeFromFrequency(m_reading);
        emit replyReceived(raw);
        // Both callbacks get copies, so neither can change m_reading.
        if (m_settings.UseFrequency == 1 && m_links.BandFreqConversion) {
            float f = m_reading.RigFrequency;
            m_links.BandFreqConversion(f);
        }
        if (m_settings.ModeBy != 3 && m_links.ModeSelection) {
            QString m = m_reading.RigModeText;
            m_links.ModeSelection(m);
        }
    }
    // Always back to a poll tick, whether or not anything was read.
    m_replyDue = 0;
}

void RigController::queueCommands(const QList<RigCommand> &commands)
{
    for (const RigCommand &c : commands)
        m_commands.push_back(c);
    // Only a call made while idle starts the run; later calls join the queue that runNextCommand
    // is working through.
    if (!m_commandRunning && !m_commands.empty()) {
        m_commandRunning = true;
        stopTimer(); // polling pauses while the radio is commanded
        runNextCommand();
    }
}

void RigController::dropCommands()
{
    if (m_commandTimer)
        m_scheduler.cancel(m_commandTimer);
    m_commandTimer = 0;
    m_commands.clear();
    m_commandRunning = false;
    // Raising the generation tells a send step waiting on a dialog that its sequence is gone.
    ++m_commandGeneration;
}

void RigController::replaceCommands(const QList<RigCommand> &commands)
{
    dropCommands();
    queueCommands(commands);
    // An empty plan starts nothing, so polling has to be resumed here.
    if (!m_commandRunning)
        finishCommands();
}

void RigController::waitDrain(qint64 deadline, std::function<void()> then)
{
    // Checks every DrainStepMs until the output is empty, the port is gone or the deadline passes,
    // then calls then exactly once. The pending step is kept in m_commandTimer so dropCommands can
    // cancel it.
    if (!m_port || !m_port->isOpen() || m_port->bytesToWrite() == 0 || m_scheduler.nowMs() >= deadline) {
        then();
        return;
    }
    m_commandTimer = m_scheduler.after(DrainStepMs, [this, deadline, then] {
        m_commandTimer = 0;
        waitDrain(deadline, then);
    });
}

void RigController::runNextCommand()
{
    if (m_commands.empty()) {
        finishCommands();
        return;
    }
    // Copied before popping, because the lambdas outlive the queue entry.
    const RigCommand command = m_commands.front();
    m_commands.pop_front();
    waitDrain(m_scheduler.nowMs() + DrainLimitMs, [this, command] {
        auto send = [this, command] {
            m_commandTimer = 0;
            Status sent;
            if (command.action)
                sent = command.action();
            else if (!m_port || !m_port->isOpen())
                sent = Status(StatusCode::NotOpen, QStringLiteral("The rig port is not open."));
            else if (!writeBytes(command.bytes))
                sent = Status(StatusCode::IoError, QStringLiteral("The rig port did not take the command."));
            // A failed step with no errorTitle passes without a message, and the sequence goes on.
            if (!sent.ok() && !command.errorTitle.isEmpty()) {
                // The box runs its own event loop: a change asked for meanwhile
                // replaces this sequence, which then ends here.
                const quint64 generation = m_commandGeneration;
                m_dialogs.message(sent.message() + command.errorSuffix, command.errorTitle, Dialogs::Buttons::Ok,
                                  Dialogs::Icon::None);
                if (generation != m_commandGeneration)
                    return;
            }
            // Each step drains its own write before the next one starts; after the last step, the
            // empty-queue branch ends in finishCommands.
            waitDrain(m_scheduler.nowMs() + DrainLimitMs, [this] { runNextCommand(); });
        };
        // The delay counts from the moment the output drained, as the pauses in the type rows
        // require.
        if (command.delayMs > 0)
            m_commandTimer = m_scheduler.after(command.delayMs, send);
        else
            send();
    });
}

void RigController::finishCommands()
{
    m_commandRunning = false;
    // Called before the polling check, so FixedReplies hears of the commands even when polling has
    // stopped.
    m_fixedReplies.commandsSent();
    if (!m_polling)
        return;
    // A port that failed during the commands cannot be polled: polling ends,
    // so that the window does not claim it goes on.
    if (!usesExchangeFiles() && (!m_port || !m_port->isOpen())) {
        Command2_Click();
        return;
    }
    // Restarts the timer with no immediate tick, so the next tick comes one interval later.
    StartPollTimer();
}

Status RigController::sendRawCommand(const QByteArray &bytes)
{
    if (!m_polling)
        return Status(StatusCode::NotOpen, QStringLiteral("Nothing sent: the rig is not being polled."));
    if (!m_port || !m_port->isOpen())
        return Status(StatusCode::NotOpen, QStringLiteral("Nothing sent: the rig port is not open."));
    if (bytes.isEmpty())
        return Status(StatusCode::InvalidArgument, QStringLiteral("Nothing sent: the command is empty."));
    // Raw bytes go through the same queue as tuning commands, so they wait for drains and pause
    // polling just like those.
    queueCommands({RigCommand(bytes)});
    return Status::success();
}

} // namespace pal
