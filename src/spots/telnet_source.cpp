/*
 * Connects to a cluster over TCP and turns its byte stream into log lines for the host. open makes
 * the stream, wires its signals and arms a connect time limit. Each readyRead runs takeIn, which
 * filters Telnet bytes and queues completed lines, then drain, which hands on at most LinesPerTurn
 * of them per event-loop turn. A non-null m_stream marks the source open, and the timer ids are 0
 * when nothing is scheduled. Every failure, timeout or far-end close ends in failWith.
 */
#include "spots/telnet_source.h"

#include <map>

namespace pal {

QString telnetErrorText(int number)
{
    // A number absent from this table gives "Error number N"; for example, PermissionDenied maps
    // to 10013, which gives "Error number 10013".
    static const std::map<int, const char *> texts = {
        {7, "ERROR: Out of memory."},
        {380, "ERROR: The property value is invalid."},
        {383, "ERROR: The property is read-only."},
        {394, "ERROR: The property can't be read."},
        {1004, "ERROR: The operation was canceled."},
        {10014, "ERROR: The requested address is a broadcast address, but flag is not set."},
        {10035, "ERROR: Socket is non-blocking and the specified operation will block."},
        {10036, "ERROR: A blocking Winsock operation in progress."},
        {10037, "ERROR: The operation is completed. No blocking operation in progress"},
        {10038, "ERROR: The descriptor is not a socket."},
        {10040, "ERROR: The datagram is too large to fit into the buffer and is truncated."},
        {10043, "ERROR: The specified port is not supported."},
        {10048, "ERROR: Address in use."},
        {10049, "ERROR: Address not available from the local machine."},
        {10050, "ERROR: Network subsystem failed."},
        {10051, "ERROR: The network cannot be reached from this host at this time."},
        {10052, "ERROR: Connection has timed out when SO_KEEPALIVE is set."},
        {10053, "ERROR: Connection is aborted due to timeout or other failure."},
        {10054, "ERROR: The connection is reset by remote side.!"},
        {10055, "ERROR: No buffer space is available."},
        {10056, "ERROR: Socket is already connected."},
        {10057, "ERROR: Socket is not connected."},
        {10058, "ERROR: Socket has been shut down."},
        {10060, "ERROR: Socket has been shut down."},
        {10061, "ERROR: Connection is forcefully rejected."},
        {10093, "ERROR: WinsockInit should be called first."},
        {11001, "ERROR: Authoritative answer: Host not found."},
        {11002, "ERROR: Non-Authoritative answer: Host not found."},
        {11003, "ERROR: Non-recoverable errors."},
        {11004, "ERROR: Valid name, no data record of requested type."},
    };
    auto it = texts.find(number);
    if (it != texts.end())
        return QString::fromLatin1(it->second);
    return QStringLiteral("Error number %1").arg(number);
}

int telnetErrorNumber(const Status &status)
{
    // Codes not listed return 0, and onFailed then logs "ERROR: " with the status message instead.
    switch (status.code()) {
    case StatusCode::ConnectionRefused: return 10061;
    case StatusCode::NoSuchDevice: return 11001;
    case StatusCode::Timeout: return 10060;
    case StatusCode::RemoteClosed: return 10054;
    case StatusCode::IoError: return 10053;
    case StatusCode::NotOpen: return 10057;
    case StatusCode::NoSpace: return 10055;
    case StatusCode::DeviceBusy: return 10048;
    case StatusCode::InvalidArgument: return 10043;
    case StatusCode::PermissionDenied: return 10013;
    default: return 0;
    }
}

TelnetSource::TelnetSource(SpotSourceHost &host, Devices &devices, QObject *parent)
    : SpotSource(host, parent), m_devices(devices)
{
}

TelnetSource::~TelnetSource() { close(); }

// True from stream creation until close, including while still connecting; connected also needs
// the stream to be open.
bool TelnetSource::isOpen() const { return m_stream != nullptr; }

bool TelnetSource::connected() const { return m_stream && m_stream->isOpen(); }

void TelnetSource::close()
{
    // Both timers are cancelled so neither callback runs against a closed or reopened source.
    if (m_connectLimit) {
        m_devices.scheduler().cancel(m_connectLimit);
        m_connectLimit = 0;
    }
    if (m_drain) {
        m_devices.scheduler().cancel(m_drain);
        m_drain = 0;
    }
    m_queue.clear();
    m_hungUp = false;
    if (m_stream) {
        // Detaching first stops the stream's later signals from reaching this object once it is
        // released.
        m_stream->disconnect(this);
        m_stream->close();
        // The stream may be in one of its own signals right now.
        m_stream.release()->deleteLater();
    }
    // Filter and line state are reset so a partial line or Telnet sequence does not carry into the
    // next connection.
    m_telnet = TelnetFilter();
    m_lines.clear();
}

void TelnetSource::open(SpotSourceSettings &settings)
{
    close();
    const QString hostName = settings.telnetHost.trimmed();
    const QString portText = settings.telnetPort.trimmed();
    bool ok = false;
    // The trimmed text is parsed, so " 23 " gives 23, while "0", "70000" or "abc" fail before any
    // stream exists; the message quotes the untrimmed setting.
    const int port = portText.toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        failWith(QStringLiteral("ERROR: The Telnet port \"%1\" is not a port number.").arg(settings.telnetPort));
        return;
    }
    m_stream = m_devices.makeTcpStream();
    if (!m_stream) {
        failWith(telnetErrorText(10050));
        return;
    }
    connect(m_stream.get(), &TcpStream::readyRead, this, &TelnetSource::onData);
    connect(m_stream.get(), &TcpStream::failed, this, &TelnetSource::onFailed);
    connect(m_stream.get(), &TcpStream::disconnected, this, &TelnetSource::onHangUp);
    connect(m_stream.get(), &TcpStream::connected, this, [this] {
        if (m_connectLimit) {
            m_devices.scheduler().cancel(m_connectLimit);
            m_connectLimit = 0;
        }
    });
    m_stream->connectToHost(hostName, quint16(port));
    // The callback clears its own id first, so close does not cancel a timer that has already
    // fired. A stream still not open after 30 s fails as Timeout, logged with the text for 10060.
    m_connectLimit = m_devices.scheduler().after(ConnectLimitMs, [this] {
        m_connectLimit = 0;
        if (m_stream && !m_stream->isOpen())
            onFailed(Status(StatusCode::Timeout, QStringLiteral("connection timed out")));
    });
    host().replaceLog(QStringLiteral("Attempting connection to: %1:%2\r\n\r\n").arg(hostName).arg(port));
    host().setPolling(true);
}

void TelnetSource::send(const QString &text)
{
    if (connected()) {
        m_stream->write(text.toLatin1() + "\r\n");
        return;
    }
    host().appendLog(
        QStringLiteral("**  Connection not yet established.  Please wait a moment and try again.\r\n\r\n"));
    host().trimLog();
}

void TelnetSource::onData()
{
    if (!m_stream)
        return;
    takeIn();
    drain();
}

void TelnetSource::takeIn()
{
    const QString text = bytesToText(m_telnet.filter(m_stream->readAll()));
    // The first line completed now begins with what is shown of it already.
    qsizetype shown = m_lines.shown();
    // Only the first completed line carries the shown count. A prompt "login: " already in the
    // log, followed by "call\r\n", queues "login: call\r\n" with shown 7; any further lines from
    // the same read get 0.
    for (const QString &line : m_lines.feed(text)) {
        m_queue.push_back({line, shown});
        shown = 0;
    }
}

void TelnetSource::drain()
{
    // At most LinesPerTurn entries are handled per turn, so 450 queued lines go out as 200, 200
    // and 50 over three turns.
    for (int n = 0; n < LinesPerTurn && !m_queue.empty(); ++n) {
        const Queued q = std::move(m_queue.front());
        m_queue.pop_front();
        // A partly shown line bypasses deliverLine, which would log its start a second time; the
        // spot and List DX Only rules are applied here to the unshown rest.
        if (q.shown > 0) {
            // The start of this line is already in the log (a prompt).
            const QString rest = q.line.mid(q.shown);
            if (isSpotText(q.line)) {
                host().appendLog(rest);
                host().trimLog();
                const auto spot = parseClusterSpotLine(q.line);
                host().handOffSpot(spot->kHz, spot->call, q.line);
            } else if (!host().listDxOnly()) {
                host().appendLog(rest);
                host().trimLog();
            }
        } else {
            host().deliverLine(q.line);
        }
        if (!m_stream) // closed meanwhile
            return;
    }
    // A remainder schedules one zero-delay turn if none is pending; that callback clears m_drain
    // before draining so the next turn can be scheduled.
    if (!m_queue.empty()) {
        if (!m_drain)
            m_drain = m_devices.scheduler().after(0, [this] {
                m_drain = 0;
                drain();
            });
        return;
    }
    // Once the queue is empty, a pending hang-up finally closes; otherwise a waiting prompt may be
    // shown.
    if (m_hungUp)
        closeAfterHangUp();
    else
        showPending();
}

// Text without a line end yet (a login prompt) is shown at once, unless it
// may be the start of a spot line, which waits for its end. Text after a
// shown prompt may start a spot line too (the line cutter ends the prompt
// there).
void TelnetSource::showPending()
{
    const QString fresh = m_lines.pending().mid(m_lines.shown());
    if (fresh.isEmpty())
        return;
    // A fresh "D" alone, or text starting with D that isSpotText accepts, waits for its line end;
    // text such as "login:" is shown at once.
    const bool maybeSpot = fresh.startsWith(QLatin1Char('D'), Qt::CaseInsensitive)
                           && (fresh.size() < 2 || isSpotText(fresh));
    if (maybeSpot)
        return;
    if (!host().listDxOnly()) {
        host().appendLog(fresh);
        host().trimLog();
    }
    // The text is marked shown even when List DX Only kept it out of the log, so the same text is
    // not offered again.
    m_lines.markShown();
}

void TelnetSource::onFailed(const Status &status)
{
    const int number = telnetErrorNumber(status);
    failWith(number ? telnetErrorText(number) : QStringLiteral("ERROR: ") + status.message());
}

// Lines still waiting for their turn are handled before the closing line,
// a slice per turn as while connected: a large backlog never holds the
// window. The source counts as open until they are all in.
void TelnetSource::onHangUp()
{
    if (!m_stream || m_hungUp)
        return;
    // m_hungUp keeps the source open while the queue drains; bytes that arrived with the close are
    // taken in first.
    m_hungUp = true;
    takeIn();
    // If a turn is already scheduled, that turn's drain finishes the queue and then closes.
    if (m_queue.empty())
        closeAfterHangUp();
    else if (!m_drain)
        drain();
}

void TelnetSource::closeAfterHangUp()
{
    // What the cluster sent last, even without a line end, is kept.
    QString rest = m_lines.pending().mid(m_lines.shown());
    // rest must be read before failWith, since close clears the line assembler; it is dropped
    // while List DX Only is on.
    QString text;
    if (!rest.isEmpty() && !host().listDxOnly())
        text = rest + QStringLiteral("\r\n");
    failWith(text + QStringLiteral("\r\n** Connection closed by the cluster **"));
}

void TelnetSource::failWith(const QString &text)
{
    // Closing first means isOpen is already false when the host handles the failure.
    close();
    host().sourceFailed(text);
}

} // namespace pal
