// The TNC source on a real serial device: one end of a socat pseudo-terminal
// pair is the TNC's port, the test writes the TNC's text into the other end,
// cut at random places. With modem lines emulated on a pseudo-terminal, the
// handshaking and power settings leave DTR and RTS where they belong.

#include "platform/devices/qt_devices.h"
#include "rig/peers.h"
#include "spots/spot_board.h"
#include "spots/spot_list_display.h"
#include "spots/spot_service.h"
#include "spots/tnc_source.h"
#include "support/fakes.h"
#include "support/modem_lines.h"
#include "support/raw_pty.h"

#include <QFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <QRandomGenerator>
#include <QtTest>

using namespace pal;
using namespace pal::test;

namespace {

// A spot list that only records calls, newest first, and ignores band map labels and resizes.
class Rows : public SpotListDisplay {
public:
    QStringList calls;
    // Prepending puts each new call in front, so the tests build their expected lists with prepend
    // too.
    void addSpotRow(const SpotRow &row) override { calls.prepend(row.call); }
    void DisplayBandMapLabels() override {}
    void PacketResize() override {}
};

// The TNC source on the serial device at a port number, behind the
// program's spot service, chosen as the spot source.
struct TncOnPort {
    QtDevices devices;
    FakeDialogs dialogs;
    FakeClock clock;
    TempTree tree;
    // Members are built in the order written: the registry needs the tree, the port map needs the
    // registry, the board needs the clock and rows, and the service needs the scheduler and board.
    Registry registry{tree.root};
    PortMap ports{registry};
    Rows rows;
    SpotBoard board{clock, [this]() -> SpotListDisplay * { return &rows; }, [](const QString &) { return QString(); }};
    SpotService service{devices.scheduler(), board, tree.work()};
    // Points into the source after its unique_ptr is moved to the service, so it is used only
    // while the service lives.
    TncSource *tnc = nullptr;
    bool deviceSet = false;

    TncOnPort(int port, const QString &device)
    {
        // Binds the port number to the device path; the tests check the result before opening.
        deviceSet = ports.setSerialDevice(port, device);
        auto source = std::make_unique<TncSource>(service, devices, ports, dialogs, [] {});
        tnc = source.get();
        service.addSource(std::move(source));
        service.chooseSource(QStringLiteral("TNC"));
    }
};

} // namespace

class TestTncPty : public QObject {
    Q_OBJECT
private slots:
    void spotsArriveFromAStreamCutAtRandomPlaces()
    {
        // Skips the test when socat is missing; ptyPair then links two pseudo-terminals, ourEnd
        // for the source and tncEnd for the test's writes.
        PAL_REQUIRE_PEERS("socat");
        Peers peers;
        QString tncEnd, ourEnd;
        QVERIFY2(peers.ptyPair(ourEnd, tncEnd), qPrintable(peers.error()));

        TncOnPort at(3, ourEnd);
        QVERIFY(at.deviceSet);
        SpotService &service = at.service;
        TncSource *tnc = at.tnc;
        const Rows &rows = at.rows;
        SpotSourceSettings &s = service.settings();
        // Baud 9600, port 3 as bound above, power "D" and handshaking 1, which is the "None, DTR
        // power" case of the table below.
        s.serial.baud = QStringLiteral("9600");
        s.serial.port = 3;
        s.serial.power = QStringLiteral("D");
        s.serial.handshaking = 1;
        service.openPort();
        QVERIFY2(tnc->isOpen(), qPrintable(service.receiveLog()));
        QVERIFY(service.polling());
        QVERIFY(at.dialogs.shown.empty());
        // A pseudo-terminal has no modem lines: a warning, not a failure,
        // and the log says which lines stay as they are.
        QVERIFY2(service.receiveLog().endsWith(
                     TncSource::OpenMarker
                     + QStringLiteral("** %1: the DTR and RTS lines cannot be switched off (%2) **\r\n\r\n"
                                      "** %1: the DTR line cannot be switched on (%2) **\r\n\r\n")
                           .arg(ourEnd, QString::fromLocal8Bit(strerror(ENOTTY)))),
                 qPrintable(service.receiveLog()));

        // Opened non-blocking and not as a controlling terminal, so readPort's loop stops once
        // read finds nothing left instead of waiting.
        const int tncPort = ::open(QFile::encodeName(tncEnd).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(tncPort >= 0);
        auto closePort = qScopeGuard([&] { ::close(tncPort); });
        auto readPort = [&] {
            QByteArray out;
            char buf[256];
            for (ssize_t n; (n = ::read(tncPort, buf, sizeof buf)) > 0;)
                out.append(buf, n);
            return out;
        };
        // Each spot line is followed by a chatter line that is no spot. Frequencies run 14001,
        // 14008 and on in steps of 7, the call is padded to 13 characters and the minutes to two
        // digits.
        QByteArray stream = "cmd:\r\n";
        QStringList expected;
        for (int i = 0; i < 12; ++i) {
            const QString call = QStringLiteral("K%1ABC").arg(i);
            expected.prepend(call);
            stream += QStringLiteral("DX de W1AW:      %1.0  %2        cq test                   12%3Z\r\n")
                          .arg(14001 + i * 7)
                          .arg(call, -13)
                          .arg(i, 2, 10, QLatin1Char('0'))
                          .toLatin1();
            stream += "W1AW de K1ABC: chatter\r\n";
        }
        auto *rng = QRandomGenerator::global();
        // Pieces of 1 to 50 bytes; about one write in four is followed by a pause under 400 ms, so
        // lines span several poll ticks.
        for (qsizetype at = 0; at < stream.size();) {
            const int n = 1 + int(rng->bounded(50));
            const QByteArray piece = stream.mid(at, n);
            QCOMPARE(::write(tncPort, piece.constData(), size_t(piece.size())), ssize_t(piece.size()));
            at += n;
            if (rng->bounded(4) == 0)
                QTest::qWait(int(rng->bounded(400))); // across poll ticks
        }
        // Only the 12 spot calls reach the rows; the chatter shows in the receive log alone.
        QTRY_COMPARE_WITH_TIMEOUT(rows.calls, expected, 15000);
        QVERIFY(service.receiveLog().contains(QLatin1String("W1AW de K1ABC: chatter\r\n")));

        // The operator's line goes out with a CR, the command character alone.
        service.sendLine(QStringLiteral("SH/DX"));
        QVERIFY(tnc->sendCommandCharacter(QStringLiteral("03")));
        QByteArray got;
        // got gathers bytes across retries because the line and the command character may come
        // back in separate reads; the check passes once they add up to exactly these bytes.
        QTRY_VERIFY2_WITH_TIMEOUT((got += readPort()) == QByteArray("SH/DX\r\x03"),
                                  qPrintable(QStringLiteral("the TNC had \"%1\" after 10 s, not the operator's line "
                                                            "and the command character")
                                                 .arg(QString::fromLatin1(got.toHex(' ')))),
                                  10000);

        service.closePort();
        QVERIFY(!tnc->isOpen());
        // Open Port after Close Port: the port is free for it.
        service.openPort();
        QVERIFY2(tnc->isOpen(), qPrintable(service.receiveLog()));
        QVERIFY(at.dialogs.shown.empty());
        service.closePort();
    }

    void handshakingAndPowerSetTheLines_data()
    {
        QTest::addColumn<int>("handshaking");
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("rts");
        QTest::addColumn<bool>("dtr");
        // Handshaking codes 1 to 4 and power letters as named in the row titles; rts and dtr give
        // the line states expected after opening.
        QTest::newRow("None") << 1 << "N" << false << false;
        QTest::newRow("Xon Xoff") << 2 << "N" << false << false;
        QTest::newRow("RTS handshake, no power") << 3 << "N" << true << false;
        QTest::newRow("RTS handshake, RTS power") << 3 << "R" << true << false;
        QTest::newRow("RTS OnOff") << 4 << "N" << true << false;
        QTest::newRow("None, DTR power") << 1 << "D" << false << true;
        // A lower-case "r" counts as RTS power too.
        QTest::newRow("None, RTS power") << 1 << "r" << true << false;
    }
    void handshakingAndPowerSetTheLines()
    {
        QFETCH(int, handshaking);
        QFETCH(QString, power);
        QFETCH(bool, rts);
        QFETCH(bool, dtr);
        ModemLines lines;
        // Skips unless modem lines can be emulated; forget clears the device's earlier line log,
        // so the log starts with this opening.
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        const QString &device = pty.device;
        lines.forget(device);

        TncOnPort at(2, device);
        QVERIFY(at.deviceSet);
        SpotService &service = at.service;
        SpotSourceSettings &s = service.settings();
        s.serial.port = 2;
        s.serial.power = power;
        s.serial.handshaking = handshaking;
        service.openPort();
        QVERIFY2(at.tnc->isOpen(), qPrintable(service.receiveLog()));
        // With emulated lines no warning is logged, unlike the socat case above.
        QCOMPARE(service.receiveLog(), QStringLiteral("** Attempting to Open Port **\r\n\r\n") + TncSource::OpenMarker);
        // Both lines are first set low, before handshaking and power raise either of them.
        QCOMPARE(lines.log(device).mid(0, 2), QStringList({"DTR 0", "RTS 0"})); // idle first
        QCOMPARE(lines.rts(device), rts);
        QCOMPARE(lines.dtr(device), dtr);
        service.closePort();
    }
};

QTEST_GUILESS_MAIN(TestTncPty)
#include "tst_tnc_pty.moc"
