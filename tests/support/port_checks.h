#pragma once
// How a port looks to an operator who is not root: whether its terminal is
// exclusive (TIOCEXCL refuses every open but root's), whether such an
// operator can open it, whether its lock file is left, and whether a close
// of it still goes on. Run as root, the test asks the flag itself and
// opens the port from a child that drops to an ordinary user; run as an
// ordinary user, it opens the port itself.

#include "platform/devices/port_lock.h"
#include "support/child_wait.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pal::test {

// The user a root test's child becomes.
constexpr uid_t OrdinaryUid = 65534;

inline bool runAsRoot() { return ::geteuid() == 0; }

// Makes the calling process (root's child) user and group `id`, with no
// other groups.
inline bool becomeUser(uid_t id) { return ::setgroups(0, nullptr) == 0 && ::setgid(id) == 0 && ::setuid(id) == 0; }

// 0 when an ordinary user can open `device` for reading and writing, else
// the errno of the refusal (EBUSY for an exclusive port); -1 when that
// could not be found out.
inline int openAsOrdinaryUser(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    if (!runAsRoot()) {
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return errno;
        ::close(fd);
        return 0;
    }
    // The pseudo-terminal is root's: it becomes the child's, as a port in
    // the operator's group is theirs to open.
    if (::chown(path.constData(), OrdinaryUid, gid_t(-1)) != 0)
        return errno;
    const pid_t child = ::fork();
    if (child == 0) {
        if (!becomeUser(OrdinaryUid))
            ::_exit(255);
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        ::_exit(fd < 0 ? (errno & 0x7f) : 0);
    }
    int status = 0;
    if (child < 0 || !waitForChild(child, status, 30000) || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Whether the terminal of `device` is exclusive. An ordinary user cannot ask
// a port that is: its open is refused as busy.
inline bool exclusiveFlag(const QString &device)
{
    const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool asked = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0;
    ::close(fd);
    return asked && exclusive != 0;
}

// The threads of this process that finish a port's close.
inline int closingThreads()
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "serial close")
            ++n;
    }
    return n;
}

// Whether the lock file of `device` is there.
inline bool lockFileLeft(const QString &device)
{
    const QString path = serialLockFilePath(device);
    return !path.isEmpty() && QFile::exists(path);
}

} // namespace pal::test
