#include "platform/devices/port_lock.h"

#include "platform/devices/errno_status.h"
#include "platform/stop_signal.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <unistd.h>

namespace pal {

namespace {

std::atomic<bool> g_folderMoveTold{false};

// Says once that the lock files are not where other programs look first.
void tellFolderMoved(const QString &systemFolder, int err, const QString &folder)
{
    if (g_folderMoveTold.exchange(true))
        return;
    std::fprintf(stderr,
                 "pallistor: the lock folder %s cannot be written (%s): lock files go to %s, where only "
                 "programs that look there see them\n",
                 qPrintable(systemFolder), qPrintable(errnoText(err)), qPrintable(folder));
}

} // namespace

QString serialLockFilePath(const QString &device)
{
    // The folders and the name that programs on Qt's serial port class use.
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
        if (info.isReadable() && (QFileInfo::exists(path) || info.isWritable())) {
            if (&folder != &folders[0]) {
                const bool usable = ::access(QFile::encodeName(folders[0]).constData(), R_OK | W_OK | X_OK) == 0;
                tellFolderMoved(folders[0], usable ? EACCES : errno, folder);
            }
            return path;
        }
    }
    return {};
}

Status PortLock::take(const QString &device, const QString &use)
{
    release();
    // One step: a drain either refuses it, or waits for it and finds the
    // lock listed.
    const stopsignal::DeviceStep step(stopsignal::Step::Engage);
    const Status stopping{StatusCode::Stopping, QStringLiteral("The program is ending: %1 is not taken.").arg(device)};
    if (!step.granted())
        return stopping;
    const QString path = serialLockFilePath(device);
    if (path.isEmpty())
        return {StatusCode::PermissionDenied, QStringLiteral("%1: no lock folder can hold its lock file.").arg(device)};
    const Status taken = m_file.take(device, path, use);
    // A drain that stopped waiting for this step may have looked before
    // the link.
    if (taken.ok() && stopsignal::stopRequested()) {
        release();
        return stopping;
    }
    return taken;
}

} // namespace pal
