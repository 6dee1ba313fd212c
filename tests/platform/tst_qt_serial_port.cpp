// The serial port on QSerialPort against a socat pseudo-terminal pair: it
// opens with a warning (no modem lines), moves bytes both ways, and reports
// a missing device and a lost peer. With modem lines emulated on a
// pseudo-terminal: DTR and RTS go where they are set, under every flow
// control.

#include "../rig/peers.h"
#include "platform/devices/qt_serial_port.h"
#include "support/modem_lines.h"
#include "support/raw_pty.h"

#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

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

    // The close gives the port back the settings it had before it opened:
    // the bytes written last must be on the wire by then, or a UART whose
    // FIFO still holds them (its output count already reads 0) sends them at
    // the old speed. A port held up by its handshake is waited for only a
    // while, then its output is dropped, and the close goes on.
    void closeDrainsTheOutputBeforeTheOldSettingsReturn_data()
    {
        QTest::addColumn<bool>("heldUp");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("the bytes leave") << false << QStringList({"drain", "settings"});
        QTest::newRow("held up by the handshake") << true << QStringList({"drain", "flush output", "settings"});
    }
    void closeDrainsTheOutputBeforeTheOldSettingsReturn()
    {
        QFETCH(bool, heldUp);
        QFETCH(QStringList, events);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        QtSerialPort port;
        SerialSettings s;
        s.device = pty.device;
        s.baud = 4800;
        s.stopBits = 2;
        s.hardwareFlow = heldUp;
        QVERIFY(port.open(s).ok());
        lines.forget(pty.device);
        if (heldUp)
            lines.holdOutput(pty.device);
        const QByteArray closing("\x00\x00\x00\x00\x80", 5);
        QCOMPARE(port.write(closing), qint64(5));
        port.close();
        QVERIFY(!port.isOpen());
        QCOMPARE(lines.events(pty.device), events);
        if (heldUp)
            return;
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            char buf[16];
            const ssize_t n = ::read(pty.master, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
            return got.size() >= closing.size();
        }(), 3000);
        QCOMPARE(got, closing);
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
