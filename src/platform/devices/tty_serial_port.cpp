#include "platform/devices/tty_serial_port.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/serial_settings.h"

#include <QFile>
#include <QPointer>
#include <QSerialPortInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pal {

namespace {

constexpr qsizetype ReadChunk = 4096;

bool transient(int err) { return err == EAGAIN || err == EWOULDBLOCK || err == EINTR; }

// Lets a notifier go that may be the one whose signal is running now.
void dropNotifier(QSocketNotifier *&notifier)
{
    if (!notifier)
        return;
    notifier->setEnabled(false);
    notifier->deleteLater();
    notifier = nullptr;
}

} // namespace

TtySerialPort::TtySerialPort(QObject *parent, std::unique_ptr<WaitClock> clock)
    : SerialPort(parent), m_clock(clock ? std::move(clock) : std::make_unique<SteadyWaitClock>())
{
}

TtySerialPort::~TtySerialPort() { close(); }

QStringList TtySerialPort::presentPorts()
{
    QStringList list;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        list << info.systemLocation();
    list.sort();
    return list;
}

Status TtySerialPort::open(const SerialSettings &s)
{
    close();
    ++m_opening;
    m_settings = s;
    if (s.device.isEmpty())
        return Status(StatusCode::NoSuchDevice, QStringLiteral("No serial device is set for this port."));
    m_realDevice = serialDeviceOf(s.device);
    if (const Status closing = awaitClosedPort(m_realDevice); !closing.ok())
        return closing;
    auto hold = std::make_unique<SerialHold>();
    if (const Status locked = hold->lock(m_realDevice, s.use); !locked.ok())
        return locked;
    int fd = -1;
    if (const Status opened = hold->open(fd); !opened.ok())
        return opened;
    m_fd = fd;
    m_hold = std::move(hold);
    const Status ready = setUp();
    if (!ready.ok()) {
        // Nothing was written: nothing to wait for.
        m_hold->close(std::exchange(m_fd, -1));
        m_hold.reset();
        return ready;
    }
    m_readable = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_readable, &QSocketNotifier::activated, this, &TtySerialPort::onReadable);
    m_writable = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Write, this);
    m_writable->setEnabled(false);
    connect(m_writable, &QSocketNotifier::activated, this, [this] {
        if (!writeBuffered())
            fail(errnoStatus(errno, m_settings.device));
    });
    return ready;
}

Status TtySerialPort::setUp()
{
    // First the lines: the open raised them.
    const Status lines = modemLines(TIOCM_DTR | TIOCM_RTS, false);
    if (!lines.ok())
        return lines;
    const auto refused = [this](int err) {
        return Status(StatusCode::InvalidArgument,
                      QStringLiteral("Cannot set up %1: %2").arg(m_settings.device, errnoText(err)));
    };
    if (!readPortTermios(m_fd, m_before))
        return refused(errno);
    // What was set up is undone when the rest is refused.
    const auto undo = [this](Status failure) {
        writePortTermios(m_fd, m_before);
        return failure;
    };
    PortTermios t = m_before;
    if (const Status applied = applySerialSettings(t, m_settings); !applied.ok())
        return applied;
    if (!writePortTermios(m_fd, t))
        return undo(refused(errno));
    // A driver succeeds when any of the changes took: one may drop RTS/CTS
    // beside XON/XOFF.
    if (m_settings.hardwareFlow && m_settings.softwareFlow
        && (!readPortTermios(m_fd, t) || !(t.cflag & CRTSCTS)))
        return undo(Status(StatusCode::InvalidArgument,
                           QStringLiteral("Cannot set up %1: it does not take RTS/CTS together with XON/XOFF.")
                               .arg(m_settings.device)));
    return lines;
}

void TtySerialPort::close()
{
    if (isOpen())
        shut(m_clock->nowMs() + closeWaitMs(bytesToWrite(), bitsPerChar(), m_settings.baud));
}

void TtySerialPort::shut(qint64 deadline)
{
    dropNotifier(m_readable);
    dropNotifier(m_writable);
    handOver(deadline);
    const int hardwareMs = int(wireTimeMs(HardwareQueueBytes, bitsPerChar(), m_settings.baud));
    bool empty = waitForOutput(m_fd, m_handedOverMs, hardwareMs, deadline, *m_clock);
    if (!empty) {
        // Held up by the handshake: a UART's queue empties here, a USB
        // adapter's may not.
        ::tcflush(m_fd, TCOFLUSH);
        empty = driverOutputBytes(m_fd) == 0;
    }
    // The settings from before the open come back, but not over a queue:
    // it would leave at their speed.
    if (empty)
        writePortTermios(m_fd, m_before);
    m_writeBuffer.clear();
    m_readBuffer.clear();
    // The last close of the descriptor waits in the kernel for what is
    // still queued: a worker takes it.
    closeOnWorker(std::exchange(m_fd, -1), std::move(m_hold), m_realDevice);
}

void TtySerialPort::handOver(qint64 deadlineMs)
{
    while (!m_writeBuffer.isEmpty()) {
        const qint64 now = m_clock->nowMs();
        if (now >= deadlineMs)
            return;
        const qsizetype before = m_writeBuffer.size();
        // Refused (the device has gone): the rest is dropped with the close.
        if (!writeBuffered())
            return;
        if (m_writeBuffer.size() == before)
            m_clock->sleepMs(int(std::min<qint64>(CloseWaitSliceMs, deadlineMs - now)));
    }
}

bool TtySerialPort::writeBuffered()
{
    while (!m_writeBuffer.isEmpty()) {
        const ssize_t n = ::write(m_fd, m_writeBuffer.constData(), size_t(m_writeBuffer.size()));
        if (n > 0) {
            m_writeBuffer.remove(0, qsizetype(n));
            m_handedOverMs = m_clock->nowMs();
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && transient(errno))
            break;
        if (n == 0)
            errno = EIO;
        return false;
    }
    if (m_writable)
        m_writable->setEnabled(!m_writeBuffer.isEmpty());
    return true;
}

void TtySerialPort::onReadable()
{
    bool got = false;
    for (;;) {
        const qsizetype had = m_readBuffer.size();
        m_readBuffer.resize(had + ReadChunk);
        const ssize_t n = ::read(m_fd, m_readBuffer.data() + had, size_t(ReadChunk));
        const int err = errno;
        m_readBuffer.resize(had + std::max<qsizetype>(0, n));
        if (n > 0) {
            got = true;
            continue;
        }
        // Nothing more to read (reads that never wait give 0 then, as a
        // port that has hung up does).
        if (n == 0 || transient(err))
            break;
        // Gone: unplugged, or the other end of a pseudo-terminal closed.
        fail(Status(StatusCode::IoError,
                    QStringLiteral("%1: the device has gone (%2).").arg(m_settings.device, errnoText(err))));
        return;
    }
    if (got) {
        emit readyRead();
        return;
    }
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        fail(Status(StatusCode::IoError, QStringLiteral("%1: the device has gone (hung up).").arg(m_settings.device)));
}

void TtySerialPort::fail(const Status &status)
{
    if (!isOpen())
        return;
    // Nothing more leaves a failed port.
    shut(m_clock->nowMs());
    emit failed(status);
}

int TtySerialPort::bitsPerChar() const
{
    return 1 + m_settings.dataBits + (m_settings.parity == 'N' ? 0 : 1) + (m_settings.stopBits == 2 ? 2 : 1);
}

Status TtySerialPort::setDtr(bool on) { return modemLines(TIOCM_DTR, on); }

Status TtySerialPort::setRts(bool on) { return modemLines(TIOCM_RTS, on); }

// The lines are set in every flow control mode: the driver takes RTS under
// RTS/CTS too, and a UART that drives RTS by itself needs it on to receive
// at all.
Status TtySerialPort::modemLines(int bits, bool on)
{
    if (!isOpen())
        return Status(StatusCode::NotOpen, QStringLiteral("The port is not open."));
    int mask = bits;
    if (::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &mask) == 0)
        return Status::success();
    const int error = errno;
    const QString names = bits == (TIOCM_DTR | TIOCM_RTS) ? QStringLiteral("DTR and RTS lines")
        : bits == TIOCM_DTR                               ? QStringLiteral("DTR line")
                                                          : QStringLiteral("RTS line");
    const QString text = QStringLiteral("%1: the %2 cannot be switched %3 (%4).")
                             .arg(m_settings.device, names, on ? QStringLiteral("on") : QStringLiteral("off"),
                                  errnoText(error));
    // A device without modem lines (a pseudo-terminal) is still a port.
    if (error == ENOTTY || error == EINVAL)
        return Status::warning(text);
    return Status(StatusCode::IoError, text);
}

qint64 TtySerialPort::write(const QByteArray &data)
{
    if (!isOpen())
        return -1;
    m_writeBuffer.append(data);
    if (!writeBuffered()) {
        // Said from the event loop, not from inside the caller's write.
        const Status failure = errnoStatus(errno, m_settings.device);
        QMetaObject::invokeMethod(
            this, [this, failure, opening = m_opening] {
                if (opening == m_opening)
                    fail(failure);
            },
            Qt::QueuedConnection);
    }
    return data.size();
}

qint64 TtySerialPort::bytesToWrite() const
{
    return isOpen() ? m_writeBuffer.size() + driverOutputBytes(m_fd) : 0;
}

QByteArray TtySerialPort::readAll() { return std::exchange(m_readBuffer, {}); }

qint64 TtySerialPort::bytesAvailable() const { return m_readBuffer.size(); }

void TtySerialPort::clearInput()
{
    m_readBuffer.clear();
    if (isOpen())
        ::tcflush(m_fd, TCIFLUSH);
}

} // namespace pal
