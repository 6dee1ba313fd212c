#include "spots/tnc_source.h"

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
    m_warnings.clear();
    // The ticked serial options become the port's settings.
    settings.collectSerialSettings();
    const auto serial = tncSerialSettings(settings.commSettings(), settings.SpotHandshaking,
                                          m_ports.serialDevice(settings.SpotPort));
    if (!serial) {
        fail();
        return;
    }
    if (!m_port) {
        m_port = m_devices.makeSerialPort();
        if (!m_port) {
            fail();
            return;
        }
        connect(m_port.get(), &SerialPort::failed, this, &TncSource::onPortFailed);
    }
    // The port opens with DTR and RTS down.
    const Status opened = m_port->open(*serial);
    if (!opened.ok()) {
        fail();
        return;
    }
    auto line = [this](const Status &s) {
        if (s.isWarning())
            m_warnings << s.message();
    };
    if (opened.isWarning())
        line(opened);
    if (serial->hardwareFlow)
        line(m_port->setRts(true));
    if (sameText(settings.SpotPower, "R"))
        line(m_port->setRts(true));
    else if (sameText(settings.SpotPower, "D"))
        line(m_port->setDtr(true));
    // A half line from an earlier connection is not glued to this one.
    m_lines.reset();
    host().setPolling(true);
    host().appendLog(OpenMarker);
}

void TncSource::fail()
{
    if (m_port)
        m_port->close();
    host().appendLog(FailMarker);
    m_dialogs.message(FailText, FailTitle);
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
    bool ok = false;
    const uint code = hex.trimmed().toUInt(&ok, 16);
    if (!ok || hex.trimmed().isEmpty() || code > 255)
        return false;
    m_port->write(QByteArray(1, char(code)));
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
