// The rig port's DTR and RTS on the real serial port class, over a
// pseudo-terminal whose modem lines are emulated: both idle right after the
// open, then the power letter raises its line; under RTS/CTS handshaking RTS
// goes up whatever the letter and stays up while polling runs, so that a
// radio that obeys its CTS may answer. End Test and Test open the port
// again.

#include "platform/devices/qt_devices.h"
#include "platform/registry.h"
#include "rig/rig_controller.h"
#include "support/fakes.h"
#include "support/modem_lines.h"
#include "support/raw_pty.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestRigPortLines : public QObject {
    Q_OBJECT
private slots:
    void linesWhilePolling_data()
    {
        QTest::addColumn<QString>("rigType");
        QTest::addColumn<QString>("power");
        QTest::addColumn<bool>("dtr");
        QTest::addColumn<bool>("rts");
        for (const char *type : {"Ten Tec Fnt Pnl", "Ten Tec Orion"}) {
            QTest::addRow("%s, power N", type) << type << "N" << false << true;
            QTest::addRow("%s, power R", type) << type << "R" << false << true;
            QTest::addRow("%s, power D", type) << type << "D" << true << true;
        }
        for (const char *type : {"Kenwood", "Icom", "Yaesu 990"}) {
            QTest::addRow("%s, power N", type) << type << "N" << false << false;
            QTest::addRow("%s, power R", type) << type << "R" << false << true;
            QTest::addRow("%s, power D", type) << type << "D" << true << false;
        }
    }
    void linesWhilePolling()
    {
        QFETCH(QString, rigType);
        QFETCH(QString, power);
        QFETCH(bool, dtr);
        QFETCH(bool, rts);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        lines.forget(pty.device);
        QTemporaryDir work;
        QtDevices devices;
        FakeDialogs dialogs;
        Registry registry(work.filePath(QStringLiteral("reg")));
        RigController rig(devices, dialogs, registry, work.path(), {});
        rig.ensureLoaded();
        rig.List1_Click(rigType);
        rig.settings().PortPower = power;
        rig.settings().PollRate = QStringLiteral("F");
        QVERIFY(rig.setPortDevice(pty.device));
        rig.Command1_Click();
        QVERIFY(rig.isPolling());
        QVERIFY(dialogs.shown.empty());

        // Idle first, then what the type and letter raise.
        QStringList expected = {"DTR 0", "RTS 0"};
        if (rts)
            expected << "RTS 1";
        if (dtr)
            expected << "DTR 1";
        QCOMPARE(lines.log(pty.device), expected);
        // ... and so it stays while the radio is polled: a few polls, each
        // arriving on its own tick.
        int arrivals = 0;
        QTRY_VERIFY2_WITH_TIMEOUT([&] {
            char buf[64];
            bool arrived = false;
            while (::read(pty.master, buf, sizeof buf) > 0)
                arrived = true;
            arrivals += arrived ? 1 : 0;
            return arrivals >= 4;
        }(), qPrintable(QStringLiteral("%1 of 4 polls reached the radio's end within 10 s").arg(arrivals)), 10000);
        QCOMPARE(lines.log(pty.device), expected);
        QCOMPARE(lines.dtr(pty.device), dtr);
        QCOMPARE(lines.rts(pty.device), rts);
        // End Test, then Test again: the port closed is the port's again.
        rig.Command2_Click();
        QVERIFY(!rig.isPolling());
        rig.Command1_Click();
        QVERIFY(rig.isPolling());
        QVERIFY(dialogs.shown.empty());
        rig.Command2_Click();
    }
};

QTEST_MAIN(TestRigPortLines)
#include "tst_rig_port_lines.moc"
