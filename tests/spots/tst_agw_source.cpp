/*
 * Tests AgwSource as a spot source inside the spot service. Opening the port connects to the
 * engine and registers the own call. Monitored and connected-mode frames become log text and spots
 * when the service ticks. The send line drives connect, data and disconnect requests. AgwFixture
 * extends SpotFixture with the source, the own call it reports and a count of help windows shown,
 * while fake devices record each TCP stream the source opens.
 */
#include "spot_fixture.h"
#include "spots/agw_source.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// A spot line in the cluster's fixed columns; its call W1AW and 14025.0 kHz are what the display
// checks expect.
const QString SpotLine = QStringLiteral("DX de K1ABC:     14025.0  W1AW         cq test                   1200Z");

AgwFrame frame(char kind, const QString &from, const QByteArray &data, const QString &to = {})
{
    AgwFrame f;
    f.kind = kind;
    f.callFrom = from;
    f.callTo = to;
    f.data = data;
    return f;
}

// Builds a monitored 'U' frame: a header line naming sender, destination, text length and time,
// then the text, a CR and a trailing NUL. Each chained arg() fills the lowest-numbered marker
// left, so from fills %1, the size %2 and to %3. Len counts the text without its CR, so "hello
// all" gives Len=9.
QByteArray monitored(const QString &from, const QString &text, const QString &to = QStringLiteral("CQ"))
{
    return agw::encode(frame('U', from,
                             (QStringLiteral(" 1:Fm %1 To %3 <UI pid=F0 Len=%2 >[12:00:00]\r").arg(from).arg(text.size()).arg(to) +
                              text + QLatin1Char('\r'))
                                     .toLatin1() +
                                 '\0'));
}

struct AgwFixture : SpotFixture {
    // Read through the lambda each time the source asks, so a test may change it before
    // openPort().
    QString ownCall = QStringLiteral("K9XYZ");
    AgwSource *agw = nullptr;

    AgwFixture()
    {
        auto source = std::make_unique<AgwSource>(
            service, devices, dialogs, [this] { return ownCall; }, [] { return AgwEngineAddress(); },
            [this] { ++windowShown; });
        // The raw pointer is taken before the service takes ownership and stays valid while the
        // service holds the source.
        agw = source.get();
        service.addSource(std::move(source));
        // Selects this source in the service settings so that openPort() goes through it.
        service.settings().SpotSource = QStringLiteral("AGW Packet Engine");
    }
    // The newest stream the fake devices handed out; only usable once openPort() has made one.
    FakeTcpStream *tcp() { return devices.tcpStreams.back(); }
    void openAndRegister()
    {
        service.openPort();
        tcp()->accept();
        tcp()->receive(agw::encode(frame('X', ownCall, QByteArray(1, '\1'))));
        // Cleared so sent() reports only the requests made after registration.
        tcp()->written.clear();
    }
    QList<AgwFrame> sent()
    {
        agw::Decoder d;
        const auto frames = d.feed(tcp()->written);
        // Clearing makes each call return only what was written since the previous one.
        tcp()->written.clear();
        return frames;
    }
};

} // namespace

class TestAgwSource : public QObject {
    Q_OBJECT
private slots:
    void registrationOpensTheSource()
    {
        AgwFixture f;
        f.service.openPort();
        QCOMPARE(f.tcp()->host, QStringLiteral("127.0.0.1"));
        QCOMPARE(f.tcp()->port, quint16(8000));
        QVERIFY(f.service.listening());
        // Listening is claimed as soon as the attempt starts; polling waits for the engine's
        // accepting answer.
        QVERIFY(!f.service.polling());
        f.tcp()->accept();
        f.tcp()->receive(agw::encode(frame('X', f.ownCall, QByteArray(1, '\1'))));
        QVERIFY(f.service.polling());
        QCOMPARE(f.log(), QStringLiteral("** Attempting to Open Port **\r\n\r\n") + AgwSource::Registered);
    }

    void anEmptyOwnCallStopsAtTheBox()
    {
        AgwFixture f;
        // Only blanks, so the call counts as empty and no connection is attempted.
        f.ownCall = QStringLiteral("   ");
        f.service.openPort();
        QCOMPARE(f.dialogs.titles(), QStringList{AgwSource::CallRequiredTitle});
        QCOMPARE(f.hooks.beeps, 1);
        QVERIFY(f.devices.tcpStreams.empty()); // no connection is tried
        // Nothing is open, so the Listening indicator does not claim it.
        QVERIFY(!f.service.listening());
        QVERIFY(!f.service.polling());
    }

    void aRefusedRegistrationShowsHelpAndClosesTheEngineConnection_data()
    {
        QTest::addColumn<bool>("engineRuns");
        QTest::newRow("engine not running") << false;
        QTest::newRow("engine refuses") << true;
    }
    void aRefusedRegistrationShowsHelpAndClosesTheEngineConnection()
    {
        QFETCH(bool, engineRuns);
        AgwFixture f;
        f.service.openPort();
        if (engineRuns) {
            f.tcp()->accept();
            f.tcp()->receive(agw::encode(frame('X', f.ownCall, QByteArray(1, '\0'))));
        } else {
            f.tcp()->refuse(Status(StatusCode::ConnectionRefused, QStringLiteral("refused")));
        }
        // A refused connection and a refused call end in the same help box, log text and window,
        // and neither writes "Port Closed".
        QCOMPARE(f.dialogs.titles(), QStringList{AgwSource::UnableTitle});
        QCOMPARE(f.dialogs.shown.back().text, AgwSource::unableBoxText());
        QVERIFY(f.log().endsWith(AgwSource::unableLogText()));
        QVERIFY(!f.log().contains(QLatin1String("Port Closed")));
        QVERIFY(!f.service.listening());
        QVERIFY(!f.service.polling());
        QCOMPARE(f.windowShown, 1);
        QVERIFY(!f.tcp()->open);
        QVERIFY(!f.agw->isOpen());
    }

    void monitoredSpotsAreLoggedHandedOnAndFilteredForRepeats()
    {
        AgwFixture f;
        f.openAndRegister();
        f.tcp()->receive(monitored(QStringLiteral("K1ABC"), SpotLine));
        QVERIFY(f.display.rows.isEmpty()); // frames wait for the tick
        f.ticks(1);
        QCOMPARE(f.display.calls(), QStringList{"W1AW"});
        // The 14025.0 kHz of the spot line is shown in MHz as "14.025".
        QCOMPARE(f.display.rows[0].frequency, QStringLiteral("14.025"));
        // The header line is dropped; the spot line stands in the log.
        QVERIFY(f.log().endsWith(SpotLine + QStringLiteral("\r\n")));
        QVERIFY(!f.log().contains(QLatin1String("Fm K1ABC")));
        // Heard again shortly after: a repeat, ignored.
        f.tcp()->receive(monitored(QStringLiteral("K1ABC"), SpotLine));
        f.ticks(1);
        QCOMPARE(f.display.rows.size(), 1);
    }

    void everyFrameThatArrivedIsHandledOnOneTick()
    {
        AgwFixture f;
        f.openAndRegister();
        QByteArray in;
        for (int i = 0; i < 25; ++i)
            in += monitored(QStringLiteral("K1ABC"),
                            QStringLiteral("DX de K1ABC:     %1.0  W%2AW         cq").arg(14001 + i).arg(i));
        f.tcp()->receive(in);
        f.ticks(1);
        QCOMPARE(f.display.rows.size(), 25);
        // All 25 frames were handled on that one tick, leaving none queued in the link.
        QCOMPARE(f.agw->link()->waiting(), 0);
    }

    void monitoredChatterIsShownWithItsHeaderWhileDxOnlyIsOff()
    {
        AgwFixture f;
        f.openAndRegister();
        f.tcp()->receive(monitored(QStringLiteral("N0CALL"), QStringLiteral("hello all")));
        f.ticks(1);
        // Chatter is logged as the frame kind, the sender call and the data, with each CR turned
        // into CR LF.
        QVERIFY(f.log().endsWith(
            QStringLiteral("UN0CALL  1:Fm N0CALL To CQ <UI pid=F0 Len=9 >[12:00:00]\r\nhello all\r\n")));
        // A frame whose header holds "DX " counts as spot traffic, not chatter.
        f.tcp()->receive(monitored(QStringLiteral("N0CALL"), QStringLiteral("not a spot"), QStringLiteral("DX")));
        f.ticks(1);
        // Being neither chatter nor a valid spot, the "DX" frame leaves no text in the log.
        QVERIFY(!f.log().contains(QLatin1String("not a spot")));
        const QString before = f.log();
        // With DX-only on, chatter is no longer logged.
        f.service.setListDxOnly(true);
        f.tcp()->receive(monitored(QStringLiteral("N0CALL"), QStringLiteral("more chatter")));
        f.ticks(1);
        QCOMPARE(f.log(), before);
    }

    void aConnectionOpenedAndClosedFromTheSendLine()
    {
        AgwFixture f;
        f.openAndRegister();
        QSignalSpy caption(f.agw, &AgwSource::captionChanged);
        // A lower-case command letter and extra blanks still give a connect request to the
        // upper-cased call.
        f.service.sendLine(QStringLiteral(":c  gb7dxc"));
        auto out = f.sent();
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].kind, 'C');
        QCOMPARE(out[0].callFrom, QStringLiteral("K9XYZ"));
        QCOMPARE(out[0].callTo, QStringLiteral("GB7DXC"));
        QVERIFY(f.agw->connectedCall().isEmpty()); // only the engine's answer counts

        // The engine reports the link; its frame names us first.
        f.tcp()->receive(agw::encode(frame('C', QStringLiteral("K9XYZ"), "*** CONNECTED To Station GB7DXC\r\0",
                                           QStringLiteral("GB7DXC"))));
        f.ticks(1);
        // The connected call is set from the engine's frame; the closePort test shows a frame
        // naming the node as sender with no destination is taken too.
        QCOMPARE(f.agw->connectedCall(), QStringLiteral("GB7DXC"));
        QVERIFY(f.log().endsWith(QStringLiteral("** Connected to GB7DXC **")));
        QCOMPARE(f.agw->caption(), QStringLiteral("DX Spotting Setup - Connected to GB7DXC"));
        // captionChanged fires exactly once for the new caption.
        QCOMPARE(caption.count(), 1);

        f.service.sendLine(QStringLiteral("sh/dx"));
        out = f.sent();
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].kind, 'D');
        // Typed text goes out as a 'D' frame to the connected node with a CR added.
        QCOMPARE(out[0].data, QByteArray("sh/dx\r"));

        // The node's text is logged; another station's chatter is not, its
        // spots are.
        f.tcp()->receive(agw::encode(frame('D', QStringLiteral("GB7DXC"), "Hello from the node\r")));
        f.tcp()->receive(monitored(QStringLiteral("N0CALL"), QStringLiteral("chatter")));
        // A 'U' frame holding only the spot line, with no monitor header, still yields a spot.
        f.tcp()->receive(agw::encode(frame('U', QStringLiteral("K1ABC"), (SpotLine + QLatin1Char('\r')).toLatin1())));
        f.ticks(1);
        QVERIFY(f.log().contains(QLatin1String("Hello from the node\r\n")));
        QVERIFY(!f.log().contains(QLatin1String("chatter")));
        QCOMPARE(f.display.calls(), QStringList{"W1AW"});

        f.service.sendLine(QStringLiteral(":D"));
        out = f.sent();
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].kind, 'd');
        // ":D" disconnects from the call the link holds without it being typed.
        QCOMPARE(out[0].callTo, QStringLiteral("GB7DXC"));

        f.tcp()->receive(agw::encode(frame('d', QStringLiteral("GB7DXC"), "*** DISCONNECTED From Station GB7DXC\r\0")));
        const int beeps = f.hooks.beeps;
        f.ticks(1);
        // The engine's disconnect is signalled with two beeps.
        QCOMPARE(f.hooks.beeps, beeps + 2);
        QVERIFY(f.log().endsWith(QStringLiteral("\r\n** Disconnected from GB7DXC **\r\n")));
        QCOMPARE(f.agw->caption(), QStringLiteral("DX Spotting Setup"));
        QVERIFY(f.agw->connectedCall().isEmpty());
        f.service.sendLine(QStringLiteral(":D"));
        // With no link left, ":D" sends nothing.
        QVERIFY(f.sent().isEmpty());
    }

    void commandsAndTextWithoutALink_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<bool>("noted");
        // ":C" with no call, or only blanks, asks for a call in a box; ":X" and a colon followed
        // by a blank do nothing visible; plain text adds NotConnected to the log.
        QTest::newRow(":C alone") << ":C" << QStringList{AgwSource::ConnectCallTitle} << false;
        QTest::newRow(":C blanks") << ":C   " << QStringList{AgwSource::ConnectCallTitle} << false;
        QTest::newRow(":X") << ":X" << QStringList{} << false;
        QTest::newRow(": C is no command") << ": C W1AW" << QStringList{} << false;
        QTest::newRow("text") << "hello" << QStringList{} << true;
    }
    void commandsAndTextWithoutALink()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, boxes);
        QFETCH(bool, noted);
        AgwFixture f;
        f.openAndRegister();
        const QString before = f.log();
        f.service.sendLine(typed);
        // Without a link, no row sends anything to the engine.
        QVERIFY(f.sent().isEmpty());
        QCOMPARE(f.dialogs.titles(), boxes);
        QCOMPARE(f.log(), noted ? before + AgwSource::NotConnected : before);
    }

    void closePortEndsALinkAndTheEngineConnection()
    {
        AgwFixture f;
        f.openAndRegister();
        f.tcp()->receive(agw::encode(frame('C', QStringLiteral("GB7DXC"), "*** CONNECTED With Station GB7DXC\r")));
        f.ticks(1);
        f.service.closePort();
        // Closing while linked sends exactly one disconnect frame before the engine connection
        // closes.
        const auto out = f.sent();
        QCOMPARE(out.size(), 1);
        QCOMPARE(out[0].kind, 'd');
        QVERIFY(!f.tcp()->open);
        QCOMPARE(f.agw->caption(), QStringLiteral("DX Spotting Setup"));
        QVERIFY(f.agw->connectedCall().isEmpty());
        QVERIFY(f.log().endsWith(QLatin1String("** Port Closed **")));
    }

    void anEngineThatGoesAwayClosesThePort()
    {
        AgwFixture f;
        f.openAndRegister();
        f.tcp()->hangUp();
        QVERIFY(!f.service.listening());
        QVERIFY(!f.service.polling());
        QVERIFY(f.log().contains(QLatin1String("** Connection to the AGW Packet Engine lost")));
    }

    void lineEnds_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("CR") << "a\rb" << "a\r\nb";
        QTest::newRow("LF") << "a\nb" << "a\r\nb";
        // Each CR and each LF becomes a CR LF on its own, so "a\r\nb" gets two line ends.
        QTest::newRow("CR LF doubles") << "a\r\nb" << "a\r\n\r\nb";
    }
    void lineEnds()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(agwLineEnds(in), out);
    }

    void engineAddressIsASettingOfOurs()
    {
        TempTree tree;
        Registry registry(tree.root);
        // With an empty registry the port falls back to 8000.
        QCOMPARE(AgwEngineAddress::load(registry).port, quint16(8000));
        AgwEngineAddress a;
        a.host = QStringLiteral("localhost");
        a.port = 8010;
        // save() reports success, and loading afterwards gives back both host and port.
        QVERIFY(a.save(registry));
        QCOMPARE(AgwEngineAddress::load(registry).host, QStringLiteral("localhost"));
        QCOMPARE(AgwEngineAddress::load(registry).port, quint16(8010));
    }
};

QTEST_GUILESS_MAIN(TestAgwSource)
#include "tst_agw_source.moc"
