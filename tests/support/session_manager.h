#pragma once
// A session manager for a test: the X session management protocol (XSMP)
// served by libSM and libICE as a desktop's session manager serves it, on
// unix sockets only (nothing listens on the network), letting in the
// clients of this machine without a cookie. A child program of the test
// gets SESSION_MANAGER (and an ICEAUTHORITY of its own, so that it reads no
// one's real one) from environment(); Qt registers with it by itself.
//
// The manager runs on a thread of its own, which answers the client at any
// time, whatever the test is doing: it takes the registration and sends
// the first SaveYourself that every new client gets, keeps the properties
// the client sets, lets a client interact when the request allows it and
// grants a second phase at once. The test asks for a save, a logout or a
// Die, and waits for what the client answers; every message both ways is
// in log(). One manager at a time in a process (libSM's state is global);
// the commands go to the client that registered last.

#include "support/peer_required.h"
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <memory>

namespace pal::test {

class SessionManager {
public:
    enum class SaveType { Global, Local, Both };
    enum class Interact { None, Errors, Any };

    // A SaveYourself: a logout's by default.
    struct SaveRequest {
        SaveType type = SaveType::Both;
        bool shutdown = true;
        Interact interact = Interact::None;
        bool fast = false;
    };

    // What the client made of a SaveYourself.
    struct SaveOutcome {
        bool done = false;              // it sent SaveYourselfDone
        bool success = false;           // ... saying that it saved
        bool askedToInteract = false;   // it sent InteractRequest
        bool interactDone = false;      // it sent InteractDone
        bool cancelledShutdown = false; // ... cancelling the shutdown
        bool askedForPhase2 = false;    // it asked for a second phase
        QString failure;                // what did not come in time, or empty
    };

    // What a logout came to: the save, then, unless the client cancelled
    // it or did not answer, the Die and the end of the connection.
    struct LogoutOutcome {
        SaveOutcome save;
        bool dieSent = false;
        bool closed = false;  // the client's connection ended after the Die
        QString closing;      // how: "CloseConnection" (with its reasons) or "dropped"
        QString failure;      // what did not come in time, or empty
    };

    SessionManager();
    ~SessionManager();
    SessionManager(const SessionManager &) = delete;
    SessionManager &operator=(const SessionManager &) = delete;

    // Why no manager can run here (built without libSM or libICE), or empty.
    static QString missing();

    // Listens for clients; empty on success, else the reason.
    QString start();
    // Ends the manager as a crash would: every connection closed without a
    // word, nothing listening any more. (Qt leaves libICE's default I/O
    // error handler in place, which ends a client that loses its manager
    // with exit(1).) The destructor does the same.
    void stop();
    // The value of SESSION_MANAGER: the manager's unix sockets.
    QString address() const;
    // SESSION_MANAGER and ICEAUTHORITY for a child program, "NAME=value" each.
    QList<QByteArray> environment() const;

    // Waits until a client has registered and answered its first
    // SaveYourself; empty then, else what did not come.
    QString waitForClient(int timeoutMs = 60000);
    QString clientId() const;
    // The values of a property the client set ("Program",
    // "RestartCommand", ...), each as text.
    QStringList property(const QString &name) const;

    // Sends a SaveYourself and waits for the client's SaveYourselfDone, or
    // for its connection to end.
    SaveOutcome save(const SaveRequest &request, int timeoutMs = 60000);
    // Sends Die; empty, else why it could not.
    QString die();
    // Waits until the client's connection ends; empty then, else why not.
    QString waitForClose(int timeoutMs = 60000);
    // How the connection ended, as in LogoutOutcome; empty while it lasts.
    QString closing() const;
    // A logout as a desktop's: SaveYourself with shutdown (save type Both,
    // fast off) and the interaction given, then Die unless the client
    // cancelled, then the end of its connection.
    LogoutOutcome logout(Interact interact = Interact::None, int timeoutMs = 60000);

    // Every message to and from the clients, in order ("-> Die",
    // "<- SaveYourselfDone success=1").
    QStringList log() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace pal::test

// Skips the test when the manager cannot run here, or fails it in CI.
#define PAL_REQUIRE_SESSION_MANAGER() PAL_REQUIRE_PEER(pal::test::SessionManager::missing())
