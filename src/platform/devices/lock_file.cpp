#include "platform/devices/lock_file.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/held_ports.h"
#include "platform/devices/lock_owner.h"
#include "platform/devices/own_lock.h"
#include "platform/stop_signal.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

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
// How long a take keeps trying while the path may be free soon: another
// program removing a stale lock there (holding its `.rmlock`), or a stale
// lock removed and taken by another program first. A remover holds the
// `.rmlock` for a few system calls; this leaves room for one descheduled
// on a busy machine, and one that gives up without removing (as a Qt
// program whose flock met another's look does), after which this program
// removes the lock itself.
constexpr qint64 FreeSoonMs = 1000;
// The same for the take of a `.rmlock` (or of its own `.rmlock`), which the
// take it serves tries again.
constexpr qint64 GuardFreeSoonMs = 20;
// Removals one inside another: a lock's under its `.rmlock`, a stale
// `.rmlock`'s under its own, and so on. Past this many, a stale file counts
// as busy for the moment.
constexpr int MostGuards = 3;

// Closes a descriptor at the end of its scope.
struct Descriptor {
    int fd = -1;
    Descriptor() = default;
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The code of a lock file that cannot be made: refused by the folder, or a
// fault of the system.
StatusCode codeOf(int err)
{
    return err == EACCES || err == EPERM || err == EROFS ? StatusCode::PermissionDenied : StatusCode::IoError;
}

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

// What one look at the lock path found: the path may be free now (TryAgain,
// with why it is not yet when another program is removing what lies
// there), a stale lock lies there, or the take has its answer.
struct Verdict {
    enum Kind { TryAgain, Stale, Answer } kind = TryAgain;
    Status status;
};

Verdict again(QString why = {}) { return {Verdict::TryAgain, {StatusCode::DeviceBusy, std::move(why)}}; }
Verdict held(QString why) { return {Verdict::Answer, {StatusCode::DeviceBusy, std::move(why)}}; }
Verdict refused(QString why) { return {Verdict::Answer, {StatusCode::PermissionDenied, std::move(why)}}; }

// A take of one lock path: for `device`'s `use`, serving `guards` removals.
struct Claim {
    const QString &device;
    const QString &path;
    const QString &use;
    int guards;
};

// The file at a lock path as it was judged: kept open until it has been
// dealt with, so that its number stays its own.
struct Look {
    Descriptor file;
    struct stat st {};
    LockOwner owner;
};

// Whether another open file holds `fd`'s flock. Only asked when the lock
// says it is stale, and let go at once: a taker between its open and its
// flock, or a remover between its look and its flock, would otherwise find
// it taken.
bool flockedElsewhere(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    return errno == EWOULDBLOCK;
}

bool beingWritten(const struct stat &st)
{
    const qint64 ageMs =
        QDateTime::currentMSecsSinceEpoch() - (qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    // A time far ahead is no writing under way.
    return ageMs > -BeingWrittenMs && ageMs < BeingWrittenMs;
}

// Looks at what lies at `path`, the lock file of `device`, without a call
// that could wait, and judges it.
Verdict lookAt(const QString &device, const QString &path, Look &look)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat at {};
    if (::lstat(name.constData(), &at) != 0) {
        if (errno == ENOENT)
            return again();
        return held(QStringLiteral("%1 is in use: its lock file %2 cannot be looked at (%3).")
                        .arg(device, path, errnoText(errno)));
    }
    // The owner is the thing's own, not a link's target's.
    if (!S_ISREG(at.st_mode))
        return refused(QStringLiteral("%1 cannot be locked: %2 is %3 of user %4, not a lock file.")
                           .arg(device, path, kindOf(at.st_mode), userName(at.st_uid)));
    // O_NONBLOCK, should it have become a FIFO since the look.
    look.file.fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (look.file.fd < 0) {
        const int err = errno;
        if (err == ENOENT || err == ELOOP)
            return again(); // gone or replaced since the look: the next look tells
        // Unreadable is held: only its owner may say otherwise.
        return held(QStringLiteral("%1 is in use: the lock file %2 of user %3 cannot be read (%4).")
                        .arg(device, path, userName(at.st_uid), errnoText(err)));
    }
    if (::fstat(look.file.fd, &look.st) != 0 || look.st.st_dev != at.st_dev || look.st.st_ino != at.st_ino)
        return again();
    look.owner = lockOwnerOf(readLock(look.file.fd), look.st.st_uid);
    // A lock naming this process is live when it is one of those it holds,
    // which it lists for the drain (no other file takes the number of one
    // kept open), and else was left by an earlier process of the same
    // number: where flock works its flock would tell too, where it does not
    // nothing else does.
    const bool live = look.owner.pid == ::getpid() ? heldports::holds(look.st.st_dev, look.st.st_ino)
                                                   : look.owner.running || (look.owner.pid == 0 && beingWritten(look.st));
    if (live)
        return held(describeHeld(device, path, look.owner, false));
    // What it says is stale: unless a holder keeps it flock()ed, as whoever
    // keeps to Qt's lock files does (where the folder can flock).
    if (flockedElsewhere(look.file.fd))
        return held(describeHeld(device, path, look.owner, true));
    return {Verdict::Stale, {}};
}

// Removes the stale lock that `look` found at the claim's path while this
// program holds `<path>.rmlock`: TryAgain once it has gone, or while
// another program holds that.
Verdict removeStale(const Claim &claim, const Look &look)
{
    if (claim.guards >= MostGuards)
        return again();
    LockFile guard;
    const Status guarded =
        guard.take(claim.device, claim.path + QStringLiteral(".rmlock"), claim.use, claim.guards + 1);
    if (guarded.code() == StatusCode::DeviceBusy)
        return again(guarded.message());
    if (!guarded.ok())
        return {Verdict::Answer, guarded};
    // Removed under its flock (where the folder can flock) while the path
    // still names it (the open descriptor keeps its number from passing to
    // another file). A flock held meanwhile may be another taker's look:
    // the next look tells.
    if (::flock(look.file.fd, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK)
        return again();
    const QByteArray name = QFile::encodeName(claim.path);
    struct stat now {};
    if (::lstat(name.constData(), &now) != 0 || now.st_dev != look.st.st_dev || now.st_ino != look.st.st_ino)
        return again();
    if (::unlink(name.constData()) == 0 || errno == ENOENT)
        return again();
    const int err = errno;
    const QString left = look.owner.pid > 0 ? QStringLiteral("left by process %1, which has ended").arg(look.owner.pid)
                                            : QStringLiteral("which names no process");
    return refused(QStringLiteral("%1 is locked by the lock file %2 of user %3, %4; it cannot be removed (%5).")
                       .arg(claim.device, claim.path, look.owner.user, left, errnoText(err)));
}

// Another program is removing a stale lock at the path: a moment for it to
// finish, longer at each attempt (up to 20 ms).
void waitForRemoval(int attempt)
{
    const timespec pause{0, long(std::min(attempt + 1, 20)) * 1000000};
    ::nanosleep(&pause, nullptr);
}

// Looks at what lies at the claim's path, and removes it when it is a
// stale lock.
Verdict judgeAndClear(const Claim &claim)
{
    Look look;
    const Verdict verdict = lookAt(claim.device, claim.path, look);
    return verdict.kind == Verdict::Stale ? removeStale(claim, look) : verdict;
}

// The answer when this program's lock cannot be made at `path` (`err`):
// a live lock there, or a thing that is no lock file, says more.
Status cannotBeMade(const QString &device, const QString &path, int err)
{
    Look look;
    const Verdict there = lookAt(device, path, look);
    if (there.kind == Verdict::Answer)
        return there.status;
    return {codeOf(err), QStringLiteral("%1: the lock file %2 cannot be made (%3).").arg(device, path, errnoText(err))};
}

} // namespace

Status LockFile::take(const QString &device, const QString &path, const QString &use, int guards)
{
    release();
    OwnLock own(path, use);
    if (own.error() != 0)
        return cannotBeMade(device, path, own.error());
    const Claim claim{device, path, use, guards};
    Verdict last;
    QDeadlineTimer freeSoon(guards == 0 ? FreeSoonMs : GuardFreeSoonMs);
    for (int attempt = 0; attempt == 0 || !freeSoon.hasExpired(); ++attempt) {
        if (own.putInPlace()) {
            struct stat st {};
            own.handOver(m_fd, m_slot, st);
            m_path = path;
            m_dev = st.st_dev;
            m_ino = st.st_ino;
            return {};
        }
        if (errno != EEXIST)
            return cannotBeMade(device, path, errno);
        last = judgeAndClear(claim);
        if (last.kind == Verdict::Answer)
            return last.status;
        if (!last.status.message().isEmpty() && !freeSoon.hasExpired())
            waitForRemoval(attempt);
    }
    if (!last.status.message().isEmpty())
        return last.status;
    return {StatusCode::DeviceBusy, QStringLiteral("%1 is in use: its lock file %2 keeps being taken.").arg(device, path)};
}

void LockFile::release()
{
    if (m_fd < 0)
        return;
    const stopsignal::DeviceStep step(stopsignal::Step::Release);
    // Removed while still open (and flock()ed): the path names this file
    // only if the numbers match, and no other taker removes it meanwhile.
    // A listed one is removed by the list, which a drain at work on it
    // shares.
    if (m_slot >= 0) {
        heldports::release(m_slot);
    } else {
        const QByteArray name = QFile::encodeName(m_path);
        struct stat there {};
        if (::lstat(name.constData(), &there) == 0 && there.st_dev == m_dev && there.st_ino == m_ino)
            ::unlink(name.constData());
    }
    ::close(m_fd);
    m_fd = -1;
    m_slot = -1;
    m_path.clear();
}

} // namespace pal
