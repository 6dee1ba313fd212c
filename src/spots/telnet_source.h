#pragma once
// The Telnet cluster source: a TCP connection to the cluster's host and
// port. The received stream is cut into lines (a line split across reads is
// joined, several lines in one read all count) and each line goes through
// the common receive rules; a prompt without a line end is shown at once.

#include "platform/devices.h"
#include "platform/status.h"
#include "spots/cluster_line.h"
#include "spots/spot_source.h"

#include <deque>
#include <memory>

namespace pal {

// The receive-log text of a socket error number (the numbers of the
// classic sockets interface); "Error number N" for any other number.
QString telnetErrorText(int number);
// The error number of a failure of the TCP stream; 0 when it has none.
int telnetErrorNumber(const Status &status);

class TelnetSource : public SpotSource {
    Q_OBJECT
public:
    static constexpr int ConnectLimitMs = 30000;
    // Lines handled in one go; more wait for the next turn of the event
    // loop, so a flood of text never holds the window.
    static constexpr int LinesPerTurn = 200;

    TelnetSource(SpotSourceHost &host, Devices &devices, QObject *parent = nullptr);
    ~TelnetSource() override;

    QString name() const override { return QStringLiteral("Telnet"); }
    void open(SpotSourceSettings &settings) override;
    void close() override;
    bool isOpen() const override;
    bool connected() const;
    void send(const QString &text) override;

private:
    void onData();
    void takeIn();
    void drain();
    void onFailed(const Status &status);
    void onHangUp();
    void closeAfterHangUp();
    void showPending();
    void failWith(const QString &text);

    Devices &m_devices;
    std::unique_ptr<TcpStream> m_stream;
    TelnetFilter m_telnet;
    LineAssembler m_lines; // knows how much of its pending line the log shows
    struct Queued {
        QString line;
        qsizetype shown = 0; // characters already in the log (a prompt)
    };
    std::deque<Queued> m_queue;
    Scheduler::TimerId m_drain = 0;
    bool m_hungUp = false; // the far end has closed; the queue still drains
    Scheduler::TimerId m_connectLimit = 0;
};

} // namespace pal
