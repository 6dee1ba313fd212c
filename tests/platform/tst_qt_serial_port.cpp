// The serial port on QSerialPort against a socat pseudo-terminal pair: it
// opens with a warning (no modem lines), moves bytes both ways, and reports
// a missing device and a lost peer. With modem lines emulated on a
// pseudo-terminal: DTR and RTS go where they are set, under every flow
// control.

#include "../rig/peers.h"
#include "platform/devices/qt_serial_port.h"
#include "support/modem_lines.h"
#include "support/raw_pty.h"

#include <QDir>
#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

// Time that moves only when a close waits, each wait at once: the bound of
// a close is checked without the machine's speed in it.
class StepClock : public WaitClock {
public:
    qint64 nowMs() const override { return m_now.load(); }
    void sleepMs(int ms) override { m_now += ms; }

private:
    std::atomic<qint64> m_now{1000};
};

// The threads of this process that finish a port's close.
int closingThreads()
{
    int n = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "serial close")
            ++n;
    }
    return n;
}

// Every flow control, as the port's settings carry it.
void flowControlRows()
{
    QTest::addColumn<bool>("hardware");
    QTest::addColumn<bool>("software");
    QTest::newRow("none") << false << false;
    QTest::newRow("XON/XOFF") << false << true;
    QTest::newRow("RTS/CTS") << true << false;
    QTest::newRow("RTS/CTS and XON/XOFF") << true << true;
}

} // namespace

class TestQtSerialPort : public QObject {
    Q_OBJECT
private slots:
    void aPseudoTerminalOpensWithAWarning()
    {
        PAL_REQUIRE_PEERS("socat");
        Peers peers;
        QString a, b;
        QVERIFY(peers.ptyPair(a, b));
        QtSerialPort port;
        SerialSettings s;
        s.device = b;
        s.baud = 4800;
        s.stopBits = 2;
        const Status opened = port.open(s);
        QVERIFY(opened.ok());
        QVERIFY(opened.isWarning());
        QVERIFY(port.isOpen());
        QVERIFY(port.setRts(true).isWarning());
        QVERIFY(port.setDtr(true).isWarning());

        const int far = ::open(a.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(far >= 0);
        termios raw{};
        tcgetattr(far, &raw);
        cfmakeraw(&raw);
        tcsetattr(far, TCSANOW, &raw);
        QCOMPARE(port.write("FA;"), qint64(3));
        QTRY_COMPARE(port.bytesToWrite(), qint64(0));
        char buf[16] = {};
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const ssize_t n = ::read(far, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            else if (n < 0 && errno != EAGAIN)
                qWarning("read: %s", strerror(errno));
            return got.size() >= 3;
        }(), 3000);
        QCOMPARE(got, QByteArray("FA;"));
        QSignalSpy ready(&port, &SerialPort::readyRead);
        QCOMPARE(::write(far, "FA00014025000;", 14), ssize_t(14));
        QVERIFY(ready.wait(2000));
        QTRY_COMPARE(port.bytesAvailable(), qint64(14));
        QCOMPARE(port.readAll(), QByteArray("FA00014025000;"));
        // The last bytes before the end of the run go out with the close.
        QCOMPARE(port.write(QByteArray("\x00\x00\x00\x00\x80", 5)), qint64(5));
        port.close();
        got.clear();
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const ssize_t n = ::read(far, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            return got.size() >= 5;
        }(), 3000);
        QCOMPARE(got, QByteArray("\x00\x00\x00\x00\x80", 5));
        ::close(far);
        QVERIFY(!port.isOpen());
        QCOMPARE(port.write("x"), qint64(-1));
    }

    void everyBaudRateOfTheRigWindowOpens()
    {
        PAL_REQUIRE_PEERS("socat");
        Peers peers;
        QString a, b;
        QVERIFY(peers.ptyPair(a, b));
        QtSerialPort port;
        for (int baud : {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 56000}) {
            SerialSettings s;
            s.device = b;
            s.baud = baud;
            QVERIFY2(port.open(s).ok(), qPrintable(QString::number(baud)));
            port.close();
        }
    }

    void flowControlIsSetOnTheDevice_data() { flowControlRows(); }
    void flowControlIsSetOnTheDevice()
    {
        QFETCH(bool, hardware);
        QFETCH(bool, software);
        PAL_REQUIRE_PEERS("socat");
        Peers peers;
        QString a, b;
        QVERIFY(peers.ptyPair(a, b));
        QtSerialPort port;
        SerialSettings s;
        s.device = b;
        // Each row starts from the opposite flags, so a step left out shows.
        s.hardwareFlow = !hardware;
        s.softwareFlow = !software;
        QVERIFY(port.open(s).ok());
        port.close();
        s.hardwareFlow = hardware;
        s.softwareFlow = software;
        const Status opened = port.open(s);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        // The terminal's settings belong to the device: read them through
        // a descriptor of our own.
        const int fd = ::open(QFile::encodeName(b).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(fd >= 0);
        termios t{};
        const int got = ::tcgetattr(fd, &t);
        ::close(fd);
        QCOMPARE(got, 0);
        QCOMPARE((t.c_cflag & CRTSCTS) != 0, hardware);
        QCOMPARE((t.c_iflag & IXON) != 0, software);
        QCOMPARE((t.c_iflag & IXOFF) != 0, software);
    }

    void linesFollowEveryFlowControl_data() { flowControlRows(); }
    void linesFollowEveryFlowControl()
    {
        QFETCH(bool, hardware);
        QFETCH(bool, software);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        const QString &device = pty.device;
        QtSerialPort port;
        SerialSettings s;
        s.device = device;
        // Each row first opens with the opposite flow control, so that what
        // the port keeps from an earlier open shows.
        s.hardwareFlow = !hardware;
        s.softwareFlow = !software;
        QVERIFY(port.open(s).ok());
        port.close();
        lines.forget(device);
        s.hardwareFlow = hardware;
        s.softwareFlow = software;
        const Status opened = port.open(s);
        QVERIFY2(opened.code() == StatusCode::Ok, qPrintable(opened.message()));
        // Both lines idle right after the open.
        QCOMPARE(lines.state(device), 0);
        const Status rtsOn = port.setRts(true);
        QVERIFY2(rtsOn.code() == StatusCode::Ok, qPrintable(rtsOn.message()));
        QVERIFY(lines.rts(device));
        QVERIFY(!lines.dtr(device));
        QCOMPARE(port.setDtr(true).code(), StatusCode::Ok);
        QVERIFY(lines.dtr(device));
        QCOMPARE(port.setRts(false).code(), StatusCode::Ok);
        QVERIFY(!lines.rts(device));
        QVERIFY(lines.dtr(device));
        QCOMPARE(lines.log(device).mid(lines.log(device).size() - 3), QStringList({"RTS 1", "DTR 1", "RTS 0"}));
    }

    void theCloseWaitFollowsWhatIsQueuedAtThePortsSpeed_data()
    {
        QTest::addColumn<qint64>("queued");
        QTest::addColumn<int>("bitsPerChar");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("ms");
        // The bytes and a hardware queue of 64 at the port's speed, 100 ms
        // more, at most two seconds.
        QTest::newRow("nothing queued, 57600") << qint64(0) << 10 << 57600 << 111;
        QTest::newRow("300 queued, 57600") << qint64(300) << 10 << 57600 << 163;
        QTest::newRow("closing bytes, 4800 8N2") << qint64(5) << 11 << 4800 << 258;
        QTest::newRow("300 queued, 1200") << qint64(300) << 10 << 1200 << 2000;
        QTest::newRow("nothing queued, 300") << qint64(0) << 10 << 300 << 2000;
    }
    void theCloseWaitFollowsWhatIsQueuedAtThePortsSpeed()
    {
        QFETCH(qint64, queued);
        QFETCH(int, bitsPerChar);
        QFETCH(int, baud);
        QFETCH(int, ms);
        QCOMPARE(closeWaitMs(queued, bitsPerChar, baud), ms);
    }

    // The close gives the port back the settings it had before it opened:
    // the bytes written last must be on the wire by then, or a UART whose
    // FIFO still holds them sends them at the old speed. A port held up by
    // its handshake is waited for only within the close's bound; a UART's
    // queue is then flushed and the settings come back, while an adapter's
    // queue, which a flush does not empty, is left to the kernel's closing
    // wait on a worker, without the old settings, and the port stays held
    // until that wait is over.
    void aCloseKeepsItsBound_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("hold");
        QTest::addColumn<int>("bound");
        QTest::addColumn<QStringList>("events");
        using H = ModemLines::Hold;
        const QStringList flushed{"flush output", "settings"};
        // The serial port class's close puts the settings from before the
        // open back; over a queue the port's own return at once.
        const QStringList leftToTheKernel{"flush output", "settings", "settings", "closing wait on a worker"};
        QTest::newRow("the bytes leave, 4800") << 4800 << int(H::None) << 258 << QStringList{"settings"};
        for (int baud : {300, 1200, 57600}) {
            const int bound = baud == 57600 ? 163 : 2000;
            QTest::addRow("16550 held up, %d", baud) << baud << int(H::Uart) << bound << flushed;
            QTest::addRow("USB adapter held up, %d", baud) << baud << int(H::UsbAdapter) << bound << leftToTheKernel;
        }
    }
    void aCloseKeepsItsBound()
    {
        QFETCH(int, baud);
        QFETCH(int, hold);
        QFETCH(int, bound);
        QFETCH(QStringList, events);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        auto clock = std::make_unique<StepClock>();
        StepClock *time = clock.get();
        QtSerialPort port(nullptr, std::move(clock));
        SerialSettings s;
        s.device = pty.device;
        s.baud = baud;
        if (hold == int(ModemLines::Hold::None))
            s.stopBits = 2;
        else
            s.hardwareFlow = true;
        QVERIFY(port.open(s).ok());
        lines.forget(pty.device);
        const int closingWaitMs = 1500;
        lines.holdOutput(pty.device, ModemLines::Hold(hold), closingWaitMs);
        QSignalSpy failed(&port, &SerialPort::failed);
        const QByteArray bytes = hold == int(ModemLines::Hold::None) ? QByteArray("\x00\x00\x00\x00\x80", 5)
                                                                      : QByteArray(300, 'P');
        QCOMPARE(port.write(bytes), qint64(bytes.size()));
        if (hold != int(ModemLines::Hold::None)) {
            // The polls have gone to the driver and wait there.
            QTRY_COMPARE(lines.queued(pty.device), 300);
            QCOMPARE(port.bytesToWrite(), qint64(300));
        }
        QTRY_COMPARE(closingThreads(), 0); // those of the row before have ended
        const qint64 start = time->nowMs();
        port.close();
        QVERIFY(time->nowMs() - start <= bound);
        QVERIFY(!port.isOpen());
        QVERIFY(failed.isEmpty());
        if (hold == int(ModemLines::Hold::UsbAdapter)) {
            // While the kernel waits for the queue, it would leave at the
            // port's own speed and handshake. (A pty's master reads the
            // settings of its port.)
            termios t{};
            QCOMPARE(::tcgetattr(pty.master, &t), 0);
            QCOMPARE(::cfgetospeed(&t), baud == 300 ? speed_t(B300) : baud == 1200 ? speed_t(B1200) : speed_t(B57600));
            QVERIFY(t.c_cflag & CRTSCTS);
        }
        // What the kernel still finishes, it finishes on a worker that ends.
        QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 4 * closingWaitMs);
        QCOMPARE(lines.events(pty.device), events);
        if (hold == int(ModemLines::Hold::None)) {
            QByteArray got;
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                char buf[16];
                const ssize_t n = ::read(pty.master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, n);
                return got.size() >= bytes.size();
            }(), 3000);
            QCOMPARE(got, bytes);
        }
        lines.holdOutput(pty.device, ModemLines::Hold::None);
        QVERIFY(port.open(s).ok());
    }

    // While the kernel's closing wait goes on, the port is still this
    // program's: a new open, its own or another's, is refused as busy
    // rather than mixed with the old queue; once the wait is over, it opens.
    void aPortWaitingForItsQueueStaysHeld()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        QtSerialPort port;
        SerialSettings s;
        s.device = pty.device;
        s.baud = 57600;
        s.hardwareFlow = true;
        QVERIFY(port.open(s).ok());
        lines.holdOutput(pty.device, ModemLines::Hold::UsbAdapter, 60000);
        // More than the driver takes, handed over at the close itself: the
        // write it refuses is no failure of the port.
        QSignalSpy failed(&port, &SerialPort::failed);
        QCOMPARE(port.write(QByteArray(1500, 'P')), qint64(1500));
        port.close();
        QVERIFY(failed.isEmpty());
        QCOMPARE(lines.queued(pty.device), 1024);
        const Status again = port.open(s);
        QCOMPARE(again.code(), StatusCode::DeviceBusy);
        QVERIFY(!port.isOpen());
        QSerialPort other;
        other.setPortName(pty.device);
        QVERIFY(!other.open(QIODevice::ReadWrite));
        // The radio comes back: the queue leaves and the close ends.
        lines.holdOutput(pty.device, ModemLines::Hold::None);
        QTRY_VERIFY(port.open(s).ok());
    }

    void aMissingDeviceFails()
    {
        QTemporaryDir dir;
        QtSerialPort port;
        SerialSettings s;
        s.device = dir.path() + QStringLiteral("/ttyNone");
        const Status st = port.open(s);
        QVERIFY(!st.ok());
        QCOMPARE(st.code(), StatusCode::NoSuchDevice);
        QVERIFY(!port.isOpen());
        s.device.clear();
        QCOMPARE(port.open(s).code(), StatusCode::NoSuchDevice);
    }

    void aLostPeerClosesThePort()
    {
        PAL_REQUIRE_PEERS("socat");
        auto peers = std::make_unique<Peers>();
        QString a, b;
        QVERIFY(peers->ptyPair(a, b));
        QtSerialPort port;
        SerialSettings s;
        s.device = b;
        QVERIFY(port.open(s).ok());
        QSignalSpy failed(&port, &SerialPort::failed);
        peers.reset();
        QVERIFY(failed.wait(3000) || !failed.isEmpty());
        QVERIFY(!port.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestQtSerialPort)
#include "tst_qt_serial_port.moc"
