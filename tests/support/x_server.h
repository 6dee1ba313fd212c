#pragma once
// An X server of the test's own: Xvfb, started as the test's child on a
// display number that no other server holds, reached through its unix
// sockets alone (no TCP), and letting in only the clients that show the
// cookie of an authority file in a scratch folder of its own. A child
// program of the test gets DISPLAY and XAUTHORITY from environment().
// kill() takes the display away as the end of a desktop does; however the
// test ends, the server ends with it and is reaped.

#include "support/peer_required.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/types.h>

namespace pal::test {

class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    // Why no server can run here (Xvfb missing), or empty.
    static QString missing();

    // Starts the server and waits until a client with the cookie gets in;
    // empty on success, else the reason with what the server printed.
    QString start(int timeoutMs = 60000);

    // ":N" while the server runs.
    QString display() const;
    QString authorityFile() const;
    // DISPLAY and XAUTHORITY for a child program, "NAME=value" each, and a
    // session bus that is not there: without one, libdbus would start a
    // bus of its own for the display (autolaunch).
    QList<QByteArray> environment() const;
    pid_t pid() const { return m_pid; }
    bool running() const { return m_pid > 0; }

    // The cookie in the authority file.
    QByteArray cookie() const { return m_cookie; }
    // Whether a client that shows `cookie`, or none when it is empty, gets
    // in; empty when it does, else why not.
    QString connectWith(const QByteArray &cookie) const;

    // Sends `signal` to the server and waits until it has ended, then
    // reaps it; what a killed server leaves in /tmp goes with it. Empty on
    // success, else the reason (it is then killed outright).
    QString kill(int signal, int timeoutMs = 60000);
    // How the server ended ("exited with 0", "ended by signal 9"); empty
    // while it runs or before it started.
    QString ending() const { return m_ending; }
    // What the server printed.
    QString output() const;

private:
    QString startOn(int number, int timeoutMs, bool &numberTaken);
    bool writeAuthority();
    void removeLeftovers() const;
    QString reap();

    QTemporaryDir m_dir;
    QByteArray m_cookie;
    pid_t m_pid = -1;
    int m_number = -1;
    QString m_ending;
};

} // namespace pal::test

// Skips the test when Xvfb is missing, or fails it when running in CI.
#define PAL_REQUIRE_XVFB() PAL_REQUIRE_PEER(pal::test::XServer::missing())
