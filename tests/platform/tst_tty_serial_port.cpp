// The serial port on the terminal interface against a socat pseudo-terminal
// pair: it opens with a warning (no modem lines), moves bytes both ways, and
// reports a missing device and a lost peer. With modem lines emulated on a
// pseudo-terminal: DTR and RTS go where they are set, under every flow
// control.

#include "../rig/peers.h"
#include "platform/devices/serial_settings.h"
#include "platform/devices/tty_serial_port.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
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

class TestTtySerialPort : public QObject {
    Q_OBJECT
private slots:
    void aPseudoTerminalOpensWithAWarning()
    {
        PAL_REQUIRE_PEERS("socat");
        Peers peers;
        QString a, b;
        QVERIFY2(peers.ptyPair(a, b), qPrintable(peers.error()));
        TtySerialPort port;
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
        QTRY_VERIFY2_WITH_TIMEOUT([&] {
            const ssize_t n = ::read(far, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            else if (n < 0 && errno != EAGAIN)
                qWarning("read: %s", strerror(errno));
            return got.size() >= 3;
        }(), "the far end did not read the 3 bytes written within 10 s", 10000);
        QCOMPARE(got, QByteArray("FA;"));
        QSignalSpy ready(&port, &SerialPort::readyRead);
        QCOMPARE(::write(far, "FA00014025000;", 14), ssize_t(14));
        QVERIFY2(ready.wait(10000), "the port did not say within 10 s that bytes had come");
        QTRY_COMPARE(port.bytesAvailable(), qint64(14));
        QCOMPARE(port.readAll(), QByteArray("FA00014025000;"));
        // The last bytes before the end of the run go out with the close.
        QCOMPARE(port.write(QByteArray("\x00\x00\x00\x00\x80", 5)), qint64(5));
        port.close();
        got.clear();
        QTRY_VERIFY2_WITH_TIMEOUT([&] {
            const ssize_t n = ::read(far, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            return got.size() >= 5;
        }(), "the far end did not read the 5 bytes written before the close within 10 s", 10000);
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
        QVERIFY2(peers.ptyPair(a, b), qPrintable(peers.error()));
        TtySerialPort port;
        for (int baud : {1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 56000}) {
            SerialSettings s;
            s.device = b;
            s.baud = baud;
            QVERIFY2(port.open(s).ok(), qPrintable(QString::number(baud)));
            port.close();
        }
    }

    // What each setting becomes on the terminal interface.
    void theSettingsBecomeTerminalFlags_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<char>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("cflag"); // of CSIZE, CSTOPB, PARENB, PARODD, CMSPAR
        QTest::addColumn<uint>("speed");
        QTest::newRow("4800 8N2") << 4800 << 8 << 'N' << 2 << true << uint(CS8 | CSTOPB) << uint(B4800);
        QTest::newRow("9600 7E1") << 9600 << 7 << 'E' << 1 << true << uint(CS7 | PARENB) << uint(B9600);
        QTest::newRow("1200 7O1") << 1200 << 7 << 'O' << 1 << true << uint(CS7 | PARENB | PARODD) << uint(B1200);
        QTest::newRow("19200 8M1") << 19200 << 8 << 'M' << 1 << true << uint(CS8 | PARENB | PARODD | CMSPAR)
                                   << uint(B19200);
        QTest::newRow("38400 8S1") << 38400 << 8 << 'S' << 1 << true << uint(CS8 | PARENB | CMSPAR) << uint(B38400);
        QTest::newRow("57600 5N1") << 57600 << 5 << 'N' << 1 << true << uint(CS5) << uint(B57600);
        QTest::newRow("115200 6N1") << 115200 << 6 << 'N' << 1 << true << uint(CS6) << uint(B115200);
        // Rates without a constant are set afterwards.
        QTest::newRow("14400 8N1") << 14400 << 8 << 'N' << 1 << true << uint(CS8) << uint(B38400);
        QTest::newRow("no speed") << 0 << 8 << 'N' << 1 << false << 0u << 0u;
        QTest::newRow("one and a half stop bits") << 9600 << 5 << 'N' << 3 << false << 0u << 0u;
    }
    void theSettingsBecomeTerminalFlags()
    {
        QFETCH(int, baud);
        QFETCH(int, dataBits);
        QFETCH(char, parity);
        QFETCH(int, stopBits);
        QFETCH(bool, ok);
        QFETCH(uint, cflag);
        QFETCH(uint, speed);
        termios found{};
        found.c_cflag = B300 | CS8 | CSTOPB | HUPCL | CRTSCTS;
        found.c_iflag = IXON | IXOFF | ICRNL;
        found.c_lflag = ICANON | ECHO;
        termios t = found;
        SerialSettings s;
        s.device = QStringLiteral("/dev/ttyS0");
        s.baud = baud;
        s.dataBits = dataBits;
        s.parity = parity;
        s.stopBits = stopBits;
        const Status st = applySerialSettings(t, s);
        QCOMPARE(st.ok(), ok);
        if (!ok) {
            QCOMPARE(st.code(), StatusCode::InvalidArgument);
            QVERIFY(st.message().startsWith(QStringLiteral("Cannot set up /dev/ttyS0: ")));
            QCOMPARE(::memcmp(&t, &found, sizeof t), 0);
            return;
        }
        QCOMPARE(uint(t.c_cflag & (CSIZE | CSTOPB | PARENB | PARODD | CMSPAR)), cflag);
        QCOMPARE(uint(::cfgetospeed(&t)), speed);
        QCOMPARE(uint(::cfgetispeed(&t)), speed);
        // Raw bytes, the receiver on, no modem control, reads that never
        // wait; the hang-up flag as the port had it.
        QVERIFY((t.c_cflag & (CREAD | CLOCAL | HUPCL)) == (CREAD | CLOCAL | HUPCL));
        QCOMPARE(t.c_cflag & CRTSCTS, tcflag_t(0));
        QCOMPARE(t.c_iflag & (IXON | IXOFF | ICRNL), tcflag_t(0));
        QCOMPARE(t.c_lflag & (ICANON | ECHO), tcflag_t(0));
        QCOMPARE(int(t.c_cc[VMIN]), 0);
        QCOMPARE(int(t.c_cc[VTIME]), 0);
    }

    void flowControlIsSetOnTheDevice_data() { flowControlRows(); }
    void flowControlIsSetOnTheDevice()
    {
        QFETCH(bool, hardware);
        QFETCH(bool, software);
        const RawPty pty;
        QVERIFY(pty.ok());
        TtySerialPort port;
        SerialSettings s;
        s.device = pty.device;
        // Each row starts from the opposite flags, so a step left out shows.
        s.hardwareFlow = !hardware;
        s.softwareFlow = !software;
        QVERIFY(port.open(s).ok());
        port.close();
        s.hardwareFlow = hardware;
        s.softwareFlow = software;
        const Status opened = port.open(s);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        // A pseudo-terminal's master reads the settings of its port, which
        // is exclusive now.
        termios t{};
        QCOMPARE(::tcgetattr(pty.master, &t), 0);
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
        TtySerialPort port;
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
        // Over a queue the settings from before the open do not come back.
        const QStringList leftToTheKernel{"flush output", "closing wait on a worker"};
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
        TtySerialPort port(nullptr, std::move(clock));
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
            QTRY_VERIFY2_WITH_TIMEOUT([&] {
                char buf[16];
                const ssize_t n = ::read(pty.master, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, n);
                return got.size() >= bytes.size();
            }(), "the master did not read the bytes written before the close within 10 s", 10000);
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
        TtySerialPort port;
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
        QTRY_VERIFY2(port.open(s).ok(), "the port did not open again within 5 s of the queue leaving");
    }

    void aMissingDeviceFails()
    {
        QTemporaryDir dir;
        TtySerialPort port;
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
        QVERIFY2(peers->ptyPair(a, b), qPrintable(peers->error()));
        TtySerialPort port;
        SerialSettings s;
        s.device = b;
        QVERIFY(port.open(s).ok());
        QSignalSpy failed(&port, &SerialPort::failed);
        peers.reset();
        QVERIFY2(failed.wait(10000) || !failed.isEmpty(), "the port did not fail within 10 s of its peer's end");
        QVERIFY(!port.isOpen());
    }
};

QTEST_GUILESS_MAIN(TestTtySerialPort)
#include "tst_tty_serial_port.moc"
