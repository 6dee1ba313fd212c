#pragma once
// Child processes of a device test: other programs that hold or race for a
// port, and children that do one thing and tell the test what came of it.

#include "support/child_wait.h"

#include <QByteArray>
#include <QString>

#include <functional>

#include <csignal>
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

// A forked child of the test's, killed and reaped however the test ends,
// unless the test has waited for it.
class ForkedChild {
public:
    explicit ForkedChild(pid_t pid) : m_pid(pid) {}
    ~ForkedChild()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ForkedChild(const ForkedChild &) = delete;
    ForkedChild &operator=(const ForkedChild &) = delete;
    // Waits up to `ms` for its end (waitForChild: killed when it has not
    // ended by then); afterwards it is reaped.
    bool wait(int &status, int ms)
    {
        const bool ended = waitForChild(m_pid, status, ms);
        m_pid = -1;
        return ended;
    }

private:
    pid_t m_pid;
};

// What a child process tells its test: a number and a text.
struct ChildReport {
    int code = -1;
    QByteArray text;
};

// Reads what a child tells through `fd`, waiting at most 30 s for it to
// close its end; code -1 when it has not.
inline ChildReport readReport(int fd)
{
    ChildReport r;
    QByteArray all;
    if (!readToEnd(fd, all, 30000)) {
        qWarning("the child did not finish its report within 30 s");
        return r;
    }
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
    int status = 0;
    if (child > 0 && waitForChild(child, status, limitMs))
        report = readReport(fds[0]);
    ::close(fds[0]);
    return report;
}

} // namespace pal::test
