#pragma once
// The program's side of the packet engine: a TCP connection to the engine's
// API (usually port 8000 on the same machine) that registers the operator's
// call, turns monitoring on and carries connect, data and disconnect
// requests. Frames that arrive wait in a queue until the spot source takes
// them on its tick.
//
// Received frames are handed on with the kinds the spot source knows:
// 'c' a connection is up, 'd' it has ended, anything else text (monitored
// traffic or data of the connected station). Answers to our own requests and
// raw frames stay here.

#include "platform/scheduler.h"
#include "platform/status.h"
#include "platform/tcp_stream.h"
#include "spots/agw_frame.h"

#include <QObject>
#include <QQueue>

#include <functional>
#include <memory>

namespace pal {

struct AgwReceived {
    char kind = 0;
    QString from;
    QString text; // the frame's data, trailing NUL removed
};

class AgwLink : public QObject {
    Q_OBJECT
public:
    enum class State { Closed, Connecting, Registering, Registered };

    AgwLink(std::unique_ptr<TcpStream> stream, Scheduler &scheduler, QObject *parent = nullptr);
    ~AgwLink() override;

    // Connects and registers `ownCall`. registered() or refused() follows,
    // within `timeoutMs` at the latest.
    void start(const QString &host, quint16 port, const QString &ownCall, int timeoutMs = 5000);
    // Ends the use of the engine (the connection to it closes).
    void close();

    State state() const { return m_state; }
    bool isRegistered() const { return m_state == State::Registered; }
    // True once the engine has told its ports (after registration).
    bool portsKnown() const { return m_portsKnown; }

    // A request in the client library's terms: 'c' connect, 'P' (nothing
    // over this API), 'd' disconnect, 'D' data. Ignored while not
    // registered. Returns false when nothing was sent.
    bool putData(const QString &to, const QByteArray &data, char kind);

    // Frames received since the last call, oldest first.
    QList<AgwReceived> takeFrames();
    int waiting() const { return int(m_queue.size()); }

    static constexpr int MaxQueued = 2000;

signals:
    void registered();
    void refused(const QString &reason);
    // The engine went away after the registration.
    void lost(const QString &reason);

private:
    void onConnected();
    void onReadyRead();
    void onFailed(const QString &reason);
    void handle(const AgwFrame &frame);
    void send(const AgwFrame &frame);
    void finish();

    std::unique_ptr<TcpStream> m_stream;
    Scheduler &m_scheduler;
    Scheduler::TimerId m_timeout = 0;
    agw::Decoder m_decoder;
    QQueue<AgwReceived> m_queue;
    QString m_ownCall;
    State m_state = State::Closed;
    bool m_portsKnown = false;
};

} // namespace pal
