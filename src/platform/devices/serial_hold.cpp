#include "platform/devices/serial_hold.h"

#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>

namespace pal {

QString serialDeviceOf(const QString &path)
{
    const QString real = QFileInfo(path).canonicalFilePath();
    return real.isEmpty() ? path : real;
}

QString serialLockFilePath(const QString &device)
{
    // The folders and the name the serial port class uses.
    static const QString folders[] = {
        QStringLiteral("/var/lock"),       QStringLiteral("/etc/locks"), QStringLiteral("/var/spool/locks"),
        QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"),       QStringLiteral("/var/tmp"),
        QStringLiteral("/var/lock/lockdev"), QStringLiteral("/run/lock"),
        QStandardPaths::writableLocation(QStandardPaths::TempLocation),
    };
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    name.prepend(QLatin1String("/LCK.."));
    for (const QString &folder : folders) {
        const QFileInfo info(folder);
        const QString path = folder + name;
        if (info.isReadable() && (QFileInfo::exists(path) || info.isWritable()))
            return path;
    }
    return {};
}

SerialHold::SerialHold() = default;

SerialHold::~SerialHold() = default;

Status SerialHold::lock(const QString &device)
{
    m_device = device;
    const QString path = serialLockFilePath(device);
    if (path.isEmpty())
        return {StatusCode::PermissionDenied, QStringLiteral("%1: no lock folder can hold its lock file.").arg(device)};
    auto lock = std::make_unique<QLockFile>(path);
    if (!lock->tryLock())
        return {lock->error() == QLockFile::LockFailedError ? StatusCode::DeviceBusy : StatusCode::PermissionDenied,
                QStringLiteral("%1 is held by another program or port (%2).").arg(device, path)};
    m_lock = std::move(lock);
    return {};
}

Status SerialHold::makeExclusive(int fd)
{
    if (::ioctl(fd, TIOCEXCL) == 0)
        return {};
    const int err = errno;
    return {StatusCode::IoError, QStringLiteral("%1: %2").arg(m_device, QString::fromLocal8Bit(strerror(err)))};
}

void SerialHold::release(int fd)
{
    if (fd >= 0)
        ::ioctl(fd, TIOCNXCL);
    m_lock.reset();
}

} // namespace pal
