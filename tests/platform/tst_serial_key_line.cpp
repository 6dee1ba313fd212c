// The real serial key line on a pseudo-terminal whose modem lines are
// emulated, as a UART's port behaves beyond what a pty shows by itself:
// a device that vanishes (an adapter unplugged: every change then fails with
// EIO, as it does on a pty whose other end has closed) closes the line, so
// that its next use opens it again or says why it cannot; the keying port
// is held alone, as the rig and TNC ports are, since every open of a real
// UART raises DTR and RTS and so keys the transmitter; and while held it
// hangs up at its last close, so that the kernel drops the lines of a
// program that dies.

#include "keying/cw_engine.h"
#include "keying/voice_keyer.h"
#include "platform/devices/key_lines.h"
#include "platform/devices/key_up_guard.h"
#include "platform/devices/tty_serial_port.h"
#include "platform/port_map.h"
#include "platform/registry.h"
#include "support/fake_devices.h"
#include "support/child_process.h"
#include "support/fakes.h"
#include "support/kernel_termios.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
#include "support/raw_pty.h"

#include <QSignalSpy>
#include <QTemporaryFile>
#include <QtTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

constexpr int KeyingPort = 4;
constexpr int F1 = 112;
const QString InvalidPort = QStringLiteral("Invalid port.");

// A pty whose device can vanish, as an unplugged adapter does. The test
// holds a descriptor of its port from the start (before anything makes the
// port exclusive) to the end: that keeps the vanished device's name from
// going to another pseudo-terminal, one that a test running beside this one
// opens, which a reopen of the name would then find.
struct UnpluggablePty : RawPty {
    int held = RawPty::ok() ? ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK) : -1;

    ~UnpluggablePty()
    {
        if (held >= 0)
            ::close(held);
    }
    bool ok() const { return RawPty::ok() && held >= 0; }
    void unplug()
    {
        ::close(master);
        master = -1;
    }
};

// The keyers over the real key lines, their port 4 on a pty.
struct Keyers {
    UnpluggablePty pty;
    TempTree tree;
    Registry registry{tree.root + QStringLiteral("/reg")};
    PortMap ports{registry};
    KeyerSettings keyer;
    FakeScheduler scheduler;
    FakeDialogs dialogs;
    RealKeyLineFactory lines;
    FakeAudioPlayer *messages = nullptr;
    std::unique_ptr<CwEngine> cw;
    std::unique_ptr<VoiceKeyer> voice;

    Keyers()
    {
        ports.setSerialDevice(KeyingPort, pty.device);
        keyer.CwKeyingOption = 1;
        keyer.cw.KeyingPort = QString::number(KeyingPort);
        keyer.cw.Speed = QStringLiteral("60");
        keyer.phone.PttPort = QString::number(KeyingPort);
        keyer.phone.PttLine = 0;
        const QString wave = tree.root + QStringLiteral("/cq.wav");
        QFile f(wave);
        if (f.open(QIODevice::WriteOnly))
            f.write("RIFF");
        keyer.phone.WaveFiles[0] = wave;
        cw = std::make_unique<CwEngine>(keyer, lines, ports, scheduler, dialogs);
        auto player = std::make_unique<FakeAudioPlayer>();
        messages = player.get();
        voice = std::make_unique<VoiceKeyer>(keyer, std::move(player), std::make_unique<FakeAudioPlayer>(), lines,
                                             ports, scheduler, dialogs, tree.work());
    }
    // Sends `text` on the CW line and waits for the drain to end.
    bool sendCw(const QString &text)
    {
        QSignalSpy ended(cw.get(), &CwEngine::drainEnded);
        cw->appendText(text);
        cw->LoopThroughCWBuffer();
        return !cw->cwSending() || !ended.isEmpty() || ended.wait(20000);
    }
    int invalidPortMessages() const
    {
        return int(std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                                 [](const FakeDialogs::Shown &s) { return s.title == InvalidPort; }));
    }
};

// The hang-up and carrier flags of a pseudo-terminal's port (HUPCL,
// CLOCAL), read and set through its master, which an exclusive port does
// not refuse; -1 when they cannot be read.
constexpr tcflag_t HangUpFlags = HUPCL | CLOCAL;
int hangUpFlags(const RawPty &pty)
{
    termios t{};
    return ::tcgetattr(pty.master, &t) == 0 ? int(t.c_cflag & HangUpFlags) : -1;
}
bool setHangUpFlags(const RawPty &pty, int flags)
{
    termios t{};
    if (::tcgetattr(pty.master, &t) != 0)
        return false;
    t.c_cflag = (t.c_cflag & ~HangUpFlags) | tcflag_t(flags);
    return ::tcsetattr(pty.master, TCSANOW, &t) == 0;
}

} // namespace

class TestSerialKeyLine : public QObject {
    Q_OBJECT
private slots:
    void aVanishedDeviceClosesTheLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("down");
        QTest::newRow("RTS, key down") << int(KeyLineKind::SerialRts) << true;
        QTest::newRow("RTS, key up") << int(KeyLineKind::SerialRts) << false;
        QTest::newRow("DTR, key down") << int(KeyLineKind::SerialDtr) << true;
    }
    void aVanishedDeviceClosesTheLine()
    {
        QFETCH(int, kind);
        QFETCH(bool, down);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        UnpluggablePty pty;
        QVERIFY(pty.ok());
        SerialKeyLine line(KeyLineKind(kind), pty.device);
        QCOMPARE(line.open().code(), StatusCode::Ok);
        QCOMPARE(line.setDown(true).code(), StatusCode::Ok);
        pty.unplug();
        const Status changed = line.setDown(down);
        QCOMPARE(changed.code(), StatusCode::IoError);
        QVERIFY(!line.isOpen());
        QCOMPARE(line.setDown(true).code(), StatusCode::NotOpen);
        QVERIFY(!line.open().ok());
    }

    // On the push-to-talk line: the message during which the device went
    // keys nothing and plays nothing; each one after finds the line closed,
    // tries it again and says the port is invalid.
    void pushToTalkOnAVanishedPort()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        Keyers k;
        QVERIFY(k.pty.ok());
        k.voice->fKeyPhone(F1);
        QCOMPARE(k.messages->played.size(), 1);
        QVERIFY(lines.rts(k.pty.device));
        k.messages->finish();
        QVERIFY(!lines.rts(k.pty.device));
        k.pty.unplug();
        k.voice->fKeyPhone(F1);
        QCOMPARE(k.messages->played.size(), 1);
        QCOMPARE(k.invalidPortMessages(), 0);
        k.voice->fKeyPhone(F1);
        QCOMPARE(k.messages->played.size(), 1);
        QCOMPARE(k.invalidPortMessages(), 1);
        k.voice->fKeyPhone(F1);
        QCOMPARE(k.messages->played.size(), 1);
        QCOMPARE(k.invalidPortMessages(), 2);
    }

    // On the CW line: the change during which the device went closes the
    // line; before the next character the line is opened again, which
    // fails: one "Invalid port." before the next message key, and nothing
    // more keyed. The next message key tries the port again.
    void cwOnAVanishedPort()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        Keyers k;
        QVERIFY(k.pty.ok());
        QVERIFY2(k.sendCw(QStringLiteral("E")), "the keying thread did not end the drain within 20 s");
        QVERIFY(k.cw->lineOpen());
        const QStringList keyed = lines.log(k.pty.device);
        k.pty.unplug();
        QVERIFY2(k.sendCw(QStringLiteral("EEE")), "the keying thread did not end the drain within 20 s");
        QCOMPARE(k.invalidPortMessages(), 1);
        QCOMPARE(k.dialogs.beeps, 1);
        QVERIFY(!k.cw->lineOpen());
        QVERIFY(!k.cw->cwSending());
        QCOMPARE(k.cw->cwBuffer(), QString());
        QCOMPARE(lines.log(k.pty.device), keyed);
        QVERIFY2(k.sendCw(QStringLiteral("E")), "the keying thread did not end the drain within 20 s");
        QCOMPARE(k.invalidPortMessages(), 2);
    }

    // The keying port is held as the serial port class holds the rig's and
    // the TNC's: a second opener, of either kind, is refused while it is.
    void theKeyingPortIsHeldAlone()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        SerialSettings settings;
        settings.device = pty.device;

        SerialKeyLine line(KeyLineKind::SerialRts, pty.device);
        QVERIFY(line.open().ok());
        QVERIFY(exclusiveFlag(pty.device));
        SerialKeyLine second(KeyLineKind::SerialDtr, pty.device);
        QCOMPARE(second.open().code(), StatusCode::DeviceBusy);
        TtySerialPort rigPort;
        QVERIFY(!rigPort.open(settings).ok());
        QVERIFY(line.isOpen());

        line.close();
        QVERIFY(!exclusiveFlag(pty.device));
        QVERIFY(rigPort.open(settings).ok());
        QCOMPARE(line.open().code(), StatusCode::DeviceBusy);
        rigPort.close();
        QVERIFY(line.open().ok());
    }

    // A line that the key-up guard has no room for is not opened: nothing
    // would put its key up should the program end without its close. Its
    // lines are down and the port is free again.
    void aLineTheGuardCannotListIsNotOpened()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        QTemporaryFile copy;
        QVERIFY(copy.open());
        const ChildReport r = runInChild([&] {
            lines.copyTo(copy.handle());
            const int spare = ::open("/dev/null", O_RDWR | O_CLOEXEC);
            while (keyupguard::add(spare, keyupguard::LineType::Serial) >= 0) {
            }
            SerialKeyLine line(KeyLineKind::SerialRts, pty.device);
            const Status st = line.open();
            return ChildReport{int(st.code()), st.message().toUtf8() + (line.isOpen() ? " (open)" : "")};
        });
        QVERIFY2(r.code == int(StatusCode::IoError), r.text.constData());
        QVERIFY2(r.text.contains("cannot be guarded") && !r.text.contains("(open)"), r.text.constData());
        QFile changes(copy.fileName());
        QVERIFY(changes.open(QIODevice::ReadOnly));
        QCOMPARE(ModemLines::linesCopied(changes.readAll(), pty.device), QStringList({"DTR 0", "RTS 0"}));
        QVERIFY(!lockFileLeft(pty.device));
        QVERIFY(!exclusiveFlag(pty.device));
    }

    // A program that dies with the port open (kill -9, a crash) cannot put
    // the key up itself: the kernel does, at the port's last close, when the
    // port hangs up there. Whatever the operator left set, the port hangs up
    // and waits for no carrier while the line holds it; an orderly close
    // (the lines up first) gives back what the operator had. The port's
    // custom speed stays as it was throughout.
    void theHeldPortHangsUpWhenTheProgramDies_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("operatorFlags");
        QTest::newRow("RTS, stty -hupcl -clocal") << int(KeyLineKind::SerialRts) << 0;
        QTest::newRow("DTR, stty -hupcl clocal") << int(KeyLineKind::SerialDtr) << int(CLOCAL);
        QTest::newRow("RTS, stty hupcl -clocal") << int(KeyLineKind::SerialRts) << int(HUPCL);
        QTest::newRow("DTR, stty hupcl clocal") << int(KeyLineKind::SerialDtr) << int(HUPCL | CLOCAL);
    }
    void theHeldPortHangsUpWhenTheProgramDies()
    {
        QFETCH(int, kind);
        QFETCH(int, operatorFlags);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty pty;
        QVERIFY(pty.ok());
        termios2 custom{};
        QVERIFY(kernelTermios(pty.master, custom));
        custom.c_cflag = (custom.c_cflag & ~(CBAUD | CIBAUD)) | KernelBother | (KernelBother << KernelIbShift);
        custom.c_ispeed = 12345;
        custom.c_ospeed = 23456;
        QVERIFY(setKernelTermios(pty.master, custom));
        QVERIFY(setHangUpFlags(pty, operatorFlags));
        QCOMPARE(hangUpFlags(pty), operatorFlags);
        lines.forget(pty.device);

        SerialKeyLine line(KeyLineKind(kind), pty.device);
        QCOMPARE(line.open().code(), StatusCode::Ok);
        QCOMPARE(hangUpFlags(pty), int(HUPCL | CLOCAL));
        // Both lines idle right after the open, as before.
        QCOMPARE(lines.log(pty.device).mid(0, 2), QStringList({"DTR 0", "RTS 0"}));
        QVERIFY(line.setDown(true).ok());
        QCOMPARE(hangUpFlags(pty), int(HUPCL | CLOCAL));

        line.close();
        QCOMPARE(lines.state(pty.device), 0);
        QCOMPARE(hangUpFlags(pty), operatorFlags);
        termios2 after{};
        QVERIFY(kernelTermios(pty.master, after));
        QCOMPARE(after.c_cflag & (CBAUD | CIBAUD), KernelBother | (KernelBother << KernelIbShift));
        QCOMPARE(after.c_ispeed, speed_t(12345));
        QCOMPARE(after.c_ospeed, speed_t(23456));
    }

    // The keyers say so in their own words.
    void aHeldPortIsAnInvalidPortToTheKeyers()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        Keyers k;
        QVERIFY(k.pty.ok());
        TtySerialPort rigPort;
        SerialSettings settings;
        settings.device = k.pty.device;
        QVERIFY(rigPort.open(settings).ok());
        lines.forget(k.pty.device);

        QVERIFY2(k.sendCw(QStringLiteral("E")), "the keying thread did not end the drain within 20 s");
        QCOMPARE(k.invalidPortMessages(), 1);
        QCOMPARE(k.dialogs.shown.back().text,
                 QStringLiteral("The port you have selected for CW keying is invalid.  Please select another or enter "
                                "0 for none."));
        k.voice->fKeyPhone(F1);
        QCOMPARE(k.invalidPortMessages(), 2);
        QCOMPARE(k.dialogs.shown.back().text,
                 QStringLiteral("The port you have selected for Phone keying is invalid.  Please select another or "
                                "enter 0 for none."));
        QVERIFY(k.messages->played.isEmpty());
        // Neither opened the device, so no line of it moved.
        QCOMPARE(lines.state(k.pty.device), -1);
    }
};

QTEST_GUILESS_MAIN(TestSerialKeyLine)
#include "tst_serial_key_line.moc"
