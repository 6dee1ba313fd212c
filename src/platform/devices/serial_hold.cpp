#include "platform/devices/serial_hold.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/held_ports.h"

#include <QFileInfo>

#include <cerrno>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pal {

QString serialDeviceOf(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

Status SerialHold::lock(const QString &device)
{
    m_device = device;
    return m_lock.take(device);
}

Status SerialHold::makeExclusive(int fd)
{
    if (::ioctl(fd, TIOCEXCL) != 0)
        return errnoStatus(errno, m_device);
    heldports::setDescriptor(m_lock.slot(), fd);
    return {};
}

void SerialHold::close(int fd)
{
    if (fd >= 0) {
        ::ioctl(fd, TIOCNXCL);
        heldports::setDescriptor(m_lock.slot(), -1);
        ::close(fd);
    }
    unlock();
}

} // namespace pal
