// The spot service with the Telnet source on a fake TCP stream and a fake
// scheduler: connecting, the receive rules, errors, hang-ups, the send line,
// the poll tick, the first showing and Done.

#include "spots/spot_board.h"
#include "spots/spot_service.h"
#include "spots/telnet_source.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QFile>
#include <QTest>

using namespace pal;
using namespace pal::test;

namespace {

// Stands in for the spot list and records each call shown. Prepending makes calls[0] the latest
// spot, so a whole arrival order can be compared in one QStringList.
struct RecordingDisplay : SpotListDisplay {
    QStringList calls; // newest first
    int redraws = 0;
    // Only the call is kept; frequency and comment are checked through the board's ring instead.
    void addSpotRow(const SpotRow &row) override { calls.prepend(row.call); }
    void DisplayBandMapLabels() override { ++redraws; }
    void PacketResize() override {}
};

// Counts each hook the service calls, so tests can check that Done saves and lays out once and
// that a refused connection beeps once. bandMap decides whether the idle tick has a band map to
// redraw.
struct Hooks : SpotServiceHooks {
    int savePrefs = 0, resizes = 0, redraws = 0, beeps = 0;
    bool bandMap = false;
    void SavePref() override { ++savePrefs; }
    void PacketResize() override { ++resizes; }
    void DisplayBandMapLabels() override { ++redraws; }
    bool bandMapShown() const override { return bandMap; }
    void beep() override { ++beeps; }
};

// Builds a cluster line in fixed columns: the frequency ends at column 24, the call starts at 26,
// the comment at 39 and the time at 70. For example, "DX de K1TTT:" has 12 characters and is
// padded to 17, so "14025.0" fills columns 17 to 23. leftJustified only pads, so a longer spotter
// pushes every later column to the right.
QString spotLine(const QString &spotter, const QString &kHz, const QString &call, const QString &comment = QString())
{
    QString line = QStringLiteral("DX de %1:").arg(spotter);
    line = line.leftJustified(24 - kHz.size(), QLatin1Char(' ')) + kHz;
    line = line.leftJustified(26, QLatin1Char(' ')) + call;
    line = line.leftJustified(39, QLatin1Char(' ')) + comment;
    return line.leftJustified(70, QLatin1Char(' ')) + QStringLiteral("1845Z");
}

// Wires a board, a service and a Telnet source over fake devices. Members are built in declaration
// order, so the board needs clock and display above it, and the service needs the board and tree.
struct Rig {
    TempTree tree;
    FakeClock clock;
    FakeDevices devices;
    RecordingDisplay display;
    Hooks hooks;
    // The board asks this callback for its display each time, so spots land in the
    // RecordingDisplay.
    SpotBoard board{clock, [this]() -> SpotListDisplay * { return &display; }, {}};
    // The service runs on the devices' scheduler clock, not the board's clock. Ticks, connect
    // timeouts and queued slices all advance through devices.clock.
    SpotService service{devices.clock, board, tree.work()};

    Rig()
    {
        // Hooks go in before any port opens so that no beep or redraw is missed.
        service.setHooks(&hooks);
        service.addSource(std::make_unique<TelnetSource>(service, devices));
        service.settings().SpotSource = QStringLiteral("Telnet");
        service.settings().telnetHost = QStringLiteral("127.0.0.1");
        service.settings().telnetPort = QStringLiteral("7300");
    }
    // Returns the stream made by the latest open, so after a reopen it refers to the new one. Call
    // it only after something has opened.
    FakeTcpStream &stream() { return *devices.tcpStreams.back(); }
    // Opens and accepts, so a test starts with an established connection and can send and receive
    // at once.
    void connect()
    {
        service.openPort();
        stream().accept();
    }
};

} // namespace

class TstSpotService : public QObject {
    Q_OBJECT
private slots:
    void refusedConnection();
    void errorTexts_data();
    void errorTexts();
    void sendBeforeAndAfterConnect();
    void spotsArriveOnceInOrder();
    void repeatedLinesFiltered();
    void listDxOnly();
    void promptWithoutLineEndShown();
    void spotAfterAPromptCounts_data();
    void spotAfterAPromptCounts();
    void negotiationRemoved();
    void clusterHangsUp();
    void portNotANumber();
    void connectTimeLimit();
    void enterWithNothingOpenOpensFirst();
    void logStaysBounded();
    void hangUpHandlesWaitingLinesFirst();
    void idleTickRedrawsBandMap();
    void firstShowingOpensSavedSource();
    void doneSavesAndLaysOut();
    void sourceChoiceClosesPort();
};

// While the connection is pending, the service is both listening and polling. A refusal appends
// the error text and "Port Closed", stops both, and beeps exactly once.
void TstSpotService::refusedConnection()
{
    Rig rig;
    rig.service.openPort();
    QVERIFY(rig.service.listening());
    QVERIFY(rig.service.polling());
    QCOMPARE(rig.stream().host, QStringLiteral("127.0.0.1"));
    QCOMPARE(rig.stream().port, quint16(7300));
    QCOMPARE(rig.service.receiveLog(), QStringLiteral("Attempting connection to: 127.0.0.1:7300\r\n\r\n"));
    // ConnectionRefused is reported with the "forcefully rejected" text rather than the status
    // message passed here.
    rig.stream().refuse(Status(StatusCode::ConnectionRefused, QStringLiteral("refused")));
    QCOMPARE(rig.service.receiveLog(), QStringLiteral("Attempting connection to: 127.0.0.1:7300\r\n\r\n"
                                                      "ERROR: Connection is forcefully rejected.\r\n\r\n** Port Closed **"));
    QVERIFY(!rig.service.listening());
    QVERIFY(!rig.service.polling());
    QCOMPARE(rig.hooks.beeps, 1);
}

// telnetErrorText maps error numbers to fixed texts. A number with no entry falls back to "Error
// number N", as 10039 shows.
void TstSpotService::errorTexts_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("10060 shares 10058's text") << 10060 << "ERROR: Socket has been shut down.";
    QTest::newRow("reset") << 10054 << "ERROR: The connection is reset by remote side.!";
    QTest::newRow("host not found") << 11001 << "ERROR: Authoritative answer: Host not found.";
    QTest::newRow("control error") << 7 << "ERROR: Out of memory.";
    QTest::newRow("outside the table") << 10039 << "Error number 10039";
}

void TstSpotService::errorTexts()
{
    QFETCH(int, number);
    QTEST(telnetErrorText(number), "text");
}

// Before the accept, sendLine writes nothing to the stream and logs a wait notice instead. After
// the accept, the same text goes out with CR LF appended.
void TstSpotService::sendBeforeAndAfterConnect()
{
    Rig rig;
    rig.service.openPort();
    rig.service.sendLine(QStringLiteral("K1ABC"));
    QVERIFY(rig.stream().written.isEmpty());
    QVERIFY(rig.service.receiveLog().endsWith(
        QStringLiteral("**  Connection not yet established.  Please wait a moment and try again.\r\n\r\n")));
    rig.stream().accept();
    rig.service.sendLine(QStringLiteral("K1ABC"));
    QCOMPARE(rig.stream().written, QByteArray("K1ABC\r\n"));
}

// Text is held until its CR LF arrives, so the 20-byte first half shows nothing. Two lines in one
// read are both handled.
void TstSpotService::spotsArriveOnceInOrder()
{
    Rig rig;
    rig.connect();
    const QByteArray a = spotLine("K1TTT", "14025.0", "JA1ABC").toLatin1() + "\r\n";
    const QByteArray b = spotLine("W3LPL", "7003.5", "DL1ABC").toLatin1() + "\r\n";
    const QByteArray c = spotLine("VE7CC", "50.1", "XE1ABC").toLatin1() + "\r\n";
    // The first line split across two reads, then two lines in one read.
    rig.stream().receive(a.left(20));
    QVERIFY(rig.display.calls.isEmpty());
    rig.stream().receive(a.mid(20));
    rig.stream().receive(b + c);
    // Newest first, matching the display's prepend.
    QCOMPARE(rig.display.calls, (QStringList{"XE1ABC", "DL1ABC", "JA1ABC"}));
    // The ring's last slot holds the newest spot, and frequencies are stored in MHz: 50.1 kHz
    // becomes 0.0501.
    QCOMPARE(rig.board.ring()[49].SpotFreq, 0.0501f);
    QCOMPARE(rig.board.ring()[48].SpotFreq, 7.0035f);
    QVERIFY(rig.service.receiveLog().contains(QString::fromLatin1(a)));
    QVERIFY(rig.service.receiveLog().endsWith(QString::fromLatin1(c)));
    QCOMPARE(rig.service.labelUpdateTimeCounter(), 0.0f);
}

// An identical line seen again soon after is dropped from both the display and the log.
void TstSpotService::repeatedLinesFiltered()
{
    Rig rig;
    rig.connect();
    const QByteArray a = spotLine("K1TTT", "14025.0", "JA1ABC").toLatin1() + "\r\n";
    rig.stream().receive(a + a);
    QCOMPARE(rig.display.calls.size(), 1);
    QCOMPARE(rig.service.receiveLog().count(QStringLiteral("JA1ABC")), 1);
    // Once 800 characters of other text have passed, the line counts again.
    for (int i = 0; i < 12; ++i)
        rig.stream().receive(QByteArray("WWV de W0MU <18>:   SFI=70, A=5, K=1 No Storms -> No Storms ") +
                             QByteArray::number(i) + "\r\n");
    rig.stream().receive(a);
    QCOMPARE(rig.display.calls.size(), 2);
}

// With DX only set, non-spot lines never reach the log, while spot lines are still logged and
// displayed.
void TstSpotService::listDxOnly()
{
    Rig rig;
    rig.connect();
    rig.service.setListDxOnly(true);
    const QString before = rig.service.receiveLog();
    rig.stream().receive("Hello K1ABC, this is the cluster\r\n");
    QCOMPARE(rig.service.receiveLog(), before);
    const QByteArray a = spotLine("K1TTT", "14025.0", "JA1ABC").toLatin1() + "\r\n";
    rig.stream().receive(a);
    QCOMPARE(rig.service.receiveLog(), before + QString::fromLatin1(a));
    QCOMPARE(rig.display.calls.size(), 1);
}

// A prompt without a line end is logged at once, since a login prompt may never be followed by CR
// LF.
void TstSpotService::promptWithoutLineEndShown()
{
    Rig rig;
    rig.connect();
    rig.stream().receive("Please enter your call: ");
    QVERIFY(rig.service.receiveLog().endsWith(QStringLiteral("Please enter your call: ")));
    rig.stream().receive("\r\nHello K1ABC\r\n");
    QVERIFY(rig.service.receiveLog().endsWith(QStringLiteral("Please enter your call: \r\nHello K1ABC\r\n")));
    // A partial line that may be a spot waits for its end.
    rig.stream().receive("DX de K1");
    QVERIFY(!rig.service.receiveLog().contains(QStringLiteral("DX de K1")));
}

// In the "all text" row, the log shows a CR LF inserted after the unfinished prompt before the
// spot. In DX only, the prompt is not logged at all.
void TstSpotService::spotAfterAPromptCounts_data()
{
    QTest::addColumn<bool>("dxOnly");
    QTest::addColumn<QString>("logged");
    const QString spot = spotLine("K1TTT", "14025.0", "JA1ABC") + QStringLiteral("\r\n");
    QTest::newRow("all text") << false << QStringLiteral("login: \r\n") + spot;
    QTest::newRow("DX only") << true << spot;
}

// A prompt left open does not stick to the next line: the spot after it is still parsed, giving
// JA1ABC at 14.025 MHz.
void TstSpotService::spotAfterAPromptCounts()
{
    QFETCH(bool, dxOnly);
    Rig rig;
    rig.connect();
    rig.service.setListDxOnly(dxOnly);
    const QString before = rig.service.receiveLog();
    rig.stream().receive("login: ");
    rig.stream().receive(spotLine("K1TTT", "14025.0", "JA1ABC").toLatin1() + "\r\n");
    QCOMPARE(rig.display.calls, QStringList{QStringLiteral("JA1ABC")});
    QCOMPARE(rig.board.ring()[49].SpotFreq, 14.025f);
    QTEST(rig.service.receiveLog().mid(before.size()), "logged");
}

// The six leading bytes are two Telnet IAC WILL sequences. They must be stripped so that no 0xFF
// byte reaches the log. The explicit length is 6 bytes plus the 7 of "login: ", which makes 13.
void TstSpotService::negotiationRemoved()
{
    Rig rig;
    rig.connect();
    rig.stream().receive(QByteArray("\xff\xfb\x01\xff\xfb\x03login: ", 13));
    QVERIFY(rig.service.receiveLog().endsWith(QStringLiteral("\r\n\r\nlogin: ")));
    QVERIFY(!rig.service.receiveLog().contains(QChar(0xff)));
}

// On hang-up, the pending unterminated text is flushed with a CR LF, then come the closing notice
// and "Port Closed". Both listening and polling stop.
void TstSpotService::clusterHangsUp()
{
    Rig rig;
    rig.connect();
    rig.stream().receive("73 de the cluster");
    rig.stream().hangUp();
    QVERIFY2(rig.service.receiveLog().endsWith(QStringLiteral("73 de the cluster\r\n** Connection closed by the cluster **"
                                                              "\r\n\r\n** Port Closed **")),
             qPrintable(rig.service.receiveLog()));
    QVERIFY(!rig.service.listening());
    QVERIFY(!rig.service.polling());
    // Runs any deferred deletions posted during the close before the port is reopened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The next Enter opens again.
    rig.service.sendLine(QStringLiteral("K1ABC"));
    QVERIFY(rig.service.listening());
    QCOMPARE(rig.devices.tcpStreams.size(), size_t(2));
}

// A port that does not parse as a number stops the open before any stream is made. The text is
// logged, and the service is left neither listening nor polling.
void TstSpotService::portNotANumber()
{
    Rig rig;
    rig.service.settings().telnetPort = QStringLiteral("73x");
    rig.service.openPort();
    QVERIFY(rig.devices.tcpStreams.empty());
    QVERIFY(rig.service.receiveLog().contains(QStringLiteral("\"73x\" is not a port number")));
    QVERIFY(!rig.service.listening());
    QVERIFY(!rig.service.polling());
}

// The connect attempt survives ConnectLimitMs - 1 ms and gives up exactly at the limit, logging
// the text for 10060.
void TstSpotService::connectTimeLimit()
{
    Rig rig;
    rig.service.openPort();
    rig.devices.clock.advance(TelnetSource::ConnectLimitMs - 1);
    QVERIFY(rig.service.listening());
    rig.devices.clock.advance(1);
    QVERIFY(!rig.service.listening());
    QVERIFY(rig.service.receiveLog().contains(telnetErrorText(10060)));
}

// Enter with no port open opens one first. The text is not sent, because the new connection is
// still pending.
void TstSpotService::enterWithNothingOpenOpensFirst()
{
    Rig rig;
    rig.service.sendLine(QStringLiteral("K1ABC"));
    QVERIFY(rig.service.listening());
    QCOMPARE(rig.devices.tcpStreams.size(), size_t(1));
    QVERIFY(rig.service.receiveLog().startsWith(QStringLiteral("Attempting connection to: ")));
    QVERIFY(rig.service.receiveLog().contains(QStringLiteral("Connection not yet established")));
}

// 600 spot lines arrive in one read, and only LinesPerTurn of them are handled during the receive.
void TstSpotService::logStaysBounded()
{
    Rig rig;
    rig.connect();
    QByteArray burst;
    for (int i = 0; i < 600; ++i)
        burst += spotLine(QStringLiteral("K%1AA").arg(i), QString::number(14000 + i) + ".0",
                          QStringLiteral("JA%1A").arg(i))
                     .toLatin1() +
                 "\r\n";
    rig.stream().receive(burst);
    // A flood is handled a share at a time, between the window's events.
    QCOMPARE(rig.display.calls.size(), TelnetSource::LinesPerTurn);
    // Advancing by zero runs every queued slice without moving time, so the rest of the 600 are
    // processed.
    rig.devices.clock.advance(0);
    QCOMPARE(rig.display.calls.size(), 600);
    // The log is capped at 10000 characters even after a flood.
    QVERIFY(rig.service.receiveLog().size() <= 10000);
    // The ring keeps the last 50 spots: JA550A to JA599A, with the newest in slot 49.
    QCOMPARE(rig.board.ring()[49].SpotCall, QStringLiteral("JA599A"));
    QCOMPARE(rig.board.ring()[0].SpotCall, QStringLiteral("JA550A"));
}

// The burst is five full slices plus 37 lines, then unterminated words, followed by a hang-up
// while most of it is still queued.
void TstSpotService::hangUpHandlesWaitingLinesFirst()
{
    Rig rig;
    rig.connect();
    const int total = TelnetSource::LinesPerTurn * 5 + 37;
    QByteArray burst;
    for (int i = 0; i < total; ++i)
        burst += spotLine(QStringLiteral("K1AA"), QString::number(14000 + i), QStringLiteral("JA%1A").arg(i)).toLatin1() +
                 "\r\n";
    burst += "73 de the cluster";
    rig.stream().receive(burst);
    QCOMPARE(rig.display.calls.size(), TelnetSource::LinesPerTurn);
    // The backlog left at the hang-up goes on a slice per turn, as while
    // connected, so that the window's own events get their turns.
    rig.stream().hangUp();
    // The hang-up itself handles at most one more slice, leaving at least 3 × LinesPerTurn + 37
    // lines.
    QVERIFY(rig.display.calls.size() <= 2 * TelnetSource::LinesPerTurn);
    int turns = 0;
    // turn() runs one scheduler turn and returns a positive value while work ran. Each pass
    // records the count before the next turn.
    for (qsizetype before = rig.display.calls.size(); rig.devices.clock.turn() > 0; before = rig.display.calls.size()) {
        ++turns;
        QVERIFY(rig.display.calls.size() - before <= TelnetSource::LinesPerTurn);
        // Closed only once all of it is in.
        QCOMPARE(rig.service.listening(), rig.display.calls.size() < total);
    }
    QVERIFY(turns >= 5);
    QCOMPARE(rig.display.calls.size(), total);
    // The front of the list is the newest call, so it must be the last line sent, numbered total -
    // 1.
    QCOMPARE(rig.display.calls.front(), QStringLiteral("JA%1A").arg(total - 1));
    // The last words, then the closing lines.
    const QString &log = rig.service.receiveLog();
    QVERIFY(log.mid(log.lastIndexOf(QStringLiteral("JA%1A").arg(total - 1))).contains(QStringLiteral("73 de the cluster\r\n")));
    QVERIFY2(log.endsWith(QStringLiteral("** Connection closed by the cluster **\r\n\r\n** Port Closed **")),
             qPrintable(log.right(200)));
    QVERIFY(!rig.service.listening());
    // After the close, no timer or slice is left on the scheduler.
    QCOMPARE(rig.devices.clock.pending(), 0);
}

// The counter goes up by one per tick and wraps to 0 on the 361st tick. Only a wrap with the band
// map shown calls the redraw hook.
void TstSpotService::idleTickRedrawsBandMap()
{
    Rig rig;
    rig.connect();
    rig.devices.clock.advance(360 * SpotService::TickMs);
    QCOMPARE(rig.service.labelUpdateTimeCounter(), 360.0f);
    rig.devices.clock.advance(SpotService::TickMs);
    QCOMPARE(rig.service.labelUpdateTimeCounter(), 0.0f);
    QCOMPARE(rig.hooks.redraws, 0); // the spot list is the display
    rig.hooks.bandMap = true;
    // A second full cycle of 361 ticks, now with the band map shown, gives exactly one redraw.
    rig.devices.clock.advance(361 * SpotService::TickMs);
    QCOMPARE(rig.hooks.redraws, 1);
}

// The saved file is the only source of the host here, because the live settings are reset to
// defaults before loading.
void TstSpotService::firstShowingOpensSavedSource()
{
    Rig rig;
    SpotSourceSettings saved;
    saved.SpotSource = QStringLiteral("Telnet");
    saved.SpotPort = 1;
    saved.telnetHost = QStringLiteral("dx.example.net");
    saved.telnetPort = QStringLiteral("8000");
    QVERIFY(SaveSpotSettings(rig.tree.work(), saved));
    rig.service.settings() = SpotSourceSettings();
    QVERIFY(rig.devices.tcpStreams.empty());
    rig.service.loadOnce();
    QCOMPARE(rig.devices.tcpStreams.size(), size_t(1));
    QCOMPARE(rig.stream().host, QStringLiteral("dx.example.net"));
    QCOMPARE(rig.stream().port, quint16(8000));
    // A second loadOnce does nothing: there is still one stream.
    rig.service.loadOnce();
    QCOMPARE(rig.devices.tcpStreams.size(), size_t(1));

    // A file written without a TNC open holds port 0: the Telnet source still
    // opens at the next start; a TNC with port 0 stays closed.
    Rig telnet;
    // SpotPort 0 still lets Telnet open. The same file naming TNC leaves the service closed.
    saved.SpotPort = 0;
    QVERIFY(SaveSpotSettings(telnet.tree.work(), saved));
    telnet.service.loadOnce();
    QCOMPARE(telnet.devices.tcpStreams.size(), size_t(1));
    Rig tnc;
    saved.SpotSource = QStringLiteral("TNC");
    QVERIFY(SaveSpotSettings(tnc.tree.work(), saved));
    tnc.service.loadOnce();
    QVERIFY(!tnc.service.listening());
}

// Done writes PackSpot.txt and calls SavePref and PacketResize once each, without reopening the
// open connection.
void TstSpotService::doneSavesAndLaysOut()
{
    Rig rig;
    rig.connect();
    QVERIFY(rig.service.done());
    QCOMPARE(rig.devices.tcpStreams.size(), size_t(1)); // not reopened
    QCOMPARE(rig.hooks.savePrefs, 1);
    QCOMPARE(rig.hooks.resizes, 1);
    QFile f(rig.tree.work() + QStringLiteral("/PackSpot.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // This is the tail of the file: source, three numeric fields, the list option, the empty
    // command character, the Telnet port and the host.
    QVERIFY(f.readAll().endsWith("\"Telnet\"\r\n0\r\n0\r\n0\r\n#FALSE#\r\n\"\"\r\n\"7300\"\r\n\"127.0.0.1\"\r\n"));
}

// Choosing TNC closes the open Telnet port and clears DX only. It loads the TNC presets of 9600
// baud, handshaking 3 and command character 03.
void TstSpotService::sourceChoiceClosesPort()
{
    Rig rig;
    rig.connect();
    rig.service.setListDxOnly(true);
    rig.service.chooseSource(QStringLiteral("TNC"));
    QVERIFY(!rig.service.listening());
    QVERIFY(rig.service.receiveLog().endsWith(QStringLiteral("\r\n\r\n** Port Closed **")));
    QVERIFY(!rig.service.listDxOnly());
    QCOMPARE(rig.service.settings().serial.baud, QStringLiteral("9600"));
    QCOMPARE(rig.service.settings().serial.handshaking, 3);
    QCOMPARE(rig.service.settings().hexChar, QStringLiteral("03"));
}

QTEST_GUILESS_MAIN(TstSpotService)
#include "tst_spot_service.moc"
