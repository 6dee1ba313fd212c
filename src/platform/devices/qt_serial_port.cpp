#include "platform/devices/qt_serial_port.h"

#include "platform/devices/serial_hold.h"

#include <QSerialPort>
#include <QSerialPortInfo>
#include <QSignalBlocker>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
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

} // namespace

QtSerialPort::QtSerialPort(QObject *parent, std::unique_ptr<WaitClock> clock)
    : SerialPort(parent),
      m_port(new QSerialPort(this)),
      m_clock(clock ? std::move(clock) : std::make_unique<SteadyWaitClock>())
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::readyRead);
    connect(m_port, &QSerialPort::bytesWritten, this, [this] { m_handedOverMs = m_clock->nowMs(); });
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
        const bool fatal = e == QSerialPort::ResourceError || e == QSerialPort::WriteError
            || e == QSerialPort::ReadError;
        if (!fatal || !m_port->isOpen())
            return;
        // Unplugged or gone: close, so that nothing spins on a dead device.
        const Status status(StatusCode::IoError,
                            QStringLiteral("%1: %2").arg(m_device, m_port->errorString()));
        m_port->clearError();
        shut(m_clock->nowMs()); // nothing more leaves a failed port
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
    m_realDevice = serialDeviceOf(s.device);
    if (const Status closing = awaitClosedPort(m_realDevice); !closing.ok())
        return closing;
    m_port->setPortName(m_realDevice);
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
    if (m_port->isOpen())
        shut(m_clock->nowMs() + closeWaitMs(bytesToWrite(), bitsPerChar(), m_settings.baud));
}

void QtSerialPort::shut(qint64 deadline)
{
    // What the close meets on the way (a write that a full queue refuses)
    // is no failure to report.
    const QSignalBlocker quiet(m_port);
    const int fd = int(m_port->handle());
    handOver(deadline);
    const int hardwareMs = int(wireTimeMs(HardwareQueueBytes, bitsPerChar(), m_settings.baud));
    bool empty = waitForOutput(fd, m_handedOverMs, hardwareMs, deadline, *m_clock);
    if (!empty) {
        // Held up by the handshake: a UART's queue empties here, a USB
        // adapter's may not.
        ::tcflush(fd, TCOFLUSH);
        empty = driverOutputBytes(fd) == 0;
    }
    // The last close of the descriptor waits in the kernel for what is still
    // queued: a second descriptor of the port takes that on a worker.
    termios current{};
    const bool queued = !empty && ::tcgetattr(fd, &current) == 0;
    const int last = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    m_port->close(); // puts the settings from before the open back
    m_port->clearError();
    if (last < 0)
        return;
    // Not over a queue, though: it would leave at their speed.
    if (queued)
        ::tcsetattr(last, TCSANOW, &current);
    closeOnWorker(last, m_realDevice);
}

void QtSerialPort::handOver(qint64 deadlineMs)
{
    const int fd = int(m_port->handle());
    while (m_port->bytesToWrite() > 0) {
        const qint64 now = m_clock->nowMs();
        if (now >= deadlineMs)
            return;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & POLLOUT)) {
            // Refused (the queue is full after all, the device has gone):
            // the rest is dropped with the close.
            if (!m_port->flush())
                return;
            m_handedOverMs = m_clock->nowMs();
        } else {
            m_clock->sleepMs(int(std::min<qint64>(CloseWaitSliceMs, deadlineMs - now)));
        }
    }
}

int QtSerialPort::bitsPerChar() const
{
    return 1 + m_settings.dataBits + (m_settings.parity == 'N' ? 0 : 1) + m_settings.stopBits;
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
    return m_port->bytesToWrite() + driverOutputBytes(int(m_port->handle()));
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
