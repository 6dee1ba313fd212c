/*
 * Checks the scheduling and device seams. FakeScheduler runs its timers in due-time order only
 * while advance moves its clock, and QtScheduler runs the same after, every and cancel calls from
 * the Qt event loop. PortMap turns serial port numbers and parallel addresses into device paths
 * from Registry settings and the driver's base-addr files. FakeDevices gives serial ports whose
 * fake side records the modem lines and feeds in received bytes.
 */
#include "platform/devices/qt_scheduler.h"
#include "platform/port_map.h"
#include "support/fake_devices.h"
#include "support/fakes.h"

#include <QtTest>

using namespace pal;
using namespace pal::test;

class TestDeviceSeams : public QObject {
    Q_OBJECT
private slots:
    void fakeSchedulerFiresInTimeOrder()
    {
        FakeScheduler s;
        QStringList log;
        s.after(30, [&] { log << QStringLiteral("a@%1").arg(s.nowMs()); });
        const auto tick = s.every(20, [&] { log << QStringLiteral("t@%1").arg(s.nowMs()); });
        s.after(10, [&] {
            log << QStringLiteral("b@%1").arg(s.nowMs());
            s.after(5, [&] { log << QStringLiteral("c@%1").arg(s.nowMs()); });
        });
        // Trace: b fires at 10 and schedules c for 15, which still runs within this advance; the
        // 20 ms tick fires at 20 and 40, a at 30, and the clock stops at 45, short of the tick at
        // 60.
        s.advance(45);
        QCOMPARE(log, QStringList({"b@10", "c@15", "t@20", "a@30", "t@40"}));
        QCOMPARE(s.nowMs(), qint64(45));
        // Once the tick is cancelled nothing fires in the next 100 ms, and pending() of 0 shows
        // that fired one-shots leave the queue too.
        s.cancel(tick);
        s.advance(100);
        QCOMPARE(log.size(), 5);
        QCOMPARE(s.pending(), 0);
    }

    void aTimerCancelledByAnotherDoesNotFire()
    {
        FakeScheduler s;
        Scheduler::TimerId second = 0;
        bool fired = false;
        // Both timers fall due at 10; the first one made runs first and cancels the second, whose
        // id is stored before advance, since the lambda reads it by reference.
        s.after(10, [&] { s.cancel(second); });
        second = s.after(10, [&] { fired = true; });
        s.advance(10);
        QVERIFY(!fired);
    }

    void qtSchedulerRunsOnTheEventLoop()
    {
        QtScheduler s;
        bool once = false;
        int ticks = 0;
        s.after(5, [&] { once = true; });
        const auto id = s.every(5, [&] { ++ticks; });
        QTRY_VERIFY_WITH_TIMEOUT(once && ticks >= 2, 2000);
        s.cancel(id);
        const int seen = ticks;
        // A one-shot due well after the next tick would have been: once it
        // has fired, a tick that was still running would have fired too.
        bool later = false;
        s.after(30, [&] { later = true; });
        QTRY_VERIFY_WITH_TIMEOUT(later, 5000);
        QCOMPARE(ticks, seen);
        QVERIFY(s.nowMs() >= 10);
    }

    void serialPortsMapToDevices()
    {
        TempTree t;
        Registry reg(t.root + "/reg");
        PortMap map(reg);
        // Port 0 maps to no device; port n defaults to /dev/ttyS(n-1), so 10 gives /dev/ttyS9.
        QCOMPARE(map.serialDevice(0), QString());
        QCOMPARE(map.serialDevice(1), QString("/dev/ttyS0"));
        QCOMPARE(map.serialDevice(10), QString("/dev/ttyS9"));
        // The setting is trimmed, and a second PortMap on the same Registry sees it, so it is
        // stored in the Registry, not held in the map.
        QVERIFY(map.setSerialDevice(3, " /dev/ttyUSB0 "));
        QCOMPARE(map.serialDevice(3), QString("/dev/ttyUSB0"));
        QCOMPARE(PortMap(reg).serialDevice(3), QString("/dev/ttyUSB0"));
        QVERIFY(!map.setSerialDevice(0, "/dev/null"));
    }

    void parallelAddressesMapToDevices_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        // 0x378 is 888 decimal, so this row and the decimal row name the same address.
        QTest::newRow("basic hex") << "&H378" << 0x378;
        QTest::newRow("lower case") << "&h278" << 0x278;
        QTest::newRow("c hex") << "0x3BC" << 0x3bc;
        QTest::newRow("decimal") << "888" << 888;
        QTest::newRow("garbage") << "&Hzz" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void parallelAddressesMapToDevices()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(PortMap::parseAddress(text), value);
    }

    void parallelDeviceFollowsTheDriversBaseAddress()
    {
        TempTree t;
        // Each base-addr file's first number is the port's base: 632 is 0x278 and 888 is 0x378, so
        // &H378 finds parport1, while 0x3BC (956) matches neither.
        t.write("proc/parport0/base-addr", "632\t1656\n");
        t.write("proc/parport1/base-addr", "888\t1912\n");
        Registry reg(t.root + "/reg");
        PortMap map(reg);
        map.procParportDir = t.root + "/proc";
        QCOMPARE(map.parallelDevice("&H378"), QString("/dev/parport1"));
        QCOMPARE(map.parallelDevice("&H3BC"), QString("/dev/parport0")); // no match
        // A mapping in the settings store wins, whatever the address's letter case.
        QVERIFY(reg.SaveSetting(RegistryAppName, PortMap::Group, "LPT&H378", " /dev/parport7 "));
        QCOMPARE(map.parallelDevice(" &h378"), QString("/dev/parport7"));
    }

    void fakeSerialPortStartsIdleAndRecords()
    {
        FakeDevices devices;
        auto port = devices.makeSerialPort();
        auto *fake = devices.serialPorts.back();
        // The fake's lines start raised, so the check after open shows that open itself lowers DTR
        // and RTS.
        fake->dtr = fake->rts = true;
        SerialSettings settings;
        settings.device = QStringLiteral("/dev/pts/9");
        QVERIFY(port->open(settings).ok());
        QVERIFY(!fake->dtr && !fake->rts);
        QSignalSpy ready(port.get(), &SerialPort::readyRead);
        fake->receive("FA00014025000;");
        QCOMPARE(ready.count(), 1);
        QCOMPARE(port->readAll(), QByteArray("FA00014025000;"));
        // The failure is set between a close and a reopen; the reopen returns it and leaves the
        // port closed.
        fake->openStatus = Status(StatusCode::DeviceBusy, "busy");
        port->close();
        QCOMPARE(port->open(settings).code(), StatusCode::DeviceBusy);
        QVERIFY(!port->isOpen());
    }
};

QTEST_GUILESS_MAIN(TestDeviceSeams)
#include "tst_device_seams.moc"
