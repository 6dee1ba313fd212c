#pragma once
// Waits on a forked child, and on what it writes down a pipe, each within a
// time limit: a child that hangs fails its test with a message that says
// what was awaited, rather than holding the test until ctest ends it.

#include <QByteArray>
#include <QDeadlineTimer>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pal::test {

// Waits up to `ms` for `child` to end and keeps its wait status in
// `status`. False when it has not ended by then: it is killed and reaped,
// so that nothing of it outlives the test.
inline bool waitForChild(pid_t child, int &status, int ms)
{
    status = 0;
    const QDeadlineTimer deadline(ms);
    const int pidfd = int(::syscall(SYS_pidfd_open, child, 0));
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            if (pidfd >= 0)
                ::close(pidfd);
            return true;
        }
        if (ended < 0 && errno != EINTR)
            break;
        if (deadline.hasExpired())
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
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    status = -1;
    return false;
}

// Reads `fd` until its writers have closed it, for up to `ms`; false when
// they have not by then. What was read is in `out` either way.
inline bool readToEnd(int fd, QByteArray &out, int ms)
{
    const QDeadlineTimer deadline(ms);
    char buf[4096];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, int(deadline.remainingTime()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        out.append(buf, n);
    }
}

} // namespace pal::test
