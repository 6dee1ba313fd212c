#include "platform/devices/key_lines.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/key_up_guard.h"
#include "platform/devices/serial_close.h"
#include "platform/stop_signal.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace pal {

namespace {

// The errors of a device that has no modem lines at all.
bool noModemLines(int err) { return err == ENOTTY || err == EINVAL || err == ENOTSUP; }

// The terminal flags a serial line sets while it holds the port: hang up
// (drop DTR and RTS) at the last close, and no carrier to wait for.
constexpr tcflag_t HeldFlags = HUPCL | CLOCAL;

// A line that the key-up guard cannot list is not used: nothing would put
// its key up should the program end without its close.
Status unguarded(const QString &device)
{
    return {StatusCode::IoError,
            QStringLiteral("%1: the keying line cannot be guarded (no room or no descriptor left), so it is not "
                           "opened.")
                .arg(device)};
}

} // namespace

// --- parallel port ---

Status PpdevParallelPort::open(const QString &device)
{
    close();
    const int fd = ::open(device.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return errnoStatus(errno, QStringLiteral("Cannot open %1").arg(device));
    if (ioctl(fd, PPCLAIM) != 0) {
        const int err = errno;
        ::close(fd);
        return errnoStatus(err, QStringLiteral("Cannot claim %1").arg(device));
    }
    m_fd = fd;
    m_control = 0;
    return {};
}

void PpdevParallelPort::close()
{
    if (m_fd < 0)
        return;
    ioctl(m_fd, PPRELEASE);
    ::close(m_fd);
    m_fd = -1;
}

Status PpdevParallelPort::writeControl(quint8 value)
{
    if (m_fd < 0)
        return {StatusCode::NotOpen, QStringLiteral("The parallel port is not open.")};
    unsigned char v = value;
    if (ioctl(m_fd, PPWCONTROL, &v) != 0)
        return errnoStatus(errno, QStringLiteral("parallel port"));
    m_control = value;
    return {};
}

// --- serial line ---

int SerialKeyLine::systemModemIoctl(int fd, unsigned long request, int *bits)
{
    return ioctl(fd, request, bits);
}

SerialKeyLine::SerialKeyLine(KeyLineKind kind, QString device, ModemIoctl ioctlFn)
    : m_kind(kind), m_device(std::move(device)), m_ioctl(ioctlFn)
{
}

Status SerialKeyLine::modem(unsigned long request, int bits)
{
    if (m_ioctl(m_fd, request, &bits) == 0)
        return {};
    const int err = errno;
    if (noModemLines(err)) {
        m_unsupported = true;
        return Status::warning(QStringLiteral("%1 cannot carry the keying line.").arg(m_device));
    }
    // The device has gone (unplugged, reset by RF: EIO from now on). Held
    // open, it would take every later change without a word; closed, its
    // next use opens it again or says that it cannot.
    const Status failure = errnoStatus(err, m_device);
    release();
    return failure;
}

Status SerialKeyLine::open()
{
    close();
    const QString device = serialDeviceOf(m_device);
    Status st = awaitClosedPort(device);
    if (st.ok())
        st = m_hold.lock(device, use());
    if (!st.ok())
        return st;
    // Opening raises DTR and RTS on most drivers: from the open to the
    // line's listing for the drain one step, which a drain waits for.
    const stopsignal::DeviceStep step(stopsignal::Step::Engage);
    int fd = -1;
    st = m_hold.open(fd);
    if (!st.ok()) {
        m_hold.unlock();
        return st;
    }
    m_fd = fd;
    m_unsupported = false;
    m_guardSlot = keyupguard::add(m_fd, keyupguard::LineType::Serial, m_ioctl);
    if (m_guardSlot < 0) {
        close();
        return unguarded(m_device);
    }
    // Both lines idle at once.
    st = modem(TIOCMBIC, TIOCM_DTR | TIOCM_RTS);
    if (m_fd < 0)
        return st;
    const Status flags = setTerminalFlags();
    if (!flags.ok()) {
        release();
        return flags;
    }
    return st;
}

Status SerialKeyLine::setTerminalFlags()
{
    termios t{};
    if (::tcgetattr(m_fd, &t) != 0) {
        // A device without terminal settings has nothing to hang up either.
        const int err = errno;
        return noModemLines(err) ? Status::success() : errnoStatus(err, m_device);
    }
    const tcflag_t found = t.c_cflag & HeldFlags;
    if (found == HeldFlags)
        return {};
    t.c_cflag |= HeldFlags;
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
        return errnoStatus(errno, m_device);
    m_operatorFlags = found;
    return {};
}

void SerialKeyLine::restoreTerminalFlags()
{
    const std::optional<unsigned> flags = std::exchange(m_operatorFlags, std::nullopt);
    termios t{};
    if (!flags || ::tcgetattr(m_fd, &t) != 0)
        return;
    t.c_cflag = (t.c_cflag & ~HeldFlags) | tcflag_t(*flags);
    ::tcsetattr(m_fd, TCSANOW, &t);
}

void SerialKeyLine::close()
{
    if (m_fd < 0)
        return;
    int bits = TIOCM_DTR | TIOCM_RTS;
    if (!m_unsupported)
        m_ioctl(m_fd, TIOCMBIC, &bits);
    // The lines are up: the operator's settings may come back before the
    // last close.
    restoreTerminalFlags();
    release();
}

void SerialKeyLine::release()
{
    if (m_fd < 0)
        return;
    keyupguard::remove(m_guardSlot);
    m_guardSlot = -1;
    m_operatorFlags.reset();
    m_hold.close(std::exchange(m_fd, -1));
}

Status SerialKeyLine::write(bool down)
{
    if (m_fd < 0)
        return {StatusCode::NotOpen, QStringLiteral("%1 is not open.").arg(m_device)};
    if (m_unsupported)
        return Status::warning(QStringLiteral("%1 cannot carry the keying line.").arg(m_device));
    const int bit = m_kind == KeyLineKind::SerialDtr ? TIOCM_DTR : TIOCM_RTS;
    return modem(down ? TIOCMBIS : TIOCMBIC, bit);
}

// --- parallel line ---

ParallelKeyLine::ParallelKeyLine(QString device, std::unique_ptr<ParallelPort> port)
    : m_device(std::move(device)), m_port(port ? std::move(port) : std::make_unique<PpdevParallelPort>())
{
}

Status ParallelKeyLine::open()
{
    Status st = m_port->open(m_device);
    if (!st.ok())
        return st;
    st = m_port->writeControl(ParallelKeyUp);
    if (!st.ok()) {
        m_port->close();
        return st;
    }
    if (auto *ppdev = dynamic_cast<PpdevParallelPort *>(m_port.get())) {
        m_guardSlot = keyupguard::add(ppdev->fd(), keyupguard::LineType::Parallel);
        if (m_guardSlot < 0) {
            release();
            return unguarded(m_device);
        }
    }
    return st;
}

void ParallelKeyLine::close()
{
    if (!m_port->isOpen())
        return;
    m_port->writeControl(ParallelKeyUp);
    release();
}

void ParallelKeyLine::release()
{
    keyupguard::remove(m_guardSlot);
    m_guardSlot = -1;
    m_port->close();
}

Status ParallelKeyLine::write(bool down)
{
    const Status st = m_port->writeControl(down ? ParallelKeyDown : ParallelKeyUp);
    if (!st.ok() && m_port->isOpen())
        release();
    return st;
}

std::unique_ptr<KeyLine> RealKeyLineFactory::makeKeyLine(KeyLineKind kind, const QString &device)
{
    if (kind == KeyLineKind::Parallel)
        return std::make_unique<ParallelKeyLine>(device);
    return std::make_unique<SerialKeyLine>(kind, device, m_modemIoctl);
}

} // namespace pal
