#pragma once
// Waits on a forked child, and on what it writes down a pipe, each within a
// time limit: a child that hangs fails its test with a message that says
// what was awaited, rather than holding the test until ctest ends it.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pal::test {

// Waits up to `ms` for `child` to end, and leaves it unreaped: until
// waitpid() takes it, its process number stays its own, so that nothing
// else can hold that number while the test looks at what it left.
inline bool waitUntilEnded(pid_t child, int ms)
{
    const QDeadlineTimer deadline(ms);
    const int pidfd = int(::syscall(SYS_pidfd_open, child, 0));
    bool ended = false;
    for (;;) {
        siginfo_t info{};
        const int r = ::waitid(P_PID, id_t(child), &info, WEXITED | WNOHANG | WNOWAIT);
        if (r == 0 && info.si_pid == child) {
            ended = true;
            break;
        }
        if ((r < 0 && errno != EINTR) || deadline.hasExpired())
            break;
        // The descriptor of the process becomes readable when it ends; a
        // system without one looks again after a few milliseconds.
        pollfd p{pidfd, POLLIN, 0};
        const int wait = int(qMin<qint64>(deadline.remainingTime(), pidfd >= 0 ? 1000 : 5));
        if (pidfd >= 0)
            ::poll(&p, 1, wait);
        else
            ::poll(nullptr, 0, wait);
    }
    if (pidfd >= 0)
        ::close(pidfd);
    return ended;
}

// Waits up to `ms` for `child` to end and keeps its wait status in
// `status`. False when it has not ended by then: it is killed and reaped,
// so that nothing of it outlives the test.
inline bool waitForChild(pid_t child, int &status, int ms)
{
    status = 0;
    if (waitUntilEnded(child, ms) && ::waitpid(child, &status, 0) == child)
        return true;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    status = -1;
    return false;
}

// Whether a read of `fd` would not wait (something to read, or its end).
inline bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1;
}

// How a child ended, from its wait status, for a message.
inline QString waitStatusText(int status)
{
    if (status == -1)
        return QStringLiteral("not ended in time");
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    if (WIFEXITED(status))
        return QStringLiteral("exited with %1").arg(WEXITSTATUS(status));
    return QStringLiteral("status %1").arg(status);
}

// One read of `fd` once it has something, before `deadline`: what was read
// is appended to `out`; the count read, 0 when its writers have closed it,
// -1 when nothing came in time or the read failed.
inline qint64 readOnce(int fd, QByteArray &out, const QDeadlineTimer &deadline)
{
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n >= 0) {
            out.append(buf, n);
            return n;
        }
        if (errno != EINTR && errno != EAGAIN)
            return -1;
    }
}

// Reads `fd` until its writers have closed it, for up to `ms`; false when
// they have not by then. What was read is in `out` either way.
inline bool readToEnd(int fd, QByteArray &out, int ms)
{
    const QDeadlineTimer deadline(ms);
    for (;;) {
        const qint64 n = readOnce(fd, out, deadline);
        if (n <= 0)
            return n == 0;
    }
}

// Reads what `fd` has once something comes, waiting up to `ms`; false when
// nothing came by then or its writers closed it first.
inline bool readSome(int fd, QByteArray &out, int ms) { return readOnce(fd, out, QDeadlineTimer(ms)) > 0; }

} // namespace pal::test
