/*
 * Drives a WinKeyer on a serial port through the states Closed, PowerUp, Echo, Version and Open,
 * each wait bounded by a scheduler timer: m_stepTimer guards the steps of an open, m_watchdog
 * guards echoes still owed, and m_closeTimer lets a closing port drain. While open, wk_char adds
 * each character's expected echoes to m_inFlight, and onReadyRead counts echoes down and reads
 * status bytes, so wk_getstatus tells how full the keyer is and ready() asks callers for more. An
 * open ends in opened(), a failed port after opening in lost(), and silent echoes in stalled().
 */
#include "keying/winkeyer.h"

#include "keying/winkeyer_protocol.h"

#include <QPointer>

#include <algorithm>

namespace pal {

QString WinKeyer::statusText(int code)
{
    // Code -7 has no case, so it gets the empty text like any unknown code.
    switch (code) {
    case Success: return QStringLiteral("WK Success!");
    case NoEchoResponse: return QStringLiteral("No Echo Response");
    case EchoMismatch: return QStringLiteral("Echo Mismatch");
    case NoOpenResponse: return QStringLiteral("No Open Response");
    case ComOpenFailed: return QStringLiteral("Com Open Failed");
    case GetComStFailed: return QStringLiteral("Get Com ST Failed");
    case SetComStFailed: return QStringLiteral("Set Com ST Failed");
    case AlreadyOpen: return QStringLiteral("WK Already Open");
    case NotOpen: return QStringLiteral("WK Not Open");
    default: return {};
    }
}

WinKeyer::WinKeyer(Devices &devices, const PortMap &ports, QObject *parent)
    : QObject(parent), m_devices(devices), m_ports(ports)
{
}

// Timers go first so none fires into a half-destroyed object; the host close is written straight
// to the port and the port closed at once, with no CloseDrainMs wait.
WinKeyer::~WinKeyer()
{
    disarm(m_stepTimer);
    disarm(m_watchdog);
    disarm(m_closeTimer);
    if (m_port && m_state == State::Open)
        m_port->write(wk::hostClose());
    if (m_port)
        m_port->close();
    if (m_closingPort)
        m_closingPort->close();
}

Status WinKeyer::protocolFailure(int code) const
{
    // Missing answers count as Timeout and a wrong echo as IoError; any other code falls back to
    // the device and its status text.
    switch (code) {
    case NoEchoResponse:
        return {StatusCode::Timeout, QStringLiteral("%1: the keyer did not answer the echo test.").arg(m_device)};
    case EchoMismatch:
        return {StatusCode::IoError,
                QStringLiteral("%1: the keyer's answer to the echo test was wrong.").arg(m_device)};
    case NoOpenResponse:
        return {StatusCode::Timeout, QStringLiteral("%1: the keyer did not answer the host open.").arg(m_device)};
    default:
        return {StatusCode::Unknown, QStringLiteral("%1: %2").arg(m_device, statusText(code))};
    }
}

void WinKeyer::wk_open(quint8 port)
{
    // A second open during PowerUp, Echo or Version is refused as well, not only one while Open.
    if (m_state != State::Closed) {
        emit opened(AlreadyOpen, 0, Status::success());
        return;
    }
    // A port still taking an earlier close is let go now.
    disarm(m_closeTimer);
    if (m_closingPort) {
        m_closingPort->close();
        m_closingPort.release()->deleteLater();
    }
    SerialSettings settings;
    settings.device = m_ports.serialDevice(port);
    settings.baud = wk::Baud;
    settings.dataBits = wk::DataBits;
    settings.parity = 'N';
    settings.stopBits = wk::StopBits;
    settings.use = QStringLiteral("WinKeyer port");
    m_device = settings.device;
    // With an empty device no port object is made, and this status is the one reported.
    Status status(StatusCode::NoSuchDevice, QStringLiteral("No serial port is chosen for the WinKeyer."));
    if (!m_device.isEmpty()) {
        m_port = m_devices.makeSerialPort();
        status = m_port ? m_port->open(settings)
                        : Status(StatusCode::NoSuchDevice, QStringLiteral("No serial port driver."));
    }
    // Every failure up to here answers at once through opened(ComOpenFailed); m_port is null
    // afterwards.
    if (!status.ok()) {
        m_port.reset();
        emit opened(ComOpenFailed, 0, status);
        return;
    }
    connect(m_port.get(), &SerialPort::readyRead, this, &WinKeyer::onReadyRead);
    connect(m_port.get(), &SerialPort::failed, this, &WinKeyer::onPortFailed);
    // A new session starts with no echoes owed and no busy or hold-off state.
    m_inFlight = 0;
    m_busy = m_xoff = false;
    // A keyer without a supply of its own runs on DTR and RTS, which a host's
    // serial driver leaves on: both go up, and the keyer gets time to start
    // before the echo test's wait begins.
    Status lines = m_port->setDtr(true);
    if (lines.ok())
        lines = m_port->setRts(true);
    if (!lines.ok()) {
        finishOpen(SetComStFailed, lines);
        return;
    }
    m_state = State::PowerUp;
    disarm(m_stepTimer);
    m_stepTimer = m_devices.scheduler().after(PowerUpMs, [this] {
        m_stepTimer = 0;
        startEchoTest();
    });
}

void WinKeyer::startEchoTest()
{
    // What the keyer said while it started is no answer.
    m_port->clearInput();
    m_state = State::Echo;
    send(wk::echoTest(EchoProbe));
    armStep(EchoTimeoutMs, NoEchoResponse);
}

// Closing during PowerUp, Echo or Version drops the open without any opened() signal, since the
// step timer is cancelled; the host close goes out only from Open.
void WinKeyer::wk_close()
{
    if (m_state == State::Closed)
        return;
    const bool wasOpen = m_state == State::Open;
    if (wasOpen)
        send(wk::hostClose());
    m_state = State::Closed;
    m_version = 0;
    m_inFlight = 0;
    m_busy = m_xoff = false;
    disarm(m_stepTimer);
    disarm(m_watchdog);
    releasePort();
}

void WinKeyer::wk_char(QChar c)
{
    if (!isOpen())
        return;
    // A character that encodes to nothing is skipped without touching the count or the watchdog; a
    // prosign adds 2 to m_inFlight, one per merged letter.
    const QByteArray bytes = wk::encodeChar(c);
    if (bytes.isEmpty())
        return;
    m_inFlight += wk::echoCount(c);
    send(bytes);
    armWatchdog();
}

int WinKeyer::wk_getstatus() const
{
    if (!isOpen())
        return NotOpen;
    // E.g. 0 owed while the keyer reports busy gives 1; hold-off lifts the result to at least
    // RoomLimit + 1 = 5, so hasRoom() is false whatever the count.
    int s = m_inFlight;
    if (s == 0 && m_busy)
        s = 1;
    if (m_xoff)
        s = std::max(s, RoomLimit + 1);
    return s;
}

void WinKeyer::wk_clearbuf()
{
    if (!isOpen())
        return;
    send(wk::clearBuffer());
    m_inFlight = 0;
    m_busy = m_xoff = false;
    disarm(m_watchdog);
    // Callers empty their own buffer right after this: the room is
    // announced once they have.
    m_devices.scheduler().after(0, [this, alive = QPointer<WinKeyer>(this)] {
        if (alive && isOpen())
            emit ready();
    });
}

void WinKeyer::wk_backspace()
{
    if (!isOpen())
        return;
    send(wk::backspace());
    // The count drops by one and never below 0; once nothing is owed the watchdog stops.
    m_inFlight = std::max(0, m_inFlight - 1);
    if (m_inFlight == 0)
        disarm(m_watchdog);
}

void WinKeyer::wk_wpm(quint8 wpm)
{
    if (!isOpen())
        return;
    // A speed of 0 is still sent but not kept, so stallLimitMs keeps the last nonzero speed.
    if (wpm > 0)
        m_wpm = wpm;
    send(wk::speed(wpm));
}

void WinKeyer::wk_weight(quint8 value)
{
    if (isOpen())
        send(wk::weight(value));
}

void WinKeyer::wk_ptt_leadtail(quint8 lead, quint8 tail)
{
    if (!isOpen())
        return;
    // Only the lead-in is kept, as it lengthens the stall limit; the tail is not.
    m_lead = lead;
    send(wk::pttLeadTail(lead, tail));
}

void WinKeyer::wk_ditdah_ratio(quint8 value)
{
    if (isOpen())
        send(wk::ditDahRatio(value));
}

void WinKeyer::wk_pincfg(quint8 value)
{
    if (isOpen())
        send(wk::pinConfig(value));
}

void WinKeyer::wk_setmode(quint8 value)
{
    if (isOpen())
        send(wk::setMode(value));
}

int WinKeyer::stallLimitMs() const
{
    // The longest sign (a merged CL) is under 30 units; on top the PTT
    // lead-in and a margin for the line and the keyer's own delays.
    const int unitMs = 1200 / std::max<int>(1, m_wpm);
    // E.g. at 18 WPM the unit is 1200 / 18 = 66 ms, so the limit is 2000 + 1980 = 3980 ms with no
    // lead-in; each lead-in step adds 10 ms.
    return 2000 + 30 * unitMs + 10 * m_lead;
}

void WinKeyer::onReadyRead()
{
    if (!m_port)
        return;
    const QByteArray data = m_port->readAll();
    bool room = false;
    for (char ch : data) {
        const quint8 b = quint8(ch);
        // During the echo test status and speed pot bytes are skipped; the first echo byte
        // decides: EchoProbe moves on to the host open, anything else ends the open.
        if (m_state == State::Echo) {
            const wk::Input in = wk::decode(b);
            if (in.kind != wk::Input::Echo)
                continue; // left over from an earlier session
            disarm(m_stepTimer);
            if (b != EchoProbe) {
                finishOpen(EchoMismatch, protocolFailure(EchoMismatch));
                return;
            }
            m_state = State::Version;
            send(wk::hostOpen());
            armStep(OpenTimeoutMs, NoOpenResponse);
            continue;
        }
        // The first byte of any kind after the host open is taken as the firmware version; bytes
        // after it in the same read are handled as Open traffic.
        if (m_state == State::Version) {
            disarm(m_stepTimer);
            m_version = b;
            m_state = State::Open;
            emit opened(Success, m_version, Status::success());
            continue;
        }
        // PowerUp or Closed: input is ignored and the rest of the read dropped.
        if (m_state != State::Open)
            return;
        const wk::Input in = wk::decode(b);
        switch (in.kind) {
        case wk::Input::Status:
            m_busy = in.value & wk::StatusBusy;
            m_xoff = in.value & wk::StatusXoff;
            // An idle keyer holds nothing: whatever the count says, it is
            // owed no more echoes.
            if (!m_busy && !m_xoff)
                m_inFlight = 0;
            room = true;
            break;
        case wk::Input::SpeedPotValue:
            break;
        case wk::Input::Echo:
            m_inFlight = std::max(0, m_inFlight - 1);
            room = true;
            break;
        }
    }
    if (m_state != State::Open)
        return;
    // The watchdog restarts after every read while echoes are owed, so it measures silence, not
    // the length of the whole message.
    if (m_inFlight > 0)
        armWatchdog();
    else
        disarm(m_watchdog);
    if (room)
        emit ready();
}

// The port has failed, so it is not closed, only detached and deleted later. Which signal goes out
// depends on the state it failed in; a failure while already Closed emits nothing.
void WinKeyer::onPortFailed(const Status &status)
{
    const State was = m_state;
    m_state = State::Closed;
    m_version = 0;
    m_inFlight = 0;
    m_busy = m_xoff = false;
    disarm(m_stepTimer);
    disarm(m_watchdog);
    if (m_port) {
        m_port->disconnect(this);
        m_port.release()->deleteLater();
    }
    if (was == State::PowerUp || was == State::Echo || was == State::Version) {
        emit opened(ComOpenFailed, 0, status);
    } else if (was == State::Open) {
        qWarning("WinKeyer port: %s", qPrintable(status.message()));
        emit lost();
    }
}

// The port goes before opened() is emitted, so a receiver that calls wk_open again starts from
// Closed.
void WinKeyer::finishOpen(int status, const Status &reason)
{
    disarm(m_stepTimer);
    m_state = State::Closed;
    m_version = 0;
    releasePort();
    emit opened(status, 0, reason);
}

void WinKeyer::send(const QByteArray &bytes)
{
    // Without a port the bytes are silently dropped.
    if (m_port)
        m_port->write(bytes);
}

// A new step replaces any earlier step timer; on expiry the open ends with the given code.
void WinKeyer::armStep(int ms, int code)
{
    disarm(m_stepTimer);
    m_stepTimer = m_devices.scheduler().after(ms, [this, code] {
        m_stepTimer = 0;
        finishOpen(code, protocolFailure(code));
    });
}

void WinKeyer::armWatchdog()
{
    disarm(m_watchdog);
    // Firing leaves the state Open; only the counts are cleared, so wk_getstatus shows room again.
    m_watchdog = m_devices.scheduler().after(stallLimitMs(), [this] {
        m_watchdog = 0;
        // Given up: said at once, not at the next message.
        qWarning("WinKeyer port: %s: the keyer did not echo %d of the characters sent to it within %d ms; it is "
                 "closed.",
                 qPrintable(m_device), m_inFlight, stallLimitMs());
        m_inFlight = 0;
        m_busy = m_xoff = false;
        emit stalled();
    });
}

void WinKeyer::disarm(Scheduler::TimerId &id)
{
    // An id of 0 means no timer is armed; the id is zeroed either way so a later disarm does
    // nothing.
    if (id)
        m_devices.scheduler().cancel(id);
    id = 0;
}

void WinKeyer::releasePort()
{
    if (!m_port)
        return;
    m_port->disconnect(this);
    // The port may be the sender of the signal being handled: it goes at
    // the next turn of the event loop, not now.
    if (m_port->isOpen() && m_port->bytesToWrite() > 0) {
        // Give the last command time to leave before the port closes.
        disarm(m_closeTimer);
        // Only one port can be draining: an earlier one is closed at once.
        if (m_closingPort) {
            m_closingPort->close();
            m_closingPort.release()->deleteLater();
        }
        m_closingPort = std::move(m_port);
        m_closeTimer = m_devices.scheduler().after(CloseDrainMs, [this] {
            m_closeTimer = 0;
            if (m_closingPort) {
                m_closingPort->close();
                m_closingPort.release()->deleteLater();
            }
        });
        return;
    }
    m_port->close();
    m_port.release()->deleteLater();
}

} // namespace pal
