#include "platform/devices/qt_serial_port.h"

#include "platform/devices/serial_hold.h"

#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include <sys/ioctl.h>
#include <termios.h>

namespace pal {

namespace {

StatusCode codeOf(QSerialPort::SerialPortError e)
{
    switch (e) {
    case QSerialPort::NoError:
        return StatusCode::Ok;
    case QSerialPort::DeviceNotFoundError:
        return StatusCode::NoSuchDevice;
    case QSerialPort::PermissionError:
        return StatusCode::PermissionDenied;
    case QSerialPort::OpenError:
        return StatusCode::DeviceBusy;
    case QSerialPort::NotOpenError:
        return StatusCode::NotOpen;
    case QSerialPort::TimeoutError:
        return StatusCode::Timeout;
    case QSerialPort::UnsupportedOperationError:
        return StatusCode::InvalidArgument;
    default:
        return StatusCode::IoError;
    }
}

QSerialPort::Parity parityOf(char p)
{
    switch (p) {
    case 'E':
        return QSerialPort::EvenParity;
    case 'O':
        return QSerialPort::OddParity;
    case 'M':
        return QSerialPort::MarkParity;
    case 'S':
        return QSerialPort::SpaceParity;
    default:
        return QSerialPort::NoParity;
    }
}

QSerialPort::FlowControl flowOf(const SerialSettings &s)
{
    if (s.softwareFlow)
        return QSerialPort::SoftwareControl;
    return s.hardwareFlow ? QSerialPort::HardwareControl : QSerialPort::NoFlowControl;
}

// RTS/CTS on top of the XON/XOFF flow control already set: the terminal
// interface takes both at once, QSerialPort's one choice does not.
bool addHardwareFlow(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    t.c_cflag |= CRTSCTS;
    if (::tcsetattr(fd, TCSANOW, &t) != 0)
        return false;
    // tcsetattr succeeds when any of the changes took: read it back.
    return ::tcgetattr(fd, &t) == 0 && (t.c_cflag & CRTSCTS) != 0;
}

// What a UART or adapter may hold beyond the driver's output count: a
// 16550's FIFO is 16 bytes, later UARTs' and USB adapters' larger.
constexpr int HardwareQueueAllowance = 64;
// The longest a close waits for a port held up by its handshake.
constexpr int DrainLimitMs = 2000;

// Waits until every byte handed to the driver has left the wire, the UART's
// own FIFO included (tcdrain: the output count reads 0 as soon as a 16550
// has the last bytes in its FIFO). The wait runs on a worker, so that a port
// held up by its handshake gets `limitMs` and then has its output dropped,
// which ends the wait.
void drainOutput(int fd, int limitMs)
{
    auto result = std::make_shared<std::promise<void>>();
    std::future<void> done = result->get_future();
    std::thread drainer([fd, result] {
        ::tcdrain(fd);
        result->set_value();
    });
    const auto limit = std::chrono::milliseconds(limitMs);
    if (done.wait_for(limit) != std::future_status::ready)
        ::tcflush(fd, TCOFLUSH);
    if (done.wait_for(limit) == std::future_status::ready)
        drainer.join();
    else
        drainer.detach(); // a driver that never returns: the port closes all the same
}

} // namespace

QtSerialPort::QtSerialPort(QObject *parent) : SerialPort(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::readyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        const bool fatal = e == QSerialPort::ResourceError || e == QSerialPort::WriteError
            || e == QSerialPort::ReadError;
        if (!fatal || !m_port->isOpen())
            return;
        // Unplugged or gone: close, so that nothing spins on a dead device.
        const Status status(StatusCode::IoError,
                            QStringLiteral("%1: %2").arg(m_device, m_port->errorString()));
        m_port->clearError();
        m_port->close();
        emit failed(status);
    });
}

QtSerialPort::~QtSerialPort() { close(); }

QStringList QtSerialPort::presentPorts()
{
    QStringList list;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        list << info.systemLocation();
    list.sort();
    return list;
}

Status QtSerialPort::lastError(const QString &what) const
{
    return Status(codeOf(m_port->error()),
                  QStringLiteral("%1 %2: %3").arg(what, m_device, m_port->errorString()));
}

Status QtSerialPort::open(const SerialSettings &s)
{
    close();
    m_device = s.device;
    m_settings = s;
    if (s.device.isEmpty())
        return Status(StatusCode::NoSuchDevice, QStringLiteral("No serial device is set for this port."));
    m_port->setPortName(serialDeviceOf(s.device));
    m_port->clearError();
    if (!m_port->open(QIODevice::ReadWrite))
        return lastError(QStringLiteral("Cannot open"));

    // First the lines: the open raised them.
    const Status lines = modemLines(TIOCM_DTR | TIOCM_RTS, false);
    if (!lines.ok()) {
        m_port->close();
        return lines;
    }

    QSerialPort::DataBits bits = QSerialPort::Data8;
    switch (s.dataBits) {
    case 5: bits = QSerialPort::Data5; break;
    case 6: bits = QSerialPort::Data6; break;
    case 7: bits = QSerialPort::Data7; break;
    default: bits = QSerialPort::Data8; break;
    }
    const QSerialPort::StopBits stop = s.stopBits == 2 ? QSerialPort::TwoStop
        : s.stopBits == 3                              ? QSerialPort::OneAndHalfStop
                                                       : QSerialPort::OneStop;
    if (!m_port->setBaudRate(s.baud) || !m_port->setDataBits(bits) || !m_port->setParity(parityOf(s.parity))
        || !m_port->setStopBits(stop)
        || !m_port->setFlowControl(flowOf(s))) {
        const Status failure = lastError(QStringLiteral("Cannot set up"));
        m_port->close();
        return failure;
    }
    if (s.hardwareFlow && s.softwareFlow && !addHardwareFlow(int(m_port->handle()))) {
        const Status failure(StatusCode::InvalidArgument,
                             QStringLiteral("Cannot set up %1: it does not take RTS/CTS together with XON/XOFF.")
                                 .arg(s.device));
        m_port->close();
        return failure;
    }
    return lines;
}

void QtSerialPort::close()
{
    if (!m_port->isOpen())
        return;
    // The close puts back the settings the port had before it opened: the
    // last bytes must be on the wire first. What the handshake holds up is
    // given a time limit, then dropped, so that the close never blocks (the
    // kernel would wait for it too).
    if (m_port->bytesToWrite() > 0)
        m_port->flush();
    drainOutput(int(m_port->handle()), drainLimitMs());
    if (m_port->bytesToWrite() > 0)
        m_port->clear(QSerialPort::Output);
    m_port->close();
}

int QtSerialPort::drainLimitMs() const
{
    const int bitsPerByte = 1 + m_settings.dataBits + (m_settings.parity == 'N' ? 0 : 1) + m_settings.stopBits;
    const qint64 bytes = bytesToWrite() + HardwareQueueAllowance;
    const qint64 ms = bytes * bitsPerByte * 1000 / std::max(1, m_settings.baud) + 100;
    return int(std::min<qint64>(ms, DrainLimitMs));
}

bool QtSerialPort::isOpen() const { return m_port->isOpen(); }

Status QtSerialPort::setDtr(bool on) { return modemLines(TIOCM_DTR, on); }

Status QtSerialPort::setRts(bool on) { return modemLines(TIOCM_RTS, on); }

// The lines are set on the descriptor itself: QSerialPort refuses RTS while
// RTS/CTS flow control is on, but the driver takes it then too, and a UART
// that drives RTS by itself needs it on to receive at all.
Status QtSerialPort::modemLines(int bits, bool on)
{
    if (!m_port->isOpen())
        return Status(StatusCode::NotOpen, QStringLiteral("The port is not open."));
    int mask = bits;
    if (::ioctl(int(m_port->handle()), on ? TIOCMBIS : TIOCMBIC, &mask) == 0)
        return Status::success();
    const int error = errno;
    const QString names = bits == (TIOCM_DTR | TIOCM_RTS) ? QStringLiteral("DTR and RTS lines")
        : bits == TIOCM_DTR                               ? QStringLiteral("DTR line")
                                                          : QStringLiteral("RTS line");
    const QString text = QStringLiteral("%1: the %2 cannot be switched %3 (%4).")
                             .arg(m_device, names, on ? QStringLiteral("on") : QStringLiteral("off"),
                                  QString::fromLocal8Bit(::strerror(error)));
    // A device without modem lines (a pseudo-terminal) is still a port.
    if (error == ENOTTY || error == EINVAL)
        return Status::warning(text);
    return Status(StatusCode::IoError, text);
}

qint64 QtSerialPort::write(const QByteArray &data)
{
    if (!m_port->isOpen())
        return -1;
    return m_port->write(data);
}

qint64 QtSerialPort::bytesToWrite() const
{
    if (!m_port->isOpen())
        return 0;
    qint64 n = m_port->bytesToWrite();
    int queued = 0;
    if (::ioctl(int(m_port->handle()), TIOCOUTQ, &queued) == 0 && queued > 0)
        n += queued;
    return n;
}

QByteArray QtSerialPort::readAll()
{
    if (!m_port->isOpen())
        return {};
    return m_port->readAll();
}

qint64 QtSerialPort::bytesAvailable() const { return m_port->isOpen() ? m_port->bytesAvailable() : 0; }

void QtSerialPort::clearInput()
{
    if (!m_port->isOpen())
        return;
    m_port->readAll();
    m_port->clear(QSerialPort::Input);
}

} // namespace pal
