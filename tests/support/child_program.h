#pragma once
// A program that a test starts, usually this test program again with a
// flag that makes it the child, with an environment of the test's making:
// a display, a session manager, or none of the user's. It ends with the
// test, and is killed and reaped at the end however the test ends.

#include "support/child_wait.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QList>

#include <algorithm>
#include <vector>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

extern char **environ;

namespace pal::test {

class ChildProgram {
public:
    ChildProgram() = default;
    ~ChildProgram()
    {
        if (m_pid > 0 && !m_reaped) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ChildProgram(const ChildProgram &) = delete;
    ChildProgram &operator=(const ChildProgram &) = delete;

    // This test program, with `arguments` after its path.
    static QList<QByteArray> self(const QList<QByteArray> &arguments)
    {
        return QList<QByteArray>{QFile::encodeName(QCoreApplication::applicationFilePath())} + arguments;
    }

    // This process's environment with `changes` made: "NAME=value" sets a
    // variable, "NAME" alone takes it away.
    static QList<QByteArray> environmentWith(const QList<QByteArray> &changes)
    {
        QList<QByteArray> result;
        auto named = [](const QByteArray &entry, const QByteArray &change) {
            const qsizetype end = change.contains('=') ? change.indexOf('=') : change.size();
            return entry.startsWith(change.left(end) + '=');
        };
        for (char **e = environ; *e; ++e) {
            const QByteArray entry(*e);
            if (std::none_of(changes.begin(), changes.end(), [&](const QByteArray &c) { return named(entry, c); }))
                result << entry;
        }
        for (const QByteArray &change : changes) {
            if (change.contains('='))
                result << change;
        }
        return result;
    }

    // Starts `argv` (the program's path first) with `environment`; false
    // when it could not fork. Descriptors opened without close-on-exec are
    // inherited; a program that cannot be run ends with 127.
    bool start(const QList<QByteArray> &argv, const QList<QByteArray> &environment)
    {
        std::vector<char *> args = pointers(argv);
        std::vector<char *> env = pointers(environment);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127);
            ::execve(args[0], args.data(), env.data());
            ::_exit(127);
        }
        return m_pid > 0;
    }

    pid_t pid() const { return m_pid; }

    // Whether it has ended by now (it is left unreaped until waitForEnd).
    bool hasEnded() const
    {
        if (m_reaped)
            return true;
        siginfo_t info{};
        return ::waitid(P_PID, id_t(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == m_pid;
    }

    // Waits up to `ms` for the program to end; false when it has not (it is
    // then killed: status() tells so).
    bool waitForEnd(int ms)
    {
        if (!m_reaped && m_pid > 0) {
            waitForChild(m_pid, m_status, ms);
            m_reaped = true;
        }
        return m_reaped && m_status != -1;
    }
    // Its wait status once it has ended, -1 when it was killed for not ending.
    int status() const { return m_status; }
    QString ending() const { return waitStatusText(m_status); }

private:
    static std::vector<char *> pointers(const QList<QByteArray> &list)
    {
        std::vector<char *> result;
        for (const QByteArray &s : list)
            result.push_back(const_cast<char *>(s.constData()));
        result.push_back(nullptr);
        return result;
    }

    pid_t m_pid = -1;
    int m_status = -1;
    bool m_reaped = false;
};

} // namespace pal::test
