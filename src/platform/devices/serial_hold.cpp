#include "platform/devices/serial_hold.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/held_ports.h"
#include "platform/stop_signal.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pal {

namespace {

// Only the port's lock file, which this program holds by now, would say
// whose it is: a program that does not keep to lock files, or one that has
// ended and left a pseudo-terminal's flag set while the other end is open.
QString heldExclusively(const QString &device)
{
    return QStringLiteral("%1 is held exclusively by another program, or one that has ended left it so.").arg(device);
}

Status stopping(const QString &device)
{
    return {StatusCode::Stopping, QStringLiteral("The program is ending: %1 is not opened.").arg(device)};
}

} // namespace

QString serialDeviceOf(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

Status SerialHold::lock(const QString &device, const QString &use)
{
    m_device = device;
    return m_lock.take(device, use);
}

Status SerialHold::open(int &fd)
{
    fd = -1;
    // One step from the open to the descriptor's listing: a drain either
    // refuses it, or waits for it and finds the descriptor listed.
    const stopsignal::DeviceStep step(stopsignal::Step::Engage);
    if (!step.granted())
        return stopping(m_device);
    fd = ::open(QFile::encodeName(m_device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // An ordinary user meets another program's exclusive hold here.
        if (err == EBUSY)
            return {StatusCode::DeviceBusy, QStringLiteral("Cannot open %1: %2 (%3)")
                                                .arg(m_device, heldExclusively(m_device), errnoText(err))};
        return errnoStatus(err, QStringLiteral("Cannot open %1").arg(m_device));
    }
    Status exclusive = makeExclusive(fd);
    // A drain that stopped waiting for this step may have looked before
    // the listing.
    if (exclusive.ok() && stopsignal::stopRequested()) {
        clearExclusive(fd);
        exclusive = stopping(m_device);
    }
    if (!exclusive.ok()) {
        ::close(fd);
        fd = -1;
    }
    return exclusive;
}

Status SerialHold::makeExclusive(int fd)
{
    int already = 0;
    if (::ioctl(fd, TIOCGEXCL, &already) == 0 && already != 0)
        return {StatusCode::DeviceBusy, heldExclusively(m_device)};
    if (::ioctl(fd, TIOCEXCL) != 0)
        return errnoStatus(errno, m_device);
    if (!heldports::setDescriptor(m_lock.slot(), fd)) {
        // Unlisted, a drain could not give the port back: it is not held.
        // The list refuses it while a drain works on the port (the program
        // is ending), else for want of a descriptor.
        const int err = errno;
        ::ioctl(fd, TIOCNXCL);
        return stopsignal::stopRequested() ? stopping(m_device) : errnoStatus(err, m_device);
    }
    m_exclusive = true;
    return {};
}

void SerialHold::clearExclusive(int fd)
{
    if (!m_exclusive)
        return;
    const stopsignal::DeviceStep step(stopsignal::Step::Release);
    ::ioctl(fd, TIOCNXCL);
    heldports::setDescriptor(m_lock.slot(), -1);
    m_exclusive = false;
}

void SerialHold::close(int fd)
{
    if (fd >= 0) {
        clearExclusive(fd);
        ::close(fd);
    }
    unlock();
}

} // namespace pal
