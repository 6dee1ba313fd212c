#include "spots/tnc_source.h"

#include "platform/port_failure.h"
#include "shell/hex_digits.h"
#include "shell/same_text.h"
#include "spots/cluster_line.h"

namespace pal {

std::optional<SerialSettings> tncSerialSettings(const QString &commSettings, int handshaking, const QString &device)
{
    const QStringList parts = commSettings.split(QLatin1Char(','));
    if (parts.size() != 4 || device.isEmpty())
        return std::nullopt;
    SerialSettings s;
    s.device = device;
    s.use = QStringLiteral("TNC port");
    bool ok = false;
    s.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || s.baud <= 0)
        return std::nullopt;
    const QString parity = parts[1].trimmed().toUpper();
    if (parity != QLatin1String("N") && parity != QLatin1String("E") && parity != QLatin1String("O"))
        return std::nullopt;
    s.parity = parity.at(0).toLatin1();
    s.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || (s.dataBits != 7 && s.dataBits != 8))
        return std::nullopt;
    s.stopBits = parts[3].trimmed().toInt(&ok);
    if (!ok || (s.stopBits != 1 && s.stopBits != 2))
        return std::nullopt;
    // "Xon Xoff" and "RTS OnOff" take XON/XOFF; "RTS" and "RTS OnOff" hand
    // RTS to the hardware handshake (both at once for "RTS OnOff").
    s.softwareFlow = handshaking == 2 || handshaking == 4;
    s.hardwareFlow = handshaking == 3 || handshaking == 4;
    return s;
}

TncSource::TncSource(SpotSourceHost &host, Devices &devices, const PortMap &ports, Dialogs &dialogs,
                     std::function<void()> showWindow, QObject *parent)
    : SpotSource(host, parent), m_devices(devices), m_ports(ports), m_dialogs(dialogs),
      m_showWindow(std::move(showWindow))
{
}

TncSource::~TncSource()
{
    if (m_port)
        m_port->close();
}

bool TncSource::isOpen() const { return m_port && m_port->isOpen(); }

void TncSource::open(SpotSourceSettings &settings)
{
    close();
    // The ticked serial options become the port's settings.
    settings.collectSerialSettings();
    const auto serial = tncSerialSettings(settings.commSettings(), settings.SpotHandshaking,
                                          m_ports.serialDevice(settings.SpotPort));
    if (!serial) {
        fail(serialSettingsRefused(settings));
        return;
    }
    if (!m_port) {
        m_port = m_devices.makeSerialPort();
        if (!m_port) {
            fail(Status(StatusCode::NoSuchDevice, QStringLiteral("No serial port driver.")));
            return;
        }
        connect(m_port.get(), &SerialPort::failed, this, &TncSource::onPortFailed);
    }
    // The port opens with DTR and RTS down; then RTS goes on for the RTS/CTS
    // handshake and the power letter's line on. A device without modem lines
    // is named in the log after the open marker; a line the device fails to
    // take fails the open.
    QStringList notes;
    Status refused; // the line the device did not take
    auto line = [&notes, &refused](const Status &s) {
        if (s.isWarning() && !notes.contains(s.message()))
            notes << s.message();
        if (!s.ok())
            refused = s;
        return s.ok();
    };
    const Status opened = m_port->open(*serial);
    if (!opened.ok()) {
        fail(opened);
        return;
    }
    line(opened);
    bool linesSet = !serial->hardwareFlow || line(m_port->setRts(true));
    if (linesSet && sameText(settings.SpotPower, "R"))
        linesSet = line(m_port->setRts(true));
    else if (linesSet && sameText(settings.SpotPower, "D"))
        linesSet = line(m_port->setDtr(true));
    if (!linesSet) {
        fail(refused);
        return;
    }
    // A half line from an earlier connection is not glued to this one.
    m_lines.reset();
    host().setPolling(true);
    host().appendLog(OpenMarker);
    for (const QString &note : notes)
        appendNote(note);
}

void TncSource::appendNote(QString note)
{
    if (note.endsWith(QLatin1Char('.')))
        note.chop(1);
    host().appendLog(QStringLiteral("** %1 **\r\n\r\n").arg(note));
}

Status TncSource::serialSettingsRefused(const SpotSourceSettings &settings) const
{
    const QString device = m_ports.serialDevice(settings.SpotPort);
    if (device.isEmpty())
        return {StatusCode::NoSuchDevice, QStringLiteral("No serial port is chosen for the TNC.")};
    return {StatusCode::InvalidArgument,
            QStringLiteral("%1: the settings \"%2\" are not a speed, parity, data bits and stop bits.")
                .arg(device, settings.commSettings())};
}

void TncSource::fail(const Status &reason)
{
    if (m_port)
        m_port->close();
    if (refusedForTheEnd("TNC port", reason)) {
        host().openFailed();
        return;
    }
    host().appendLog(FailMarker);
    appendNote(reason.message());
    tellPortFailure(m_dialogs, "TNC port", reason, FailText, FailTitle);
    if (m_showWindow)
        m_showWindow();
    // Close Port: its marker, the Listening indicator hidden, the tick off,
    // a beep.
    host().sourceFailed(QString());
}

void TncSource::onPortFailed(const Status &status)
{
    host().sourceFailed(QStringLiteral("\r\n** TNC Serial Port failed: %1 **").arg(status.message()));
}

void TncSource::close()
{
    if (m_port && m_port->isOpen()) {
        // Lines down before letting go of the port.
        m_port->setDtr(false);
        m_port->setRts(false);
        m_port->close();
    }
}

void TncSource::send(const QString &text)
{
    if (!isOpen())
        return;
    m_port->write(text.toLatin1() + '\r');
}

bool TncSource::sendCommandCharacter(const QString &hex)
{
    if (!isOpen())
        return false;
    const auto code = hexByteValue(hex.trimmed());
    if (!code)
        return false;
    m_port->write(QByteArray(1, char(*code)));
    return true;
}

void TncSource::poll()
{
    if (!isOpen())
        return;
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    for (const QString &line : m_lines.feed(bytesToText(bytes)))
        host().deliverLine(line);
}

} // namespace pal
