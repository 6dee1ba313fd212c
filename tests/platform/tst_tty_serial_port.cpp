// The serial port on the terminal interface against a socat pseudo-terminal
// pair: it opens with a warning (no modem lines), moves bytes both ways, and
// reports a missing device and a lost peer. With modem lines emulated on a
// pseudo-terminal: DTR and RTS go where they are set, under every flow
// control.

#include "../rig/peers.h"
#include "platform/devices/serial_settings.h"
#include "platform/devices/tty_serial_port.h"
#include "support/kernel_termios.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
#include "support/raw_pty.h"

#include <QDir>
#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

Q_DECLARE_METATYPE(pal::PortTermios)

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

    // What each setting becomes on the terminal interface, whatever the
    // port held before: nothing found stays but the line discipline and
    // the hang-up flag.
    void theSettingsBecomeTerminalFlags_data()
    {
        QTest::addColumn<PortTermios>("found");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<char>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<bool>("hardware");
        QTest::addColumn<bool>("software");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<uint>("format"); // CSIZE, CSTOPB, PARENB, PARODD, CMSPAR
        QTest::addColumn<uint>("speed");  // the constant, or the one that says "in baud"
        // A terminal's settings: line editing, echo, output processing,
        // RTS/CTS, XON/XOFF with any character restarting, at 300 baud.
        PortTermios terminal;
        terminal.iflag = IXON | IXOFF | IXANY | ICRNL;
        terminal.oflag = OPOST | ONLCR;
        terminal.cflag = B300 | (B300 << InputSpeedShift) | CS8 | CSTOPB | HUPCL | CRTSCTS | CREAD;
        terminal.lflag = ICANON | ECHO | ISIG | IEXTEN;
        terminal.cc[VINTR] = 3;
        terminal.cc[VEOF] = 4;
        terminal.cc[VMIN] = 1;
        terminal.cc[VSTART] = 0x11;
        terminal.cc[VSTOP] = 0x13;
        terminal.ispeed = terminal.ospeed = 300;
        // Left by a program that switched the start and stop characters off.
        PortTermios noStartStop = terminal;
        noStartStop.cc[VSTART] = 0;
        noStartStop.cc[VSTOP] = 0;
        // Input flags that drop bytes with framing or parity errors, strip
        // or change them, or answer a full buffer with a bell; no hang-up.
        PortTermios oddInput = terminal;
        oddInput.iflag = INPCK | IGNPAR | PARMRK | IUCLC | IMAXBEL | ISTRIP | ICRNL | INLCR | IGNBRK | IUTF8;
        oddInput.cflag &= ~HUPCL;
        oddInput.line = 2;
        // At custom speeds, the input's other than the output's.
        PortTermios custom = terminal;
        custom.cflag = SpeedInBaud | (SpeedInBaud << InputSpeedShift) | CS8 | CREAD | CLOCAL;
        custom.ispeed = 12345;
        custom.ospeed = 23456;

        const uint inBaud = SpeedInBaud;
        QTest::newRow("4800 8N2") << terminal << 4800 << 8 << 'N' << 2 << false << false << true << uint(CS8 | CSTOPB)
                                  << uint(B4800);
        QTest::newRow("9600 7E1") << terminal << 9600 << 7 << 'E' << 1 << false << false << true << uint(CS7 | PARENB)
                                  << uint(B9600);
        QTest::newRow("1200 7O1") << terminal << 1200 << 7 << 'O' << 1 << false << false << true
                                  << uint(CS7 | PARENB | PARODD) << uint(B1200);
        QTest::newRow("19200 8M1") << terminal << 19200 << 8 << 'M' << 1 << false << false << true
                                   << uint(CS8 | PARENB | PARODD | CMSPAR) << uint(B19200);
        QTest::newRow("38400 8S1") << terminal << 38400 << 8 << 'S' << 1 << false << false << true
                                   << uint(CS8 | PARENB | CMSPAR) << uint(B38400);
        QTest::newRow("57600 5N1") << terminal << 57600 << 5 << 'N' << 1 << false << false << true << uint(CS5)
                                   << uint(B57600);
        QTest::newRow("115200 6N1, RTS/CTS") << terminal << 115200 << 6 << 'N' << 1 << true << false << true
                                             << uint(CS6) << uint(B115200);
        QTest::newRow("14400 8N1, a rate in baud") << terminal << 14400 << 8 << 'N' << 1 << false << false << true
                                                   << uint(CS8) << inBaud;
        QTest::newRow("XON/XOFF, start and stop characters found off")
            << noStartStop << 4800 << 8 << 'N' << 2 << false << true << true << uint(CS8 | CSTOPB) << uint(B4800);
        QTest::newRow("odd input flags found") << oddInput << 9600 << 8 << 'N' << 1 << false << false << true
                                               << uint(CS8) << uint(B9600);
        QTest::newRow("odd input flags found, RTS/CTS and XON/XOFF") << oddInput << 9600 << 8 << 'N' << 1 << true << true << true
                                                         << uint(CS8) << uint(B9600);
        QTest::newRow("custom speeds found, 4800 asked")
            << custom << 4800 << 8 << 'N' << 1 << false << false << true << uint(CS8) << uint(B4800);
        QTest::newRow("custom speeds found, 28800 asked")
            << custom << 28800 << 8 << 'N' << 1 << false << false << true << uint(CS8) << inBaud;
        QTest::newRow("no speed") << terminal << 0 << 8 << 'N' << 1 << false << false << false << 0u << 0u;
        QTest::newRow("one and a half stop bits")
            << terminal << 9600 << 5 << 'N' << 3 << false << false << false << 0u << 0u;
    }
    void theSettingsBecomeTerminalFlags()
    {
        QFETCH(PortTermios, found);
        QFETCH(int, baud);
        QFETCH(int, dataBits);
        QFETCH(char, parity);
        QFETCH(int, stopBits);
        QFETCH(bool, hardware);
        QFETCH(bool, software);
        QFETCH(bool, ok);
        QFETCH(uint, format);
        QFETCH(uint, speed);
        PortTermios t = found;
        SerialSettings s;
        s.device = QStringLiteral("/dev/ttyS0");
        s.baud = baud;
        s.dataBits = dataBits;
        s.parity = parity;
        s.stopBits = stopBits;
        s.hardwareFlow = hardware;
        s.softwareFlow = software;
        const Status st = applySerialSettings(t, s);
        QCOMPARE(st.ok(), ok);
        if (!ok) {
            QCOMPARE(st.code(), StatusCode::InvalidArgument);
            QVERIFY(st.message().startsWith(QStringLiteral("Cannot set up /dev/ttyS0: ")));
            QVERIFY(t == found);
            return;
        }
        // The receiver on, no modem control, the format and handshake
        // asked, input and output at the speed asked; the hang-up flag as
        // the port had it.
        const uint control = CREAD | CLOCAL | format | (hardware ? CRTSCTS : 0) | (found.cflag & HUPCL) | speed
                             | (speed << InputSpeedShift);
        QCOMPARE(t.cflag, control);
        QCOMPARE(t.ispeed, uint(baud));
        QCOMPARE(t.ospeed, uint(baud));
        // Raw bytes: no input flag but XON/XOFF where asked, no output
        // processing, no line editing, echo or signals.
        QCOMPARE(t.iflag, software ? uint(IXON | IXOFF) : 0u);
        QCOMPARE(t.oflag, 0u);
        QCOMPARE(t.lflag, 0u);
        QCOMPARE(t.line, found.line);
        // Reads that never wait; XON and XOFF the usual characters, no
        // other control character.
        QByteArray cc(PortControlChars, '\0');
        cc[VSTART] = 0x11;
        cc[VSTOP] = 0x13;
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(t.cc.data()), PortControlChars), cc);
    }

    // A port's settings outlive the program that set them. Whatever the
    // port held (a custom speed, start and stop characters off, input flags
    // that drop or change bytes, line editing), while open it runs at the
    // speed asked, input and output, with only the flags asked; at the
    // close its own settings come back, a custom speed included.
    void thePortsOwnSettingsComeBackAtClose_data()
    {
        QTest::addColumn<uint>("foundSpeed"); // the output's; the input's is 12345 where this is in baud
        QTest::addColumn<uint>("foundBaud");
        QTest::addColumn<int>("baud");
        QTest::addColumn<uint>("speed");
        QTest::newRow("custom speeds found, 9600 asked") << uint(KernelBother) << 23456u << 9600 << uint(B9600);
        QTest::newRow("custom speeds found, 14400 asked")
            << uint(KernelBother) << 23456u << 14400 << uint(KernelBother);
        QTest::newRow("4800 found, 56000 asked") << uint(B4800) << 4800u << 56000 << uint(KernelBother);
    }
    void thePortsOwnSettingsComeBackAtClose()
    {
        QFETCH(uint, foundSpeed);
        QFETCH(uint, foundBaud);
        QFETCH(int, baud);
        QFETCH(uint, speed);
        const RawPty pty;
        QVERIFY(pty.ok());
        termios2 found{};
        QVERIFY(kernelTermios(pty.master, found));
        found.c_iflag = INPCK | IGNPAR | IUCLC | IMAXBEL | ISTRIP | ICRNL | IXANY;
        found.c_oflag = OPOST | ONLCR;
        found.c_lflag = ICANON | ECHO | ISIG;
        found.c_cflag = (found.c_cflag & ~(CBAUD | CIBAUD | HUPCL)) | foundSpeed
                        | (foundSpeed == KernelBother ? KernelBother << KernelIbShift : 0);
        found.c_cc[VSTART] = 0;
        found.c_cc[VSTOP] = 0;
        found.c_cc[VMIN] = 1;
        found.c_ispeed = foundSpeed == KernelBother ? 12345 : foundBaud;
        found.c_ospeed = foundBaud;
        QVERIFY(setKernelTermios(pty.master, found));
        // As the driver keeps them.
        QVERIFY(kernelTermios(pty.master, found));
        QCOMPARE(found.c_ospeed, foundBaud);

        TtySerialPort port;
        SerialSettings s;
        s.device = pty.device;
        s.baud = baud;
        s.softwareFlow = true;
        const Status opened = port.open(s);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        termios2 open{};
        QVERIFY(kernelTermios(pty.master, open));
        QCOMPARE(open.c_cflag & CBAUD, tcflag_t(speed));
        QCOMPARE(open.c_cflag & CIBAUD, tcflag_t(speed << KernelIbShift));
        QCOMPARE(open.c_ospeed, speed_t(baud));
        QCOMPARE(open.c_ispeed, speed_t(baud));
        QCOMPARE(open.c_iflag, tcflag_t(IXON | IXOFF));
        QCOMPARE(open.c_oflag, tcflag_t(0));
        QCOMPARE(open.c_lflag, tcflag_t(0));
        QCOMPARE(int(open.c_cc[VSTART]), 0x11);
        QCOMPARE(int(open.c_cc[VSTOP]), 0x13);
        QCOMPARE(int(open.c_cc[VMIN]), 0);

        port.close();
        termios2 after{};
        QVERIFY(kernelTermios(pty.master, after));
        QCOMPARE(QByteArray::fromStdString(termiosText(after)), QByteArray::fromStdString(termiosText(found)));
    }

    // The peer's XOFF holds the output and its XON lets it go when XON/XOFF
    // is asked, even where the port was found with the start and stop
    // characters off; without it, both are data and the output flows,
    // though the port was found with XON/XOFF on. (A pseudo-terminal's
    // port stops its output as a UART's driver does.)
    void anXoffFromThePeer_data()
    {
        QTest::addColumn<bool>("software");
        QTest::newRow("XON/XOFF asked, the characters found off") << true;
        QTest::newRow("no flow control asked, XON/XOFF found on") << false;
    }
    void anXoffFromThePeer()
    {
        QFETCH(bool, software);
        const RawPty pty;
        QVERIFY(pty.ok());
        termios2 found{};
        QVERIFY(kernelTermios(pty.master, found));
        found.c_iflag = software ? 0 : IXON | IXOFF | IXANY;
        found.c_cc[VSTART] = software ? 0 : 0x11;
        found.c_cc[VSTOP] = software ? 0 : 0x13;
        QVERIFY(setKernelTermios(pty.master, found));
        TtySerialPort port;
        SerialSettings s;
        s.device = pty.device;
        s.softwareFlow = software;
        const Status opened = port.open(s);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));

        // The XOFF, then a byte that shows it has been taken.
        QCOMPARE(::write(pty.master, "\x13" "A", 2), ssize_t(2));
        QByteArray got;
        QTRY_VERIFY2_WITH_TIMEOUT((got += port.readAll()).endsWith('A'), "waited for the byte after the XOFF", 5000);
        QCOMPARE(got, software ? QByteArray("A") : QByteArray("\x13" "A"));
        QCOMPARE(port.write("x"), qint64(1));
        char buf[16];
        if (software) {
            // Held: the port keeps the byte, the peer sees nothing.
            QCOMPARE(port.bytesToWrite(), qint64(1));
            QCOMPARE(::read(pty.master, buf, sizeof buf), ssize_t(-1));
            QCOMPARE(errno, EAGAIN);
            QCOMPARE(::write(pty.master, "\x11", 1), ssize_t(1));
        }
        QByteArray sent;
        QTRY_VERIFY2_WITH_TIMEOUT(
            [&] {
                const ssize_t n = ::read(pty.master, buf, sizeof buf);
                if (n > 0)
                    sent.append(buf, n);
                return !sent.isEmpty();
            }(),
            "waited for the port's byte at the peer", 5000);
        QCOMPARE(sent, QByteArray("x"));
        QTRY_COMPARE(port.bytesToWrite(), qint64(0));
        if (!software) {
            // The XON was data too.
            QCOMPARE(::write(pty.master, "\x11", 1), ssize_t(1));
            got.clear();
            QTRY_VERIFY2_WITH_TIMEOUT(!(got += port.readAll()).isEmpty(), "waited for the XON as data", 5000);
            QCOMPARE(got, QByteArray("\x11"));
        }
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
