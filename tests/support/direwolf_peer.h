#pragma once
// Runs direwolf as a packet engine for a test: headless (its audio input is
// a UDP port, its output nothing), its AGW API on a free loopback port, and
// every socket it binds moved to the loopback address by a preloaded shim.
// inject() turns a frame in monitor notation ("K1ABC>DX:text") into audio
// with gen_packets and feeds it to the engine's audio input, so the engine
// hears it as a received packet.

#include "support/peer_required.h"
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace pal::test {

class DirewolfPeer {
public:
    DirewolfPeer();
    ~DirewolfPeer();

    // Why the peer cannot run here (a program missing), or empty.
    static QString missing();

    // Starts the engine and waits until it takes AGW clients; empty on
    // success, else the reason.
    QString start(int timeoutMs = 30000);
    void stop();

    quint16 agwPort() const { return m_agwPort; }

    // Makes the engine hear a frame; empty on success, else the reason.
    QString inject(const QString &monitorLine);

    // What the engine has printed, for a failure message.
    QString output();

private:
    QString startOnFreePorts(int timeoutMs);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_agwPort = 0;
    quint16 m_audioPort = 0;
    QString m_output;
    int m_injected = 0;
};

} // namespace pal::test

// Skips the test when direwolf is missing, or fails it when running in CI.
#define PAL_REQUIRE_DIREWOLF() PAL_REQUIRE_PEER(pal::test::DirewolfPeer::missing())
