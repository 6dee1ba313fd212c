#include "platform/devices/port_lock.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/held_ports.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pal {

namespace {

// A lock file whose contents name no process yet may be one that its
// program is still writing: for this long it counts as held.
constexpr qint64 BeingWrittenMs = 2000;
// Rounds of "stale, removed, taken by another program first".
constexpr int Attempts = 3;

QString userName(uid_t uid)
{
    passwd pw{};
    passwd *found = nullptr;
    char buf[1024];
    if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QString::number(uid);
}

// The name of this program as Qt's lock files give it: its executable's.
QByteArray ownProgramName()
{
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    QByteArray exe(path, int(n));
    if (exe.endsWith(" (deleted)"))
        exe.chop(10);
    return exe.mid(exe.lastIndexOf('/') + 1);
}

QByteArray ownContents()
{
    return QByteArray::number(qint64(::getpid())) + '\n' + ownProgramName() + '\n'
           + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
           + QSysInfo::bootUniqueId() + '\n';
}

// What a lock file says of its owner.
struct LockOwner {
    qint64 pid = 0;        // 0 when the file names no process
    QString program;       // the running process's name, when it runs
    QString user;          // the file's owner
    bool running = false;  // the process named runs (or cannot be asked: another user's)
};

bool processRuns(qint64 pid) { return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM); }

QString runningName(qint64 pid)
{
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    return comm.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(comm.readAll().trimmed()) : QString();
}

// The owner of a lock file from its contents and the file's owner `uid`.
LockOwner lockOwnerOf(const QByteArray &contents, uid_t uid)
{
    LockOwner owner;
    owner.user = userName(uid);
    bool ok = false;
    const qint64 pid = contents.left(contents.indexOf('\n')).trimmed().toLongLong(&ok);
    if (!ok || pid <= 0)
        return owner;
    owner.pid = pid;
    owner.running = processRuns(pid);
    if (owner.running)
        owner.program = runningName(pid);
    return owner;
}

// What stands in the way of `device`'s lock file at `path`, as the
// operator reads it.
QString describe(const QString &device, const QString &path, const LockOwner &owner, int readError)
{
    if (readError != 0)
        return QStringLiteral("%1 is in use: the lock file %2 of user %3 cannot be read (%4).")
            .arg(device, path, owner.user, errnoText(readError));
    if (owner.pid == 0)
        return QStringLiteral("%1 is in use: the lock file %2 of user %3 is being written.").arg(device, path, owner.user);
    if (owner.pid == ::getpid())
        return QStringLiteral("%1 is in use by this program (lock file %2, process %3).").arg(device, path).arg(owner.pid);
    const QString process = owner.program.isEmpty()
        ? QStringLiteral("process %1").arg(owner.pid)
        : QStringLiteral("process %1 (%2)").arg(owner.pid).arg(owner.program);
    return QStringLiteral("%1 is in use: the lock file %2 of user %3 names %4, which is still running.")
        .arg(device, path, owner.user, process);
}

enum class Found { Gone, Held, Stale };

struct Existing {
    Found found = Found::Gone;
    LockOwner owner;
    int readError = 0; // why it cannot be read
    dev_t dev = 0;
    ino_t ino = 0;
};

// Reads the lock file at `path` as it stands.
Existing readExisting(const QString &path)
{
    Existing e;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Unreadable is held: only its owner may say otherwise.
        if (errno != ENOENT) {
            e.readError = errno;
            e.found = Found::Held;
            struct stat st {};
            e.owner.user = userName(::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : ::getuid());
        }
        return e;
    }
    struct stat st {};
    QByteArray contents(256, '\0');
    const bool statted = ::fstat(fd, &st) == 0;
    const ssize_t n = ::read(fd, contents.data(), contents.size());
    ::close(fd);
    contents.truncate(n > 0 ? int(n) : 0);
    e.owner = lockOwnerOf(contents, statted ? st.st_uid : ::getuid());
    e.dev = st.st_dev;
    e.ino = st.st_ino;
    if (e.owner.running) {
        e.found = Found::Held;
    } else if (e.owner.pid == 0 && statted) {
        const qint64 ageMs = QDateTime::currentMSecsSinceEpoch() - qint64(st.st_mtim.tv_sec) * 1000;
        e.found = ageMs < BeingWrittenMs ? Found::Held : Found::Stale;
    } else {
        e.found = Found::Stale;
    }
    return e;
}

// Removes a stale lock file, unless another has taken its place since.
int removeStale(const QString &path, const Existing &e)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? 0 : errno;
    if (st.st_dev != e.dev || st.st_ino != e.ino)
        return 0; // a new lock: the next round reads it
    return ::unlink(name.constData()) == 0 || errno == ENOENT ? 0 : errno;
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
        if (info.isReadable() && (QFileInfo::exists(path) || info.isWritable()))
            return path;
    }
    return {};
}

Status PortLock::take(const QString &device)
{
    release();
    const QString path = serialLockFilePath(device);
    if (path.isEmpty())
        return {StatusCode::PermissionDenied, QStringLiteral("%1: no lock folder can hold its lock file.").arg(device)};
    const QByteArray name = QFile::encodeName(path);
    const QByteArray contents = ownContents();
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) {
            struct stat st {};
            const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size()
                                 && ::fstat(fd, &st) == 0;
            const int err = errno;
            ::close(fd);
            if (!written) {
                ::unlink(name.constData());
                return {StatusCode::IoError, QStringLiteral("%1: the lock file %2 cannot be written (%3).")
                                                 .arg(device, path, errnoText(err))};
            }
            m_path = path;
            m_dev = st.st_dev;
            m_ino = st.st_ino;
            m_slot = heldports::add(name.constData(), m_dev, m_ino);
            return {};
        }
        if (errno != EEXIST) {
            const int err = errno;
            return {err == EACCES || err == EPERM || err == EROFS ? StatusCode::PermissionDenied : StatusCode::IoError,
                    QStringLiteral("%1: the lock file %2 cannot be made (%3).").arg(device, path, errnoText(err))};
        }
        const Existing existing = readExisting(path);
        if (existing.found == Found::Held)
            return {StatusCode::DeviceBusy, describe(device, path, existing.owner, existing.readError)};
        if (existing.found == Found::Stale) {
            if (const int err = removeStale(path, existing)) {
                const QString left = existing.owner.pid > 0
                    ? QStringLiteral("left by process %1, which has ended").arg(existing.owner.pid)
                    : QStringLiteral("which names no process");
                return {StatusCode::PermissionDenied,
                        QStringLiteral("%1 is locked by the lock file %2 of user %3, %4; it cannot be removed (%5).")
                            .arg(device, path, existing.owner.user, left, errnoText(err))};
            }
        }
    }
    return {StatusCode::DeviceBusy, QStringLiteral("%1 is in use: its lock file %2 keeps being taken.").arg(device, path)};
}

void PortLock::release()
{
    if (m_path.isEmpty())
        return;
    const QByteArray name = QFile::encodeName(m_path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && st.st_dev == m_dev && st.st_ino == m_ino)
        ::unlink(name.constData());
    heldports::remove(m_slot);
    m_slot = -1;
    m_path.clear();
}

} // namespace pal
