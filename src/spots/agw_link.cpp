/*
 * Runs the link to the engine as a state machine Closed, Connecting, Registering, Registered over
 * a TcpStream. start arms a timeout and connects; onConnected sends the registration; handle takes
 * the 'X' answer, stops the timeout, turns monitoring on, asks for ports and emits registered().
 * Later frames are decoded, given the spot source's kinds and queued until takeFrames(). Every
 * failure goes through onFailed, which resets all state with finish() and emits refused() before
 * registration or lost() after it.
 */
#include "spots/agw_link.h"

namespace pal {

AgwLink::AgwLink(std::unique_ptr<TcpStream> stream, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_stream(std::move(stream)), m_scheduler(scheduler)
{
    // Without a stream no signal is connected; start() then emits refused().
    if (!m_stream)
        return;
    connect(m_stream.get(), &TcpStream::connected, this, &AgwLink::onConnected);
    connect(m_stream.get(), &TcpStream::readyRead, this, &AgwLink::onReadyRead);
    connect(m_stream.get(), &TcpStream::disconnected, this,
            [this] { onFailed(tr("The AGW Packet Engine closed the connection.")); });
    connect(m_stream.get(), &TcpStream::failed, this, [this](const Status &s) { onFailed(s.message()); });
}

AgwLink::~AgwLink()
{
    // A pending timeout is cancelled so its callback, which uses this object, never runs after
    // destruction.
    if (m_timeout)
        m_scheduler.cancel(m_timeout);
}

void AgwLink::start(const QString &host, quint16 port, const QString &ownCall, int timeoutMs)
{
    // A restart first drops the previous connection, decoder bytes and queued frames.
    finish();
    m_ownCall = ownCall.trimmed().toUpper();
    if (!m_stream) {
        emit refused(tr("No network connection is available."));
        return;
    }
    m_state = State::Connecting;
    // One timeout covers both connecting and registering; only an accepted registration or
    // finish() cancels it. The callback clears m_timeout first so finish() does not cancel a timer
    // that has already fired.
    m_timeout = m_scheduler.after(timeoutMs, [this] {
        m_timeout = 0;
        onFailed(tr("The AGW Packet Engine did not answer."));
    });
    m_stream->connectToHost(host, port);
}

void AgwLink::close()
{
    finish();
}

void AgwLink::finish()
{
    if (m_timeout) {
        m_scheduler.cancel(m_timeout);
        m_timeout = 0;
    }
    if (m_stream)
        m_stream->close();
    m_decoder.reset();
    m_queue.clear();
    m_state = State::Closed;
    m_portsKnown = false;
}

void AgwLink::onConnected()
{
    if (m_state != State::Connecting)
        return;
    m_state = State::Registering;
    send(agw::registerCall(m_ownCall));
}

void AgwLink::onFailed(const QString &reason)
{
    // The state is taken before finish() sets it to Closed. Closed means the link has finished
    // already, so a later failure or disconnect emits nothing a second time.
    const State was = m_state;
    if (was == State::Closed)
        return;
    finish();
    if (was == State::Registered)
        emit lost(reason);
    else
        emit refused(reason);
}

void AgwLink::onReadyRead()
{
    if (!m_stream)
        return;
    const QList<AgwFrame> frames = m_decoder.feed(m_stream->readAll());
    for (const AgwFrame &f : frames) {
        // A handled frame can close the link (a refused registration); the rest of the batch is
        // then dropped.
        if (m_state == State::Closed)
            return;
        handle(f);
    }
    // Frames decoded before the bad header are still handled first.
    if (m_decoder.broken())
        onFailed(tr("The AGW Packet Engine sent data this program cannot read."));
}

void AgwLink::handle(const AgwFrame &f)
{
    if (m_state == State::Registering) {
        if (f.kind != 'X')
            return;
        if (!agw::registrationAccepted(f)) {
            onFailed(tr("The AGW Packet Engine refused the call %1.").arg(m_ownCall));
            return;
        }
        if (m_timeout) {
            m_scheduler.cancel(m_timeout);
            m_timeout = 0;
        }
        m_state = State::Registered;
        send(agw::toggleMonitoring());
        send(agw::askPortInfo());
        emit registered();
        return;
    }
    // Frames arriving while connecting or closed are ignored.
    if (m_state != State::Registered)
        return;
    char kind = 0;
    switch (f.kind) {
    case 'G':
        m_portsKnown = true;
        return;
    case 'C':
        kind = 'c';
        break;
    case 'd':
        kind = 'd';
        break;
    case 'D': // data of a connection
    case 'U': // monitored frames: unnumbered, information, supervisory, our own
    case 'I':
    case 'S':
    case 'T':
        kind = f.kind;
        break;
    default: // answers to requests, raw frames, heard lists
        return;
    }
    // Connection frames may name us first and the other station second.
    QString from = f.callFrom;
    // Example: own call DL1ABC, a 'D' frame from DL1ABC to DB0XYZ is queued as from DB0XYZ;
    // monitored frames keep their sender.
    if (from.compare(m_ownCall, Qt::CaseInsensitive) == 0 && !f.callTo.isEmpty() &&
        (kind == 'c' || kind == 'd' || kind == 'D'))
        from = f.callTo;
    // When full, the oldest frame is dropped, so the queue never holds more than MaxQueued.
    if (m_queue.size() >= MaxQueued)
        m_queue.dequeue();
    m_queue.enqueue({kind, from, agw::dataText(f)});
}

bool AgwLink::putData(const QString &to, const QByteArray &data, char kind)
{
    if (m_state != State::Registered)
        return false;
    switch (kind) {
    case 'c':
        send(agw::connectTo(m_ownCall, to));
        return true;
    case 'd':
        send(agw::disconnectFrom(m_ownCall, to));
        return true;
    case 'D':
        send(agw::sendData(m_ownCall, to, data));
        return true;
    default: // 'P' has no counterpart over this API
        return false;
    }
}

QList<AgwReceived> AgwLink::takeFrames()
{
    // Copied out and cleared, so each frame is handed over once.
    QList<AgwReceived> out(m_queue.begin(), m_queue.end());
    m_queue.clear();
    return out;
}

void AgwLink::send(const AgwFrame &frame)
{
    if (m_stream)
        m_stream->write(agw::encode(frame));
}

} // namespace pal
