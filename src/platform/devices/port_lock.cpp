#include "platform/devices/port_lock.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/held_ports.h"
#include "platform/devices/lock_owner.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pal {

namespace {

// A lock file whose contents name no process yet may be one that its
// program is still writing: for this long around its time it counts as
// held.
constexpr qint64 BeingWrittenMs = 2000;
// Rounds of "stale, removed, taken by another program first".
constexpr int Attempts = 5;

// Closes a descriptor at the end of its scope.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// What a thing in the lock folder is, when it is not a file.
QString kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device node");
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISLNK(mode))
        return QStringLiteral("a symbolic link");
    return QStringLiteral("not a regular file");
}

// What stands in the way of `device`'s lock file at `path`, held by
// `owner`, as the operator reads it.
QString describeHeld(const QString &device, const QString &path, const LockOwner &owner, bool flocked)
{
    if (owner.pid == ::getpid()) {
        const std::string use = heldports::useOf(QFile::encodeName(path).constData());
        const QString by = use.empty() ? QStringLiteral("this program")
                                       : QStringLiteral("this program's %1").arg(QString::fromUtf8(use.c_str()));
        return QStringLiteral("%1 is in use by %2 (lock file %3, process %4).").arg(device, by, path).arg(owner.pid);
    }
    if (owner.running) {
        const QString process = owner.program.isEmpty()
            ? QStringLiteral("process %1").arg(owner.pid)
            : QStringLiteral("process %1 (%2)").arg(owner.pid).arg(owner.program);
        return QStringLiteral("%1 is in use: the lock file %2 of user %3 names %4, which is still running.")
            .arg(device, path, owner.user, process);
    }
    if (flocked)
        return QStringLiteral("%1 is in use: the lock file %2 of user %3 is held open and locked by a running program.")
            .arg(device, path, owner.user);
    return QStringLiteral("%1 is in use: the lock file %2 of user %3 is being written.").arg(device, path, owner.user);
}

// What one look at the lock path found.
struct Verdict {
    enum Kind { TryAgain, Held, Refused } kind = TryAgain;
    QString why;
};

Verdict held(QString why) { return {Verdict::Held, std::move(why)}; }
Verdict refused(QString why) { return {Verdict::Refused, std::move(why)}; }

// Looks at what lies at `path`, the lock file of `device`, and removes it
// when it is a stale lock: TryAgain when the path may be free now.
Verdict judgeAndClear(const QString &device, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat at {};
    if (::lstat(name.constData(), &at) != 0) {
        if (errno == ENOENT)
            return {};
        return held(QStringLiteral("%1 is in use: its lock file %2 cannot be looked at (%3).")
                        .arg(device, path, errnoText(errno)));
    }
    // The owner is the thing's own, not a link's target's.
    if (!S_ISREG(at.st_mode))
        return refused(QStringLiteral("%1 cannot be locked: %2 is %3 of user %4, not a lock file.")
                           .arg(device, path, kindOf(at.st_mode), userName(at.st_uid)));
    // Never a call that could wait: O_NONBLOCK, should it have become a FIFO
    // since the look.
    const Descriptor lock{::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC)};
    if (lock.fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ELOOP)
            return {}; // gone or replaced since the look: the next look tells
        // Unreadable is held: only its owner may say otherwise.
        return held(QStringLiteral("%1 is in use: the lock file %2 of user %3 cannot be read (%4).")
                        .arg(device, path, userName(at.st_uid), errnoText(err)));
    }
    struct stat st {};
    if (::fstat(lock.fd, &st) != 0 || st.st_dev != at.st_dev || st.st_ino != at.st_ino)
        return {};
    // Its holder, whoever keeps to Qt's lock files, has it flock()ed.
    const bool ours = ::flock(lock.fd, LOCK_EX | LOCK_NB) == 0;
    const bool flocked = !ours && errno == EWOULDBLOCK;
    const LockOwner owner = lockOwnerOf(readLock(lock.fd), st.st_uid);
    if (flocked)
        return held(describeHeld(device, path, owner, true));
    // A lock naming this process that no use of it holds (which would have
    // its flock) was left by an earlier process of the same number.
    if (owner.running && owner.pid != ::getpid())
        return held(describeHeld(device, path, owner, false));
    if (owner.pid == 0) {
        const qint64 ageMs = QDateTime::currentMSecsSinceEpoch()
                             - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
        // A time far ahead is no writing under way.
        if (ageMs > -BeingWrittenMs && ageMs < BeingWrittenMs)
            return held(describeHeld(device, path, owner, false));
    }
    // Stale: removed under its flock, while the path still names it (the
    // open descriptor keeps its number from passing to another file).
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return {};
    if (::unlink(name.constData()) == 0 || errno == ENOENT)
        return {};
    const int err = errno;
    const QString left = owner.pid > 0 ? QStringLiteral("left by process %1, which has ended").arg(owner.pid)
                                       : QStringLiteral("which names no process");
    return refused(QStringLiteral("%1 is locked by the lock file %2 of user %3, %4; it cannot be removed (%5).")
                       .arg(device, path, owner.user, left, errnoText(err)));
}

// This program's lock for `path`, written whole and flock()ed, not yet
// under that name: a file without a name where the folder's file system
// makes one, else a name of its own beside the lock (`tempPath`).
int writeOwnLock(const QString &path, QString &tempPath, int &err)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    int fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (fd < 0) {
        tempPath = path + QStringLiteral(".%1").arg(::getpid());
        fd = ::open(QFile::encodeName(tempPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0644);
    }
    if (fd < 0) {
        err = errno;
        tempPath.clear();
        return -1;
    }
    const QByteArray contents = ownLockContents();
    // Readable by every other program, whatever the umask.
    if (::write(fd, contents.constData(), size_t(contents.size())) != contents.size() || ::fchmod(fd, 0644) != 0
        || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        err = errno == 0 ? EIO : errno;
        ::close(fd);
        if (!tempPath.isEmpty())
            ::unlink(QFile::encodeName(tempPath).constData());
        tempPath.clear();
        return -1;
    }
    return fd;
}

// Gives `fd` the name `path`; fails with EEXIST while something is there.
bool putInPlace(int fd, const QString &tempPath, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    if (!tempPath.isEmpty())
        return ::link(QFile::encodeName(tempPath).constData(), name.constData()) == 0;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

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
    const QString path = serialLockFilePath(device);
    if (path.isEmpty())
        return {StatusCode::PermissionDenied, QStringLiteral("%1: no lock folder can hold its lock file.").arg(device)};
    int err = 0;
    QString tempPath;
    const int fd = writeOwnLock(path, tempPath, err);
    if (fd < 0)
        return {err == EACCES || err == EPERM || err == EROFS ? StatusCode::PermissionDenied : StatusCode::IoError,
                QStringLiteral("%1: the lock file %2 cannot be made (%3).").arg(device, path, errnoText(err))};
    const auto dropTemp = [&tempPath] {
        if (!tempPath.isEmpty())
            ::unlink(QFile::encodeName(tempPath).constData());
    };
    struct stat st {};
    ::fstat(fd, &st);
    // Listed before it has its name, so that a stop signal at any moment
    // finds it.
    const int slot = heldports::add(QFile::encodeName(path).constData(), st.st_dev, st.st_ino, use.toUtf8().constData());
    const auto giveUp = [&](Status why) {
        heldports::remove(slot);
        dropTemp();
        ::close(fd);
        return why;
    };
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        if (putInPlace(fd, tempPath, path)) {
            dropTemp();
            m_path = path;
            m_fd = fd;
            m_slot = slot;
            return {};
        }
        if (errno != EEXIST) {
            const int e = errno;
            return giveUp({e == EACCES || e == EPERM || e == EROFS ? StatusCode::PermissionDenied : StatusCode::IoError,
                           QStringLiteral("%1: the lock file %2 cannot be made (%3).").arg(device, path, errnoText(e))});
        }
        const Verdict verdict = judgeAndClear(device, path);
        if (verdict.kind == Verdict::Held)
            return giveUp({StatusCode::DeviceBusy, verdict.why});
        if (verdict.kind == Verdict::Refused)
            return giveUp({StatusCode::PermissionDenied, verdict.why});
    }
    return giveUp({StatusCode::DeviceBusy,
                   QStringLiteral("%1 is in use: its lock file %2 keeps being taken.").arg(device, path)});
}

void PortLock::release()
{
    if (m_fd < 0)
        return;
    // Removed while still open and flock()ed: the path names this file only
    // if the numbers match, and no other taker removes it meanwhile.
    const QByteArray name = QFile::encodeName(m_path);
    struct stat mine {};
    struct stat there {};
    if (::fstat(m_fd, &mine) == 0 && ::lstat(name.constData(), &there) == 0 && there.st_dev == mine.st_dev
        && there.st_ino == mine.st_ino)
        ::unlink(name.constData());
    heldports::remove(m_slot);
    m_slot = -1;
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

} // namespace pal
