// The WinKeyer layer against a keyer of our own: the bytes of each command,
// the open handshake, pacing by echo and status bytes, Stop, Close, and a
// keyer that stops answering. Time is moved on, never waited for.

#include "keying/cw_engine.h"
#include "keying/winkey_setup.h"
#include "keying/winkeyer.h"
#include "keying/winkeyer_protocol.h"
#include "support/fake_winkeyer.h"
#include "support/fakes.h"
#include "support/recording_key_line.h"
#include "support/warning_log.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {
// Lets expected command bytes be written as hex digits.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// A WinKeyer window's logic on a fake keyer behind port 5.
struct Rig {
    TempTree tree;
    // Holds the fake clock that advance moves, each serial port the keyer opens, and the open
    // status, line status and setUp hook that a test sets before an open.
    WinKeyerDevices devices;
    Registry registry{tree.root + QStringLiteral("/reg")};
    PortMap ports{registry};
    FakeDialogs dialogs;
    KeyerSettings state;
    // Members are built in declaration order, so devices and ports already exist here, and keyer,
    // state and dialogs exist before setup takes them.
    WinKeyer keyer{devices, ports};
    // The settings file WK.txt is written under tree.root, as loadTakesTheCwSpeed reads back.
    WinKeySetup setup{keyer, state, dialogs, tree.root};
    // Counts calls to closeOtherPorts, which open makes before it takes the port.
    int closedOthers = 0;

    Rig()
    {
        // Maps port number 5 to the fake device, so WKComPort 5 opens it; port 0 maps to nothing.
        ports.setSerialDevice(5, QStringLiteral("/dev/fake-wk"));
        // The own call that the Test button sends after "VVV TEST DE ".
        setup.ownCall = [] { return QStringLiteral("KM7XYZ"); };
        setup.closeOtherPorts = [this] { ++closedOthers; };
        setup.WKComPort = 5;
        // The tests treat option 5 as the WinKey one; the "not WinKey" speed row uses 1.
        state.CwKeyingOption = 5;
    }
    // Ports let go by the keyer go before the scheduler they use.
    ~Rig() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Returns the newest port, or null before any open. Each open makes a new port, so a reopen is
    // seen here. wk() dereferences it unchecked, so call wk() only after an open.
    WinKeyerSerialPort *port() { return devices.keyerPorts.empty() ? nullptr : devices.keyerPorts.back(); }
    FakeWinKeyer &wk() { return port()->keyer; }
    // Everything the host sent, and what came after a mark.
    QByteArray sent() { return port() ? port()->written : QByteArray(); }
    // Moves the fake clock; timers that fall due fire inside this call.
    void advance(int ms) { devices.clock.advance(ms); }
    // Waits past the power-up delay plus 200 ms, enough for the echo test and host open to be
    // answered, then requires success.
    void openNow()
    {
        setup.open();
        advance(WinKeyer::PowerUpMs + 200);
        QCOMPARE(setup.openStatus, QStringLiteral("WK Success!"));
    }
};
// Stands in for the logging window. values feeds the message macros, for example $ becomes
// values.call. onCommit lets a test look at the port at the moment of the commit.
class Target : public KeyerTarget {
public:
    Snapshot values;
    int commits = 0;
    std::function<void()> onCommit;
    Snapshot keyerSnapshot() const override { return values; }
    void commitFromKeyer() override
    {
        ++commits;
        if (onCommit)
            onCommit();
    }
    void keyerEcho(const QString &) override {}
};

// The CW engine on the WinKey option, sending through the keyer.
struct EngineRig : Rig {
    FakeKeyingClock keyingClock;
    RecordingKeyLineFactory lines{[this] { return keyingClock.nowNs(); }};
    Target target;
    CwEngine engine{state, lines, ports, devices.clock, dialogs, std::make_unique<KeyingClockRef>(keyingClock)};
    EngineRig()
    {
        engine.setTarget(&target);
        engine.setWinKeyer(&setup);
        // Wires Stop to the engine, so stopping the keyer also empties the engine's CW buffer.
        setup.clearCwBuffer = [this] { engine.clearCwBuffer(); };
        // Here $ is the call, [ is AR and ! the commit marker, which the characters rows show is
        // never sent.
        state.cw.Messages[0] = QStringLiteral("tu $ 5nn [!");
        target.values.call = QStringLiteral("KM1ABC");
    }
    ~EngineRig() { keyingClock.release(); }
};
} // namespace

class TestWinKeyer : public QObject {
    Q_OBJECT
private slots:
    void commandBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("expected");
        // Each command is a prefix byte followed by its arguments. For example, speed 25 is 02 19
        // because 25 = 0x19, and lead-in 3 with tail 10 is 04 03 0a.
        QTest::newRow("host open") << wk::hostOpen() << hex("0002");
        QTest::newRow("host close") << wk::hostClose() << hex("0003");
        QTest::newRow("echo test") << wk::echoTest(0x55) << hex("000455");
        QTest::newRow("speed") << wk::speed(25) << hex("0219");
        QTest::newRow("weight") << wk::weight(50) << hex("0332");
        QTest::newRow("lead tail") << wk::pttLeadTail(3, 10) << hex("04030a");
        QTest::newRow("pin config") << wk::pinConfig(6) << hex("0906");
        QTest::newRow("clear buffer") << wk::clearBuffer() << hex("0a");
        QTest::newRow("backspace") << wk::backspace() << hex("08");
        // The mode byte always carries 0x04, the echo bit. Mode 0 gives 0x04 and mode 48 (0x30)
        // gives 0x30 | 0x04 = 0x34.
        QTest::newRow("mode iambic B keeps the echo on") << wk::setMode(0) << hex("0e04");
        QTest::newRow("mode bug") << wk::setMode(48) << hex("0e34");
        QTest::newRow("ratio") << wk::ditDahRatio(50) << hex("1732");
    }
    void commandBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, expected);
        QCOMPARE(bytes.toHex(), expected.toHex());
    }

    void characters_data()
    {
        QTest::addColumn<QString>("c");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<int>("echoes");
        QTest::newRow("letter") << "A" << QByteArray("A") << 1;
        QTest::newRow("lower case goes up") << "q" << QByteArray("Q") << 1;
        QTest::newRow("digit") << "7" << QByteArray("7") << 1;
        QTest::newRow("space") << " " << QByteArray(" ") << 1;
        QTest::newRow("slash") << "/" << QByteArray("/") << 1;
        // A prosign goes out as 1b followed by its two letters merged into one sign, and the keyer
        // echoes both letters, so it owes 2 echoes.
        QTest::newRow("AR") << "[" << hex("1b4152") << 2;
        QTest::newRow("SK") << "]" << hex("1b534b") << 2;
        QTest::newRow("KN") << ";" << hex("1b4b4e") << 2;
        QTest::newRow("CL") << "\\" << hex("1b434c") << 2;
        QTest::newRow("hyphen is BT") << "-" << hex("1b4254") << 2;
        QTest::newRow("BT") << "=" << hex("1b4254") << 2;
        // Characters with no Morse form here produce no bytes and are owed no echo.
        QTest::newRow("commit marker never sent") << "!" << QByteArray() << 0;
        QTest::newRow("no sign") << "$" << QByteArray() << 0;
        QTest::newRow("quote") << "\"" << QByteArray() << 0;
        QTest::newRow("control byte never sent") << QString(QChar(0x0A)) << QByteArray() << 0;
        QTest::newRow("accented letter") << QString(QChar(0xC9)) << QByteArray() << 0;
    }
    void characters()
    {
        QFETCH(QString, c);
        QFETCH(QByteArray, expected);
        QFETCH(int, echoes);
        QCOMPARE(wk::encodeChar(c[0]).toHex(), expected.toHex());
        QCOMPARE(wk::echoCount(c[0]), echoes);
    }

    void keyerBytes_data()
    {
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("value");
        // A byte with both top bits set is status, and its low bits are the value, so 0xC5 is 5.
        // With only the top bit set it is the speed pot, so 0x8A is 10. Anything else decodes as
        // an echo.
        QTest::newRow("idle status") << 0xC0 << int(wk::Input::Status) << 0;
        QTest::newRow("busy") << 0xC4 << int(wk::Input::Status) << 4;
        QTest::newRow("busy and xoff") << 0xC5 << int(wk::Input::Status) << 5;
        QTest::newRow("speed pot") << 0x8A << int(wk::Input::SpeedPotValue) << 10;
        QTest::newRow("echo") << int('K') << int(wk::Input::Echo) << int('K');
        // The version byte decodes as an echo; only the open handshake reads it as a version.
        QTest::newRow("version") << 23 << int(wk::Input::Echo) << 23;
    }
    void keyerBytes()
    {
        QFETCH(int, byte);
        QFETCH(int, kind);
        QFETCH(int, value);
        const wk::Input in = wk::decode(quint8(byte));
        QCOMPARE(int(in.kind), kind);
        QCOMPARE(int(in.value), value);
    }

    void statusTexts()
    {
        QCOMPARE(WinKeyer::statusText(0), QStringLiteral("WK Success!"));
        QCOMPARE(WinKeyer::statusText(-4), QStringLiteral("Com Open Failed"));
        QCOMPARE(WinKeyer::statusText(-8), QStringLiteral("WK Already Open"));
        QCOMPARE(WinKeyer::statusText(-9), QStringLiteral("WK Not Open"));
        // A code with no text gives an empty string.
        QVERIFY(WinKeyer::statusText(-7).isEmpty());
    }

    void openPushesTheSettings()
    {
        Rig r;
        r.setup.setText(WinKeySetup::Field::Wpm, QStringLiteral("22"));
        r.setup.setText(WinKeySetup::Field::LeadIn, QStringLiteral("3"));
        r.setup.setText(WinKeySetup::Field::Tail, QStringLiteral("10"));
        r.setup.WKPinConfig = 5;
        r.setup.WKKeyerMode = 16;
        QSignalSpy finished(&r.setup, &WinKeySetup::openFinished);
        r.setup.open();
        QCOMPARE(r.closedOthers, 1);
        QVERIFY(r.port());
        QCOMPARE(r.port()->settings.device, QStringLiteral("/dev/fake-wk"));
        // The keyer's port runs at 1200 baud, 8 data bits, no parity and 2 stop bits.
        QCOMPARE(r.port()->settings.baud, 1200);
        QCOMPARE(r.port()->settings.dataBits, 8);
        QCOMPARE(r.port()->settings.parity, 'N');
        QCOMPARE(r.port()->settings.stopBits, 2);
        QCOMPARE(r.setup.version(), 0); // the keyer has not answered yet
        // DTR and RTS up at once, to power a keyer that runs on them; the
        // echo test only once it has had time to start.
        QCOMPARE(r.port()->lineLog, QStringList({"DTR 0", "RTS 0", "DTR 1", "RTS 1"}));
        // Nothing is written until the power-up delay has passed; the echo test goes out at that
        // moment.
        r.advance(WinKeyer::PowerUpMs - 1);
        QVERIFY(r.sent().isEmpty());
        // After the delay, 100 ms is enough for the fake keyer to answer both the echo and the
        // host open.
        r.advance(1 + 100);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(r.setup.openStatus, QStringLiteral("WK Success!"));
        // 23 is the version the fake keyer reports by default.
        QCOMPARE(r.setup.versionText, QStringLiteral("Version # 23"));
        QCOMPARE(r.setup.version(), 23);
        QVERIFY(r.dialogs.shown.empty());
        // Echo test, host open, then WPM, weight, lead-in and tail, ratio,
        // pin configuration and mode, in that order.
        QCOMPARE(r.sent().toHex(), hex("000455" "0002" "0216" "0332" "04030a" "1732" "0905" "0e14").toHex());
        QCOMPARE(r.wk().wpm, 22);
        // Mode 16 is pushed as 16 | 4 = 0x14 because the echo bit is added.
        QCOMPARE(r.wk().mode, 0x14);
    }

    // Every failed open shows the box with the reason as its details, and
    // writes the reason to standard error once.
    void openFailures_data()
    {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("openRefusal"); // what the port's open says; empty: it opens
        QTest::addColumn<QString>("lineRefusal"); // what DTR and RTS say; empty: they switch
        QTest::addColumn<QString>("reason");
        const QString lock =
            "/dev/fake-wk is in use: its lock file /var/lock/LCK..fake-wk is held by jdoe, process 4242.";
        const QString eio = "/dev/fake-wk: the DTR line cannot be switched on (Input/output error).";
        // Port 0 maps to no device, so the open fails before any port is made.
        QTest::newRow("no port") << 0 << true << 0 << "Com Open Failed" << "" << ""
                                 << "No serial port is chosen for the WinKeyer.";
        QTest::newRow("port held by another program")
            << 5 << true << 0 << "Com Open Failed" << lock << "" << lock;
        // The port opens but DTR cannot be switched, which gives its own status text.
        QTest::newRow("lines refused") << 5 << true << 0 << "Set Com ST Failed" << "" << eio << eio;
        // the one-second wait for the echo begins once the keyer has started
        QTest::newRow("keyer silent") << 5 << false << WinKeyer::PowerUpMs + WinKeyer::EchoTimeoutMs
                                      << "No Echo Response" << "" << ""
                                      << "/dev/fake-wk: the keyer did not answer the echo test.";
    }
    void openFailures()
    {
        QFETCH(int, port);
        QFETCH(bool, answers);
        QFETCH(int, waitMs);
        QFETCH(QString, status);
        QFETCH(QString, openRefusal);
        QFETCH(QString, lineRefusal);
        QFETCH(QString, reason);
        Rig r;
        WarningLog warnings;
        r.devices.setUp = [answers](FakeWinKeyer &k) { k.answers = answers; };
        if (!openRefusal.isEmpty())
            r.devices.openStatus = Status(StatusCode::DeviceBusy, openRefusal);
        if (!lineRefusal.isEmpty())
            r.devices.lineStatus = Status(StatusCode::IoError, lineRefusal);
        r.setup.WKComPort = quint8(port);
        QSignalSpy finished(&r.setup, &WinKeySetup::openFinished);
        r.setup.open();
        // Rows with a zero wait must finish inside open(). The silent keyer must not finish one
        // millisecond before PowerUpMs + EchoTimeoutMs.
        r.advance(waitMs - 1);
        QCOMPARE(finished.count(), waitMs ? 0 : 1);
        r.advance(1);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(r.setup.openStatus, status);
        QCOMPARE(r.setup.version(), 0);
        // After a failure the version label is left bare.
        QCOMPARE(r.setup.versionText, QStringLiteral("Version #"));
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
        QCOMPARE(r.dialogs.shown[0].title, QStringLiteral("Unable to establish connection with Winkey."));
        QCOMPARE(r.dialogs.shown[0].text,
                 QStringLiteral("Unable to establish connection with WinKey on com port %1.  Please check to make "
                                "sure that you have specified the correct port and that the Winkey device is "
                                "properly connected.")
                     .arg(port));
        QCOMPARE(r.dialogs.shown[0].details, reason);
        QCOMPARE(warnings.take(), QStringList{"WinKeyer port: " + reason});
        // A port that was made must be closed again after any failure.
        if (r.port())
            QVERIFY(!r.port()->opened);
    }

    // A port refused because the program is ending is no fault of the
    // keyer or its port: no box, one line on standard error.
    void aPortRefusedAtTheEndIsNoFaultOfTheKeyer()
    {
        Rig r;
        const QString ending = QStringLiteral("The program is ending: /dev/fake-wk is not opened.");
        r.devices.openStatus = Status(StatusCode::Stopping, ending);
        r.setup.WKComPort = 5;
        WarningLog warnings;
        QSignalSpy finished(&r.setup, &WinKeySetup::openFinished);
        r.setup.open();
        // The refusal ends the open at once, inside open().
        QCOMPARE(finished.count(), 1);
        QCOMPARE(r.setup.version(), 0);
        QVERIFY(r.dialogs.shown.empty());
        QCOMPARE(warnings.take(), QStringList{"WinKeyer port: " + ending});
    }

    // The keyer's port fails while the keyer starts: the open fails with
    // the port's reason.
    void aPortLostWhileOpeningIsTold()
    {
        Rig r;
        r.setup.open();
        // The port fails before the power-up delay ends, so no echo test has gone out.
        r.port()->fail(Status(StatusCode::IoError, QStringLiteral("/dev/fake-wk: the device has gone.")));
        QCOMPARE(r.setup.openStatus, QStringLiteral("Com Open Failed"));
        QCOMPARE(r.dialogs.titles(), QStringList{"Unable to establish connection with Winkey."});
        QCOMPARE(r.dialogs.shown[0].details, QStringLiteral("/dev/fake-wk: the device has gone."));
    }

    void echoMismatch()
    {
        Rig r;
        r.devices.setUp = [](FakeWinKeyer &k) { k.answers = false; };
        r.setup.open();
        // What a keyer says while it starts is no answer to the echo test.
        r.port()->receive(QByteArray(1, char(0x54)));
        r.advance(WinKeyer::PowerUpMs);
        // The status still reads "Closed" while the open waits for the echo.
        QCOMPARE(r.setup.openStatus, QStringLiteral("Closed"));
        // The same byte after the echo test went out is taken as a wrong answer; the port is then
        // closed.
        r.port()->receive(QByteArray(1, char(0x54)));
        QCOMPARE(r.setup.openStatus, QStringLiteral("Echo Mismatch"));
        QCOMPARE(r.dialogs.shown.back().details,
                 QStringLiteral("/dev/fake-wk: the keyer's answer to the echo test was wrong."));
        QVERIFY(!r.port()->opened);
    }

    void keyerAnswersEchoButNotOpen()
    {
        Rig r;
        r.devices.setUp = [](FakeWinKeyer &k) { k.answers = false; };
        r.setup.open();
        r.advance(WinKeyer::PowerUpMs);
        // Answering the probe by hand makes the host open go out; the silent keyer then never
        // replies to it.
        r.port()->receive(QByteArray(1, char(WinKeyer::EchoProbe)));
        QCOMPARE(r.sent().right(2).toHex(), hex("0002").toHex());
        r.advance(WinKeyer::OpenTimeoutMs);
        QCOMPARE(r.setup.openStatus, QStringLiteral("No Open Response"));
        QCOMPARE(r.dialogs.shown.back().details, QStringLiteral("/dev/fake-wk: the keyer did not answer the host open."));
        QCOMPARE(r.setup.version(), 0);
    }

    void alreadyOpen()
    {
        Rig r;
        r.openNow();
        const QByteArray before = r.sent();
        // A dummy value proves that open() rewrites the status even when the keyer is already
        // open.
        r.setup.openStatus = QStringLiteral("x");
        r.setup.open();
        QCOMPARE(r.setup.openStatus, QStringLiteral("WK Already Open"));
        QCOMPARE(r.sent(), before); // no settings pushed
        QVERIFY(r.dialogs.shown.empty());
        QCOMPARE(r.setup.version(), 23);
    }

    void messageGoesOutPacedByEchoes()
    {
        Rig r;
        r.openNow();
        // Drops the handshake bytes so that only the message is compared.
        r.wk().received.clear();
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("cq test de km7xyz km7xyz [ !"));
        int most = 0;
        // Polls every 10 ms of fake time for up to 60 s, checking how far the host runs ahead of
        // the keyer.
        for (int t = 0; t < 60000 && done.isEmpty(); t += 10) {
            r.advance(10);
            most = std::max(most, r.wk().buffered());
            // A merged sign owes two echoes, which can take the count up to RoomLimit + 2.
            QVERIFY(r.keyer.wk_getstatus() <= WinKeyer::RoomLimit + 2);
        }
        QCOMPARE(done.count(), 1);
        QVERIFY(r.setup.pending().isEmpty());
        // Never more than a handful ahead of the keyer.
        QVERIFY2(most <= WinKeyer::RoomLimit + 1, qPrintable(QString::number(most)));
        // transmitDone comes when the last character is handed over, so the keyer is given time to
        // key it.
        r.advance(10000);
        // Lower case goes up, [ is keyed as <AR> after its space, and the commit marker ! is
        // dropped.
        QCOMPARE(r.wk().keyed, QStringLiteral("CQ TEST DE KM7XYZ KM7XYZ <AR> "));
        QCOMPARE(r.wk().received, QByteArray("CQ TEST DE KM7XYZ KM7XYZ ") + hex("1b4152") + " ");
        QCOMPARE(r.keyer.wk_getstatus(), 0);
    }

    void statusThresholds()
    {
        Rig r;
        // A closed keyer reports NotOpen, not a count.
        QCOMPARE(r.keyer.wk_getstatus(), int(WinKeyer::NotOpen));
        r.openNow();
        QCOMPARE(r.keyer.wk_getstatus(), 0);
        r.devices.setUp = nullptr;
        // Five characters in flight: no room; the echo of one makes room.
        for (QChar c : QStringLiteral("ABCDE"))
            r.keyer.wk_char(c);
        // Five characters are owed with no room; after one echo, at four, there is room again.
        QCOMPARE(r.keyer.wk_getstatus(), 5);
        QVERIFY(!r.keyer.hasRoom());
        r.advance(WinKeyerSerialPort::ByteMs);
        QVERIFY(r.keyer.hasRoom());
        // The keyer's XOFF holds the program off whatever the count.
        r.port()->receive(QByteArray(1, char(0xC5)));
        // XOFF reports above RoomLimit, so the host holds back whatever it owes.
        QVERIFY(r.keyer.wk_getstatus() > WinKeyer::RoomLimit);
        r.setup.stop();
        QCOMPARE(r.keyer.wk_getstatus(), 0);
    }

    void idleStatusSettlesTheCount()
    {
        // A keyer that echoes a merged sign once: its idle status says it
        // owes nothing more, so no stall is declared.
        Rig r;
        // A keyer at version 30 echoes a merged sign only once, which the idle status then
        // settles.
        r.devices.setUp = [](FakeWinKeyer &k) { k.version = 30; };
        r.openNow();
        r.wk().answers = false;
        QSignalSpy stalled(&r.keyer, &WinKeyer::stalled);
        r.keyer.wk_char(QLatin1Char('['));
        QCOMPARE(r.keyer.wk_getstatus(), 2);
        // Status c4 followed by the echo of A pays one of the two owed echoes.
        r.port()->receive(QByteArray::fromHex("c441"));
        QCOMPARE(r.keyer.wk_getstatus(), 1);
        // The idle status clears the echo still owed, so the stall timer finds nothing.
        r.port()->receive(QByteArray::fromHex("c0"));
        QCOMPARE(r.keyer.wk_getstatus(), 0);
        r.advance(r.keyer.stallLimitMs() + 10);
        QCOMPARE(stalled.count(), 0);
        // A speed pot byte is not an echo.
        r.keyer.wk_char(QLatin1Char('E'));
        // A speed pot byte leaves the count at one.
        r.port()->receive(QByteArray::fromHex("8a"));
        QCOMPARE(r.keyer.wk_getstatus(), 1);
    }

    void stopEndsTheSend()
    {
        Rig r;
        r.openNow();
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("CQ CQ CQ DE KM7XYZ KM7XYZ K"));
        r.advance(300);
        QVERIFY(done.isEmpty());
        const qsizetype mark = r.sent().size();
        r.setup.stop();
        QCOMPARE(done.count(), 1);
        QVERIFY(r.setup.pending().isEmpty());
        // Stop sends only the clear-buffer command; nothing later is keyed or written.
        QCOMPARE(r.sent().mid(mark).toHex(), hex("0a").toHex());
        QCOMPARE(r.wk().clears, 1);
        const QString keyed = r.wk().keyed;
        r.advance(20000);
        QCOMPARE(r.wk().keyed, keyed);
        QCOMPARE(r.sent().size(), mark + 1);
    }

    void stopWhileClosedTouchesNothing()
    {
        Rig r;
        int engineCleared = 0;
        r.setup.clearCwBuffer = [&engineCleared] { ++engineCleared; };
        r.setup.stop();
        // Stop still empties the engine's buffer, and with no keyer open it makes no port.
        QCOMPARE(engineCleared, 1);
        QVERIFY(!r.port());
    }

    void sendOpensAClosedKeyer()
    {
        Rig r;
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        // Sending on a closed keyer opens it first; the text waits for the handshake.
        r.setup.transmit(QStringLiteral("TU"));
        QVERIFY(done.isEmpty());
        r.advance(5000);
        QCOMPARE(done.count(), 1);
        QCOMPARE(r.setup.version(), 23);
        QCOMPARE(r.wk().keyed, QStringLiteral("TU"));
    }

    void sendOnAKeyerThatCannotOpenDropsTheText()
    {
        Rig r;
        r.setup.WKComPort = 0;
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("CQ"));
        // With no port, the open fails inside transmit, so the text is dropped and transmitDone
        // comes at once.
        QCOMPARE(done.count(), 1);
        QVERIFY(r.setup.pending().isEmpty());
        QVERIFY(!r.port());
        QCOMPARE(r.dialogs.shown.size(), size_t(1));
    }

    void stalledKeyerEndsTheSend()
    {
        Rig r;
        r.openNow();
        r.wk().answers = false;
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("CQ CQ CQ DE KM7XYZ"));
        WarningLog warnings;
        // The stall fires exactly at stallLimitMs after the last echo was owed, not a millisecond
        // before.
        r.advance(r.keyer.stallLimitMs() - 1);
        QVERIFY(done.isEmpty());
        QVERIFY(!r.setup.pending().isEmpty()); // held back while the keyer owes echoes
        QVERIFY(warnings.take().isEmpty());
        r.advance(1);
        QCOMPARE(done.count(), 1);
        // Standard error says so when it happens, naming the port and what
        // the keyer owed.
        const QStringList said = warnings.take();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said[0].startsWith(QStringLiteral("WinKeyer port: %1: the keyer did not echo ").arg(r.keyer.device())),
                 qPrintable(said[0]));
        QVERIFY(r.setup.pending().isEmpty());
        QCOMPARE(r.setup.openStatus, QStringLiteral("No Echo Response"));
        QCOMPARE(r.setup.version(), 0);
        // A stall closes the keyer, ending with host close 00 03.
        QVERIFY(r.sent().endsWith(hex("0003")));
    }

    void stopEndsAWaitForAStalledKeyer()
    {
        Rig r;
        r.openNow();
        r.wk().answers = false;
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("CQ CQ CQ DE KM7XYZ"));
        r.advance(500);
        r.setup.stop();
        QCOMPARE(done.count(), 1);
        // Stop cancels the stall wait, so it never fires and the keyer stays open.
        r.advance(r.keyer.stallLimitMs());
        QCOMPARE(done.count(), 1);
        QCOMPARE(r.setup.version(), 23); // a cleared keyer owes nothing
    }

    void testButtonSendsTheOwnCall()
    {
        Rig r;
        r.openNow();
        r.setup.test();
        r.advance(20000);
        QCOMPARE(r.wk().keyed, QStringLiteral("VVV TEST DE KM7XYZ"));

        // While a send runs, Test appends to it instead of starting another.
        r.wk().keyed.clear();
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("CQ CQ CQ CQ CQ CQ"));
        r.advance(100);
        r.setup.test();
        r.advance(30000);
        QCOMPARE(done.count(), 1);
        // Test appends its text directly after the running send, with no space between.
        QCOMPARE(r.wk().keyed, QStringLiteral("CQ CQ CQ CQ CQ CQVVV TEST DE KM7XYZ"));
    }

    void closeLeavesHostMode()
    {
        Rig r;
        r.openNow();
        WinKeyerSerialPort *p = r.port();
        r.setup.close();
        // Close sends host close 00 03 last.
        QCOMPARE(r.sent().right(2).toHex(), hex("0003").toHex());
        QVERIFY(!r.wk().hostOpen);
        QCOMPARE(r.setup.openStatus, QStringLiteral("Closed"));
        QCOMPARE(r.setup.versionText, QStringLiteral("Version #"));
        QCOMPARE(r.setup.version(), 0);
        QVERIFY(!p->opened);
        // The settings calls go nowhere while it is closed.
        r.keyer.wk_wpm(30);
        QCOMPARE(r.wk().wpm, r.setup.text(WinKeySetup::Field::Wpm).toInt());
        QCOMPARE(p->written.right(2).toHex(), hex("0003").toHex());
    }

    void closeDuringASendEndsIt()
    {
        Rig r;
        r.openNow();
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("CQ CQ CQ DE KM7XYZ"));
        r.advance(200);
        r.setup.close();
        QCOMPARE(done.count(), 1);
        QVERIFY(r.setup.pending().isEmpty());
        QVERIFY(!r.setup.transmitting());
    }

    void closeWhileOpeningLetsTheNextOpenGo()
    {
        Rig r;
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("TU"));
        // Closed before the power-up delay ends, the first open never completes, and a later send
        // opens a new port.
        r.setup.close(); // before the keyer answered
        QCOMPARE(done.count(), 1);
        r.advance(5000);
        QCOMPARE(r.setup.version(), 0);
        r.setup.transmit(QStringLiteral("TU"));
        r.advance(5000);
        QCOMPARE(r.setup.version(), 23);
        QCOMPARE(r.wk().keyed, QStringLiteral("TU"));
    }

    void portFailureClosesTheKeyer()
    {
        Rig r;
        r.openNow();
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.setup.transmit(QStringLiteral("CQ CQ CQ DE KM7XYZ"));
        r.port()->fail(Status(StatusCode::IoError, QStringLiteral("unplugged")));
        QCOMPARE(done.count(), 1);
        QCOMPARE(r.setup.version(), 0);
        QCOMPARE(r.setup.openStatus, QStringLiteral("Closed"));
    }

    void cwSpeedReachesAnOpenKeyer_data()
    {
        QTest::addColumn<QString>("speed");
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("sent");
        // Only whole numbers from 5 to 99 are sent, and only on option 5. -1 means nothing is
        // written.
        QTest::newRow("4") << "4" << 5 << -1;
        QTest::newRow("5") << "5" << 5 << 5;
        QTest::newRow("99") << "99" << 5 << 99;
        QTest::newRow("100") << "100" << 5 << -1;
        QTest::newRow("not WinKey") << "20" << 1 << -1;
        QTest::newRow("no number") << "2x" << 5 << -1;
    }
    void cwSpeedReachesAnOpenKeyer()
    {
        QFETCH(QString, speed);
        QFETCH(int, option);
        QFETCH(int, sent);
        Rig r;
        r.openNow();
        r.state.CwKeyingOption = quint8(option);
        const qsizetype mark = r.sent().size();
        r.setup.cwSpeedChanged(speed);
        // The comparison starts at the mark, so only the speed command counts.
        QCOMPARE(r.sent().mid(mark).toHex(), sent < 0 ? QByteArray() : wk::speed(quint8(sent)).toHex());
    }

    void engineMessagesGoThroughTheKeyer()
    {
        EngineRig r;
        // The commit comes before anything reaches the keyer.
        int bytesAtCommit = -1;
        r.target.onCommit = [&] { bytesAtCommit = int(r.sent().size()); };
        // 112 is F1, the first message. The engine opens the keyer itself, since no open came
        // before.
        r.engine.fKeyCw(112);
        QCOMPARE(r.target.commits, 1);
        // The commit runs before any byte reaches the port.
        QCOMPARE(bytesAtCommit, 0);
        QVERIFY(!r.engine.cwSending()); // the WinKey path keys no line
        r.advance(30000);
        QCOMPARE(r.setup.version(), 23);
        QCOMPARE(r.engine.wkVersion(), 23);
        QCOMPARE(r.wk().keyed, QStringLiteral("TU KM1ABC 5NN <AR>"));
        QVERIFY(!r.wk().received.contains('!'));
        // The WinKey path makes no keying line at all.
        QVERIFY(r.lines.made.empty());
    }

    void f1RepeatStartsOnceTheKeyerHasTheMessage()
    {
        EngineRig r;
        r.openNow();
        r.wk().keyed.clear();
        r.state.cw.Messages[0] = QStringLiteral("CQ CQ CQ DE KM7XYZ KM7XYZ");
        r.state.cw.RepeatSeconds = QStringLiteral("2");
        QSignalSpy done(&r.setup, &WinKeySetup::transmitDone);
        r.engine.fKeyCw(112);
        QVERIFY(r.engine.cwRepeatOn());
        r.advance(1000);
        // The repeat pause starts only after transmitDone, once the whole message is handed over.
        QVERIFY(!r.engine.repeatPending()); // still handing over
        for (int t = 0; t < 60000 && done.isEmpty(); t += 10)
            r.advance(10);
        QVERIFY(r.engine.repeatPending());
        r.advance(2000 + 30000);
        // The repeat follows 2 s later, directly after the first message, with no space between.
        QVERIFY(r.wk().keyed.startsWith(QStringLiteral("CQ CQ CQ DE KM7XYZ KM7XYZCQ CQ CQ")));
        r.engine.endCwRepeat();
    }

    void aNewMessageCutsTheOldOneOff()
    {
        EngineRig r;
        r.openNow();
        r.wk().keyed.clear();
        r.state.cw.Messages[1] = QStringLiteral("CQ CQ CQ CQ CQ CQ CQ CQ");
        r.state.cw.Messages[2] = QStringLiteral("TU");
        // F2 and F3 send the second and third messages.
        r.engine.fKeyCw(113);
        r.advance(300);
        r.engine.fKeyCw(114);
        r.advance(30000);
        // The characters already in the keyer go out, then the new message.
        QVERIFY2(r.wk().keyed.endsWith(QStringLiteral("TU")), qPrintable(r.wk().keyed));
        // The bound allows TU, one space, and the characters of the old message already handed to
        // the keyer.
        QVERIFY(r.wk().keyed.size() <= 2 + 1 + WinKeyer::RoomLimit + 1);
    }

    void keyboardCwAndEscOnTheKeyer()
    {
        EngineRig r;
        r.openNow();
        r.wk().keyed.clear();
        for (QChar c : QStringLiteral("cq cq de km7xyz")) {
            r.engine.appendToCwBuffer(c.toUpper());
            r.engine.LoopThroughCWBuffer();
        }
        // After 400 ms some characters are with the keyer and the rest still wait in pending.
        r.advance(400);
        QVERIFY(r.engine.wk_getstatus() > 0);
        QVERIFY(!r.setup.pending().isEmpty());
        // Esc as the logging window does it: the keyer's buffer and the text
        // not yet handed over both go.
        r.engine.wkClearBuf();
        r.engine.clearCwBuffer();
        QVERIFY(r.setup.pending().isEmpty());
        QCOMPARE(r.wk().clears, 1);
        const QString keyed = r.wk().keyed;
        r.advance(20000);
        QCOMPARE(r.wk().keyed, keyed);
        // What was keyed before Esc is a prefix of the text; nothing after it goes.
        QVERIFY(QStringLiteral("CQ CQ DE KM7XYZ").startsWith(keyed));
        QCOMPARE(r.engine.wk_getstatus(), 0);
    }

    void backspaceTakesTheLastCharacterBack()
    {
        EngineRig r;
        r.openNow();
        r.wk().keyed.clear();
        r.setup.transmit(QStringLiteral("ABCDEFGH"));
        // Five characters have already been handed over and F, G and H wait, so H is removed from
        // pending.
        r.setup.backspace(); // still here: H goes
        QCOMPARE(r.setup.pending(), QStringLiteral("FG"));
        r.advance(20000);
        QCOMPARE(r.wk().keyed, QStringLiteral("ABCDEFG"));
        // Handed over already: the keyer is asked to take it back.
        r.wk().keyed.clear();
        r.setup.transmit(QStringLiteral("XYZ"));
        r.setup.backspace();
        // All of XYZ is already with the keyer, so a backspace command 08 is sent instead.
        QVERIFY(r.sent().endsWith(hex("08")));
        r.advance(20000);
        QCOMPARE(r.wk().keyed, QStringLiteral("XY"));
    }

    void loadTakesTheCwSpeed()
    {
        Rig r;
        WkSettingsRecord stored;
        stored.ComPort = 5;
        stored.Wpm = "25";
        stored.Ratio = "45";
        stored.PinConfig = 8;
        stored.KeyerMode = 16;
        QVERIFY(SaveWkSettings(r.tree.root, stored));
        r.setup.WKComPort = 0;
        // The speed passed to load replaces the stored 25, and the other fields come from the
        // file.
        r.setup.load(QStringLiteral("17"));
        QCOMPARE(r.setup.text(WinKeySetup::Field::Wpm), QStringLiteral("17"));
        QCOMPARE(r.setup.text(WinKeySetup::Field::ComPort), QStringLiteral("5"));
        QCOMPARE(r.setup.text(WinKeySetup::Field::Ratio), QStringLiteral("45"));
        QCOMPARE(int(r.setup.WKPinConfig), 8);
        QCOMPARE(int(r.setup.WKKeyerMode), 16);
        QVERIFY(!r.port()); // loading opens nothing
        QVERIFY(r.setup.done());
        stored.Wpm = "17";
        // The file is rewritten with the new speed.
        QCOMPARE(r.tree.read("WK.txt"), formatWkSettings(stored));
    }

    void optionButtonsPushWhileOpen()
    {
        Rig r;
        // The pin choice is kept while closed and nothing is sent.
        r.setup.selectPin(8);
        QVERIFY(!r.port());
        r.openNow();
        const qsizetype mark = r.sent().size();
        r.setup.selectMode(32);
        // Mode 32 goes out as 32 | 4 = 0x24, with the kept pin configuration 08 pushed just before
        // it.
        QVERIFY(r.sent().mid(mark).endsWith(hex("0908" "0e24")));
        QCOMPARE(r.wk().mode, 0x24);
    }
};

QTEST_GUILESS_MAIN(TestWinKeyer)
#include "tst_winkeyer.moc"
