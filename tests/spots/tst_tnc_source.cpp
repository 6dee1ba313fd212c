/*
 * Tests the TNC spot source: each case builds a fresh TncFixture, opens through the service, and
 * checks what reaches the fake serial port, the dialogs, the display and the receive log. The open
 * resolves the chosen port number to a device through the PortMap, turns the text settings into
 * speed, parity, bits and flow control, and raises RTS or DTR from the handshaking number and
 * power letter. A failed open reports in several places and closes the source, but a refusal while
 * the program ends only warns. Received bytes are cut into lines across reads, and repeated spots
 * are dropped.
 */
#include "spot_fixture.h"
#include "spots/tnc_source.h"
#include "support/warning_log.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// Members are built in declaration order, so the registry exists before the PortMap that takes it;
// `tnc` does not own the source, which `service` owns after addSource.
struct TncFixture : SpotFixture {
    Registry registry{tree.root};
    PortMap ports{registry};
    TncSource *tnc = nullptr;

    TncFixture()
    {
        // The callback counts window shows: a settings failure shows the window once, and a
        // refusal while ending shows it zero times.
        auto source = std::make_unique<TncSource>(service, devices, ports, dialogs, [this] { ++windowShown; });
        tnc = source.get();
        service.addSource(std::move(source));
        // These defaults are 9600,N,8,1 on port 2 with no handshaking and no power line, the same
        // as the "None" row of the line table.
        SpotSourceSettings &s = service.settings();
        s.SpotSource = QStringLiteral("TNC");
        s.serial.baud = QStringLiteral("9600");
        s.serial.parity = QStringLiteral("N");
        s.serial.dataBits = QStringLiteral("8");
        s.serial.stopBits = QStringLiteral("1");
        s.serial.port = 2;
        s.serial.power = QStringLiteral("N");
        s.serial.handshaking = 1;
    }
    // The newest fake port, or null before any open has made one; the tests give it an open or
    // line status between two opens, and the second open then takes that status.
    FakeSerialPort *port() { return devices.serialPorts.empty() ? nullptr : devices.serialPorts.back(); }
};

} // namespace

class TestTncSource : public QObject {
    Q_OBJECT
private slots:
    void opensThePortThroughThePortMap()
    {
        TncFixture f;
        // Port number 2 is the one in the settings, so the open must use this device path.
        QVERIFY(f.ports.setSerialDevice(2, QStringLiteral("/dev/ttyUSB7")));
        // A baud read from the file that matches no option is used as it is.
        f.service.settings().serial.baud.clear();
        // The trailing blank does not spoil the speed: "4800 " opens at 4800.
        f.service.settings().SpotBaud = QStringLiteral("4800 ");
        f.service.openPort();
        QVERIFY(f.port());
        QCOMPARE(f.port()->settings.device, QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(f.port()->settings.baud, 4800);
        QCOMPARE(f.port()->settings.parity, 'N');
        QCOMPARE(f.port()->settings.dataBits, 8);
        QCOMPARE(f.port()->settings.stopBits, 1);
        QVERIFY(f.service.polling());
        QVERIFY(f.service.listening());
        // A clean open writes only the attempt line and the open marker.
        QCOMPARE(f.log(), QStringLiteral("** Attempting to Open Port **\r\n\r\n") + TncSource::OpenMarker);
    }

    // Handshaking 1 to 4 mean none, Xon/Xoff, RTS and both, and the power letter D or R raises DTR
    // or RTS in either case. For example, row 2,"R" gives RTS up from power but no hardware flow.
    void handshakingAndPowerLines_data()
    {
        QTest::addColumn<int>("handshaking");
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("rts");
        QTest::addColumn<bool>("dtr");
        QTest::addColumn<bool>("hardwareFlow");
        QTest::addColumn<bool>("softwareFlow");
        QTest::newRow("None") << 1 << "N" << false << false << false << false;
        QTest::newRow("Xon Xoff") << 2 << "N" << false << false << false << true;
        QTest::newRow("RTS handshake, no power") << 3 << "N" << true << false << true << false;
        QTest::newRow("RTS OnOff") << 4 << "N" << true << false << true << true;
        QTest::newRow("none, DTR power") << 1 << "D" << false << true << false << false;
        QTest::newRow("lower-case power letter") << 1 << "d" << false << true << false << false;
        QTest::newRow("Xon Xoff, RTS power") << 2 << "R" << true << false << false << true;
        QTest::newRow("RTS OnOff, DTR power") << 4 << "D" << true << true << true << true;
        QTest::newRow("unknown letter acts as none") << 1 << "Q" << false << false << false << false;
    }
    void handshakingAndPowerLines()
    {
        QFETCH(int, handshaking);
        QFETCH(QString, power);
        QFETCH(bool, rts);
        QFETCH(bool, dtr);
        QFETCH(bool, hardwareFlow);
        QFETCH(bool, softwareFlow);
        TncFixture f;
        f.service.settings().serial.handshaking = handshaking;
        f.service.settings().serial.power = power;
        f.service.openPort();
        QCOMPARE(f.port()->rts, rts);
        QCOMPARE(f.port()->dtr, dtr);
        QCOMPARE(f.port()->settings.hardwareFlow, hardwareFlow);
        QCOMPARE(f.port()->settings.softwareFlow, softwareFlow);
        // The lines are down right after the open.
        QCOMPARE(f.port()->lineLog.mid(0, 2), QStringList({"DTR 0", "RTS 0"}));
    }

    // The box keeps its text and title; the reason is its details and one
    // line on standard error.
    void aPortThatWillNotOpen_data()
    {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("port held by another program")
            << 0 << "/dev/ttyS1 is in use: its lock file /var/lock/LCK..ttyS1 is held by jdoe, process 4242.";
        QTest::newRow("settings not accepted")
            << 1 << "/dev/ttyS1: the settings \"9600,X,8,1\" are not a speed, parity, data bits and stop bits.";
        QTest::newRow("no port chosen") << 2 << "No serial port is chosen for the TNC.";
    }
    // The three ways are a busy device (the fake's open status), parity "X" that the settings text
    // rejects, and port 0 in both places, so no device is chosen.
    void aPortThatWillNotOpen()
    {
        QFETCH(int, how);
        QFETCH(QString, reason);
        TncFixture f;
        if (how == 0) {
            f.service.openPort(); // makes the port
            f.service.closePort();
            f.port()->openStatus = Status(StatusCode::DeviceBusy, reason);
        } else if (how == 1) {
            f.service.settings().serial.parity = QStringLiteral("X");
        } else {
            f.service.settings().serial.port = 0;
            f.service.settings().SpotPort = 0;
        }
        WarningLog warnings;
        f.service.openPort();
        QCOMPARE(f.dialogs.titles(), QStringList{TncSource::FailTitle});
        QCOMPARE(f.dialogs.shown.back().text, TncSource::FailText);
        QCOMPARE(f.dialogs.shown.back().details, reason);
        QCOMPARE(warnings.take(), QStringList{"TNC port: " + reason});
        QCOMPARE(f.windowShown, 1);
        // The receive log says why, framed as its markers are.
        QString said = reason;
        // The log drops the final period, so "…process 4242." appears as "** …process 4242 **".
        said.chop(1);
        QVERIFY2(f.log().startsWith(QStringLiteral("** Attempting to Open Port **\r\n\r\n") + TncSource::FailMarker
                                    + QStringLiteral("** %1 **\r\n\r\n").arg(said)),
                 qPrintable(f.log()));
        // After a failed open the source closes, so the log ends with the closing marker.
        QVERIFY(f.log().endsWith(QStringLiteral("\r\n\r\n** Port Closed **")));
        QVERIFY(!f.service.listening());
        QVERIFY(!f.service.polling());
        // A failure also beeps at least once.
        QVERIFY(f.hooks.beeps >= 1);
        QVERIFY(!f.tnc->isOpen());
    }

    // A port refused because the program is ending is no fault of the
    // settings: no box, no window, no failure in the receive log, one line
    // on standard error; the source is closed.
    void aPortRefusedAtTheEndIsNoFaultOfTheSettings()
    {
        TncFixture f;
        f.service.openPort();
        f.service.closePort();
        const QString ending = QStringLiteral("The program is ending: /dev/ttyS1 is not taken.");
        // Stopping differs from DeviceBusy only in its status code, which selects the quiet path
        // checked below.
        f.port()->openStatus = Status(StatusCode::Stopping, ending);
        WarningLog warnings;
        f.service.openPort();
        QVERIFY(f.dialogs.shown.empty());
        QCOMPARE(warnings.take(), QStringList{"TNC port: " + ending});
        QCOMPARE(f.windowShown, 0);
        QVERIFY2(!f.log().contains(TncSource::FailMarker), qPrintable(f.log()));
        QVERIFY(!f.service.listening());
        QVERIFY(!f.service.polling());
        QVERIFY(!f.tnc->isOpen());
    }

    // When the device has no modem lines, the port still opens and the reason goes to the log; an
    // I/O error on the line fails the whole open with the box.
    void aLineTheDeviceDoesNotTake_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("opens");
        QTest::newRow("no modem lines: open, and said in the log") << int(StatusCode::LineUnsupported) << true;
        QTest::newRow("the device fails: the open fails") << int(StatusCode::IoError) << false;
    }
    void aLineTheDeviceDoesNotTake()
    {
        QFETCH(int, code);
        QFETCH(bool, opens);
        TncFixture f;
        // Handshaking 3 asks for RTS, so the fake's line status hits the RTS switch.
        f.service.settings().serial.handshaking = 3;
        f.service.openPort(); // makes the port
        f.service.closePort();
        f.port()->lineStatus = Status(StatusCode(code), QStringLiteral("/dev/ttyS1: the RTS line cannot be switched on (why)."));
        f.service.openPort();
        // RTS stays down in both rows, since the switch was refused.
        QVERIFY(!f.port()->rts);
        QCOMPARE(f.tnc->isOpen(), opens);
        QCOMPARE(f.service.listening(), opens);
        if (opens) {
            // The line failure follows the open marker, framed like the other markers with its
            // period dropped.
            QCOMPARE(f.log(), QStringLiteral("** Attempting to Open Port **\r\n\r\n") + TncSource::OpenMarker
                                  + QStringLiteral("** /dev/ttyS1: the RTS line cannot be switched on (why) **\r\n\r\n"));
            QVERIFY(f.dialogs.shown.empty());
        } else {
            QVERIFY(f.log().startsWith(QStringLiteral("** Attempting to Open Port **\r\n\r\n") + TncSource::FailMarker
                                       + QStringLiteral("** /dev/ttyS1: the RTS line cannot be switched on (why) **")));
            QCOMPARE(f.dialogs.titles(), QStringList{TncSource::FailTitle});
            QCOMPARE(f.dialogs.shown.back().details,
                     QStringLiteral("/dev/ttyS1: the RTS line cannot be switched on (why)."));
        }
    }

    void linesAreCutAcrossReadsAndRepeatsDropped()
    {
        TncFixture f;
        f.service.openPort();
        const QByteArray spot = "DX de K1ABC:     14025.0  W1AW         cq test                   1200Z\r\n";
        // The first 30 bytes hold no line end, so nothing is shown or logged until the rest
        // arrives.
        f.port()->receive(spot.left(30));
        f.ticks(1);
        QVERIFY(f.display.rows.isEmpty());
        QVERIFY(!f.log().contains(QLatin1String("K1ABC")));
        f.port()->receive(spot.mid(30) + "other text\r\n");
        f.ticks(1);
        QCOMPARE(f.display.calls(), QStringList{"W1AW"});
        // The log keeps the raw text with its CR LF, including lines that are not spots.
        QVERIFY(f.log().endsWith(QString::fromLatin1(spot) + QStringLiteral("other text\r\n")));
        f.port()->receive(spot);
        f.ticks(1);
        // The same spot again adds no second row.
        QCOMPARE(f.display.rows.size(), 1);
    }

    void aHalfLineIsForgottenWhenThePortOpensAgain()
    {
        TncFixture f;
        f.service.openPort();
        // Without a line end this stays buffered; if the reopen kept it, it would be joined to the
        // next line and "OLD1" would reach the log.
        f.port()->receive("DX de OLD1:     7001.0  ");
        f.ticks(1);
        f.service.closePort();
        f.service.openPort();
        f.port()->receive("DX de K1ABC:     14025.0  W1AW         cq\r\n");
        f.ticks(1);
        QCOMPARE(f.display.calls(), QStringList{"W1AW"});
        QVERIFY(!f.log().contains(QLatin1String("OLD1")));
    }

    void sendsLinesAndTheCommandCharacter()
    {
        TncFixture f;
        // Before any open there is no port to write to, so this fails.
        QVERIFY(!f.tnc->sendCommandCharacter(QStringLiteral("03")));
        f.service.openPort();
        // A sent line ends with a bare CR, as the bytes written show.
        f.service.sendLine(QStringLiteral("c gb7dxc"));
        QVERIFY(f.tnc->sendCommandCharacter(QStringLiteral("03")));
        // The text is hex: "03" sends byte 0x03 and " 1b" sends 0x1b once its blank is trimmed.
        QVERIFY(f.tnc->sendCommandCharacter(QStringLiteral(" 1b"))); // the box's blanks do not count
        // Text that is not hex, or empty text, is refused and writes nothing, so only the two
        // bytes follow the line.
        QVERIFY(!f.tnc->sendCommandCharacter(QStringLiteral("zz")));
        QVERIFY(!f.tnc->sendCommandCharacter(QString()));
        QCOMPARE(f.port()->written, QByteArray("c gb7dxc\r\x03\x1b"));
    }

    void aPortLostWhileOpenClosesTheSource()
    {
        TncFixture f;
        f.service.openPort();
        // A failure while open stands for the device being lost; the source stops listening and
        // polling, and logs the reason.
        f.port()->fail(Status(StatusCode::IoError, QStringLiteral("unplugged")));
        QVERIFY(!f.service.listening());
        QVERIFY(!f.service.polling());
        QVERIFY(f.log().contains(QLatin1String("unplugged")));
    }

    // The text is speed, parity, data bits and stop bits, comma-separated; lower-case parity is
    // accepted, and a missing speed, parity X, 6 data bits or fewer than four parts are refused.
    void serialSettingsText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("9600,N,8,1") << "9600,N,8,1" << true;
        QTest::newRow("19200,e,7,2") << "19200,e,7,2" << true;
        QTest::newRow("no baud") << ",N,8,1" << false;
        QTest::newRow("bad parity") << "9600,X,8,1" << false;
        QTest::newRow("bad data bits") << "9600,N,6,1" << false;
        QTest::newRow("too few parts") << "9600,N,8" << false;
    }
    void serialSettingsText()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QCOMPARE(tncSerialSettings(text, 1, QStringLiteral("/dev/ttyS0")).has_value(), ok);
    }
};

// Runs the tests without a GUI application; the .moc include is needed because the Q_OBJECT class
// is declared in this .cpp.
QTEST_GUILESS_MAIN(TestTncSource)
#include "tst_tnc_source.moc"
