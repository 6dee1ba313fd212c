#pragma once
// Child processes of a device test: other programs that hold or race for a
// port, and children that do one thing and tell the test what came of it.

#include <QByteArray>
#include <QString>

#include <functional>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pal::test {

// A child process that would otherwise wait or loop for ever ends when the
// test does, however the test ends.
inline void endWithTheTest() { ::prctl(PR_SET_PDEATHSIG, SIGKILL); }

// Another process of this user: one that runs until the test ends, or one
// that has ended.
class OtherProcess {
public:
    explicit OtherProcess(bool running)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            endWithTheTest();
            if (running)
                ::pause();
            ::_exit(0);
        }
        if (!running) {
            ::waitpid(m_pid, nullptr, 0);
            m_reaped = true;
        }
    }
    ~OtherProcess()
    {
        if (!m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    OtherProcess(const OtherProcess &) = delete;
    OtherProcess &operator=(const OtherProcess &) = delete;
    pid_t pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

// What a child process tells its test: a number and a text.
struct ChildReport {
    int code = -1;
    QByteArray text;
};

inline ChildReport readReport(int fd)
{
    ChildReport r;
    QByteArray all;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        all.append(buf, int(n));
    const int cut = all.indexOf('\n');
    if (cut > 0) {
        r.code = all.left(cut).toInt();
        r.text = all.mid(cut + 1);
    }
    return r;
}

inline void writeReport(int fd, int code, const QString &text)
{
    const QByteArray out = QByteArray::number(code) + '\n' + text.toUtf8();
    [[maybe_unused]] const ssize_t n = ::write(fd, out.constData(), size_t(out.size()));
}

// Waits at most `limitMs` for child `pid` to end; its wait status, or -1
// when it has not ended (it is then killed). Safe in a child process too:
// it runs no event loop.
inline int waitForChild(pid_t pid, int limitMs)
{
    timespec start{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid)
            return status;
        if (got < 0 && errno != EINTR)
            return -1;
        timespec now{};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        if ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 >= limitMs)
            break;
        const timespec tick{0, 200000};
        ::nanosleep(&tick, nullptr);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

// Runs `body` in a child process that ends with the test and tells the test
// what `body` returns; code -1 when the child has not ended within `limitMs`
// (a call in it that waits for ever shows so, instead of holding the test).
inline ChildReport runInChild(const std::function<ChildReport()> &body, int limitMs = 10000)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        endWithTheTest();
        ::close(fds[0]);
        const ChildReport report = body();
        writeReport(fds[1], report.code, QString::fromUtf8(report.text));
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildReport report;
    if (child > 0 && waitForChild(child, limitMs) != -1)
        report = readReport(fds[0]);
    ::close(fds[0]);
    return report;
}

} // namespace pal::test
