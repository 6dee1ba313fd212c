// What the program does with the ports it holds when a stop signal or a
// crash ends it, as an ordinary operator and the other programs on the
// machine meet the ports afterwards.
// - A stop signal gives every port back and puts every key up before the
//   program ends; while the program listens for an orderly end, at once all
//   the same, a second stop signal joins the stop under way, no port is
//   taken any more, and the program ends by the first signal at the time
//   limit.
// - Whichever thread takes a signal, and whatever a thread does with a port
//   when it comes, nothing of the program's stays held, exclusive or keyed.
// - A crash gives the ports back and puts the keys up first, then takes its
//   default action.

#include "platform/crash_stack.h"
#include "platform/devices/fault_handler.h"
#include "platform/devices/key_lines.h"
#include "platform/devices/stop_handler.h"
#include "platform/devices/tty_serial_port.h"
#include "support/child_process.h"
#include "support/child_wait.h"
#include "support/idle_threads.h"
#include "support/modem_lines.h"
#include "support/port_checks.h"
#include "support/raw_pty.h"
#include "support/stack_overflow.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QThread>
#include <QtTest>

#include <array>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// How a child crashes: by a crash signal sent to it, or by a fault of its
// own.
enum class Crash { Sent, NullRead, Abort, StackOverflow };

volatile int g_crashValue = 0;

void crashNow(Crash crash)
{
    if (volatile int *nowhere = nullptr; crash == Crash::NullRead)
        g_crashValue = *nowhere;
    else if (crash == Crash::StackOverflow)
        exhaustThisThreadsStack();
    else
        std::abort();
}


// The ports of a station, held in a child: a rig, a WinKeyer and a TNC on
// serial ports, and the CW and push-to-talk lines keyed down.
class Station {
public:
    // The devices: three serial ports, then the two lines.
    static constexpr int Ports = 5;

    explicit Station(const std::array<QString, Ports> &devices)
        : m_cw(KeyLineKind::SerialRts, devices[3]), m_ptt(KeyLineKind::SerialDtr, devices[4])
    {
        for (int i = 0; i < 3; ++i)
            m_settings[i].device = devices[i];
    }
    Status open()
    {
        for (int i = 0; i < 3; ++i) {
            if (const Status st = m_ports[i].open(m_settings[i]); !st.ok())
                return st;
        }
        for (SerialKeyLine *line : {&m_cw, &m_ptt}) {
            Status st = line->open();
            if (st.ok())
                st = line->setDown(true);
            if (!st.ok())
                return st;
        }
        return {};
    }

private:
    SerialSettings m_settings[3];
    TtySerialPort m_ports[3];
    SerialKeyLine m_cw;
    SerialKeyLine m_ptt;
};

// What a child that has ended left of the ports: empty when nothing.
QString leftHeld(const QList<QString> &devices, const QByteArray &lineCopy, const QList<QString> &keyedLines)
{
    QStringList left;
    for (const QString &device : devices) {
        if (lockFileLeft(device))
            left << device + QStringLiteral(": lock file");
        if (exclusiveFlag(device))
            left << device + QStringLiteral(": exclusive");
    }
    for (const QString &line : keyedLines) {
        const QStringList last = ModemLines::linesCopied(lineCopy, line);
        if (last.contains(QLatin1String("DTR 1")) || last.contains(QLatin1String("RTS 1")))
            left << line + QStringLiteral(": keyed (") + last.join(QLatin1String(", ")) + QLatin1Char(')');
    }
    return left.join(QLatin1String("; "));
}

// Clears what a child left, so that the next round starts free.
void clearLeft(const QList<QString> &devices)
{
    for (const QString &device : devices) {
        QFile::remove(serialLockFilePath(device));
        const int fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            ::ioctl(fd, TIOCNXCL);
            ::close(fd);
        }
    }
}

// The rounds of a race, and those that left something.
class Tally {
public:
    // Counts a round whose child ended with `status`, by one of `endings`,
    // leaving what `left` says (empty: nothing); what it left is cleared for
    // the next round.
    void count(int status, const QList<int> &endings, QString left, const QList<QString> &devices)
    {
        if (!WIFSIGNALED(status) || !endings.contains(WTERMSIG(status)))
            left += QStringLiteral(" ended with status %1").arg(status);
        if (!left.isEmpty()) {
            if (m_faults++ == 0)
                m_first = QStringLiteral("round %1: %2").arg(m_rounds).arg(left);
            clearLeft(devices);
        }
        ++m_rounds;
    }
    bool sound() const { return m_faults == 0; }
    QString summary() const
    {
        return QStringLiteral("%1 of %2 rounds left something; first: %3").arg(m_faults).arg(m_rounds).arg(m_first);
    }

private:
    int m_rounds = 0;
    int m_faults = 0;
    QString m_first;
};

// A child that takes ports and keeps at it until the test ends it: `setUp`
// runs in it, with line changes copied to `copyFd`, and tells the test how
// it went; then the child waits for its end.
struct HoldingChild {
    pid_t pid = -1;
    ChildReport report;
    std::unique_ptr<ForkedChild> guard;
};
HoldingChild startHolding(ModemLines &lines, int copyFd, const std::function<ChildReport()> &setUp)
{
    HoldingChild child;
    int fds[2];
    if (::pipe(fds) != 0)
        return child;
    child.pid = ::fork();
    if (child.pid == 0) {
        endWithTheTest();
        ::close(fds[0]);
        lines.copyTo(copyFd);
        const ChildReport report = setUp();
        writeReport(fds[1], report.code, QString::fromUtf8(report.text));
        ::close(fds[1]);
        for (;;)
            ::pause();
    }
    child.guard = std::make_unique<ForkedChild>(child.pid);
    ::close(fds[1]);
    child.report = readReport(fds[0]);
    ::close(fds[0]);
    return child;
}

// Five pseudo-terminals for a station's ports.
struct StationPtys {
    std::vector<std::unique_ptr<RawPty>> ptys;
    std::array<QString, Station::Ports> devices;
    bool ok = true;
    StationPtys()
    {
        for (QString &device : devices) {
            ptys.push_back(std::make_unique<RawPty>());
            ok = ok && ptys.back()->ok();
            device = ptys.back()->device;
        }
    }
    QList<QString> all() const { return QList<QString>(devices.begin(), devices.end()); }
    QList<QString> lines() const { return {devices[3], devices[4]}; }
};

} // namespace

class TestStopDrain : public QObject {
    Q_OBJECT
private slots:
    // A stop signal (a logout, a shutdown, Ctrl+C) while the rig is polled
    // and a key line held: the program ends by the signal, and the next
    // start finds both ports free.
    void aStopSignalGivesThePortsBack_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void aStopSignalGivesThePortsBack()
    {
        QFETCH(int, sig);
        const RawPty rig;
        const RawPty key;
        QVERIFY(rig.ok() && key.ok());
        // A close of a test before may still be under way on a worker of
        // this process; a child forked meanwhile would find it pending for good.
        QTRY_COMPARE_WITH_TIMEOUT(closingThreads(), 0, 10000);
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            endWithTheTest();
            ::close(fds[0]);
            TtySerialPort port;
            SerialSettings s;
            s.device = rig.device;
            SerialKeyLine line(KeyLineKind::SerialRts, key.device);
            Status opened = port.open(s);
            if (opened.ok() && port.write("FA;") != 3)
                opened = Status(StatusCode::IoError, QStringLiteral("the rig port took no bytes"));
            if (opened.ok())
                opened = line.open();
            writeReport(fds[1], opened.ok() ? 0 : 1, opened.message());
            ::close(fds[1]);
            for (;;)
                ::pause();
        }
        ForkedChild guard(child);
        ::close(fds[1]);
        const ChildReport report = readReport(fds[0]);
        ::close(fds[0]);
        QVERIFY2(report.code == 0, report.text.constData());
        QVERIFY(lockFileLeft(rig.device) && lockFileLeft(key.device));
        QCOMPARE(::kill(child, sig), 0);
        int status = 0;
        QVERIFY2(guard.wait(status, 30000), "the program did not end within 30 s of the stop signal");
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);
        for (const QString &device : {rig.device, key.device}) {
            QVERIFY2(!lockFileLeft(device), qPrintable(device));
            QVERIFY2(!exclusiveFlag(device), qPrintable(device));
            QCOMPARE(openAsOrdinaryUser(device), 0);
        }
        TtySerialPort next;
        SerialSettings s;
        s.device = rig.device;
        QVERIFY(next.open(s).ok());
    }

    // While the program listens for an orderly end, a stop signal still puts
    // the key up and gives the ports back at once, wakes the listener, and
    // leaves the program running: a second stop signal joins the stop under
    // way (the program still runs after it), and no port is taken any more.
    // If the program has not ended by the time limit, the first signal ends
    // it; the limit leaves SIGALRM as the program set it.
    void aStopSignalLeavesTimeForAnOrderlyEnd_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("second");
        QTest::newRow("SIGTERM") << int(SIGTERM) << 0;
        QTest::newRow("SIGINT") << int(SIGINT) << 0;
        QTest::newRow("SIGHUP") << int(SIGHUP) << 0;
        QTest::newRow("SIGTERM, then SIGTERM") << int(SIGTERM) << int(SIGTERM);
        QTest::newRow("SIGTERM, then SIGHUP (a session's end)") << int(SIGTERM) << int(SIGHUP);
        QTest::newRow("SIGINT, then SIGINT (Ctrl+C twice)") << int(SIGINT) << int(SIGINT);
    }
    void aStopSignalLeavesTimeForAnOrderlyEnd()
    {
        QFETCH(int, sig);
        QFETCH(int, second);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty rig;
        const RawPty key;
        const RawPty late;
        QVERIFY(rig.ok() && key.ok() && late.ok());
        QTemporaryFile copy;
        QVERIFY(copy.open());
        // Long enough for the child's reports on a busy machine; where a
        // second signal comes, long enough for the test's checks after it.
        const unsigned limitSeconds = second != 0 ? 600 : 5;
        int ready[2];
        int woken[2];
        int ping[2];
        int pong[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(woken), 0);
        QCOMPARE(::pipe(ping), 0);
        QCOMPARE(::pipe(pong), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            endWithTheTest();
            ::close(ready[0]);
            ::close(woken[0]);
            ::close(ping[1]);
            ::close(pong[0]);
            // The program's own use of SIGALRM, which the time limit leaves alone.
            ::signal(SIGALRM, SIG_IGN);
            lines.copyTo(copy.handle());
            TtySerialPort port;
            SerialSettings s;
            s.device = rig.device;
            SerialKeyLine line(KeyLineKind::SerialRts, key.device);
            const int wake = stophandler::listen(limitSeconds);
            struct sigaction alarm {};
            ::sigaction(SIGALRM, nullptr, &alarm);
            const bool opened = wake >= 0 && port.open(s).ok() && line.open().ok() && line.setDown(true).ok();
            writeReport(ready[1], opened ? 0 : 1, alarm.sa_handler == SIG_IGN ? "SIGALRM left alone" : "SIGALRM taken");
            ::close(ready[1]);
            // The window thread's part, here without an event loop: it is
            // woken, tries a port of its own, and then never ends the program.
            pollfd p{wake, POLLIN, 0};
            while (::poll(&p, 1, -1) != 1) {
            }
            char byte = 0;
            const bool read = ::read(wake, &byte, 1) == 1;
            SerialKeyLine another(KeyLineKind::SerialDtr, late.device);
            const Status taken = another.open();
            writeReport(woken[1], read ? byte : -1,
                        QString::number(stophandler::received()) + QLatin1Char('\n') + QString::number(int(taken.code())));
            ::close(woken[1]);
            // Answers each ping, for as long as it runs.
            for (char c; ::read(ping[0], &c, 1) == 1;)
                [[maybe_unused]] const ssize_t n = ::write(pong[1], &c, 1);
            for (;;)
                ::pause();
        }
        ForkedChild guard(child);
        ::close(ready[1]);
        ::close(woken[1]);
        ::close(ping[0]);
        ::close(pong[1]);
        const ChildReport started = readReport(ready[0]);
        ::close(ready[0]);
        QCOMPARE(started.code, 0);
        QCOMPARE(started.text, QByteArray("SIGALRM left alone"));
        QVERIFY(lockFileLeft(rig.device) && lockFileLeft(key.device));
        QCOMPARE(ModemLines::linesCopied(fileBytes(copy.fileName()), key.device), QStringList({"DTR 0", "RTS 1"}));

        QCOMPARE(::kill(child, sig), 0);
        QTRY_VERIFY2_WITH_TIMEOUT(readable(woken[0]), "the child's report that the signal woke it", 30000);
        const ChildReport wake = readReport(woken[0]);
        ::close(woken[0]);
        // Woken by the signal, which had put the key up and given the ports
        // back before; a port asked for afterwards is not taken.
        QCOMPARE(wake.code, sig);
        QCOMPARE(wake.text.split('\n').value(0).toInt(), sig);
        QCOMPARE(wake.text.split('\n').value(1).toInt(), int(StatusCode::Stopping));
        QCOMPARE(ModemLines::linesCopied(fileBytes(copy.fileName()), key.device), QStringList({"DTR 0", "RTS 0"}));
        for (const QString &device : {rig.device, key.device, late.device}) {
            QVERIFY2(!lockFileLeft(device), qPrintable(device));
            QVERIFY2(!exclusiveFlag(device), qPrintable(device));
        }
        if (second != 0) {
            QCOMPARE(::kill(child, second), 0);
            // Delivered before the child reads the ping: had it ended the
            // child, no answer would come.
            QCOMPARE(::write(ping[1], "?", 1), ssize_t(1));
            QByteArray answer;
            QVERIFY2(readSome(pong[0], answer, 30000) && answer == "?",
                     "the child's answer after the second signal: it ended at that signal");
        }
        ::close(ping[1]);
        ::close(pong[0]);
        if (second != 0)
            return; // the time limit is the rows' above
        int status = 0;
        QVERIFY2(guard.wait(status, 60000), "the child's end at the time limit");
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);
        for (const QString &device : {rig.device, key.device, late.device})
            QCOMPARE(openAsOrdinaryUser(device), 0);
    }

    // A session's end sends SIGTERM and SIGHUP back to back, and any thread
    // may take either: the first one's drain puts every key up and gives
    // every port back before the program ends, while the second, on
    // another thread, joins it. The program holds three serial ports and
    // two keyed lines, with idle threads beside the window thread.
    void twoStopSignalsOnTwoThreadsLeaveNothingHeld_data()
    {
        QTest::addColumn<int>("gapUs");
        for (int gap : {0, 50, 200})
            QTest::addRow("%d us apart", gap) << gap;
    }
    void twoStopSignalsOnTwoThreadsLeaveNothingHeld()
    {
        QFETCH(int, gapUs);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const StationPtys ptys;
        QVERIFY(ptys.ok);
        const auto &devices = ptys.devices;
        const QList<QString> all = ptys.all();
        const QList<QString> keyed = ptys.lines();
        QTemporaryFile copy;
        QVERIFY(copy.open());
        Tally tally;
        for (int round = 0; round < 100; ++round) {
            HoldingChild child = startHolding(lines, copy.handle(), [&devices] {
                Station station(devices);
                const Status opened = station.open();
                static const IdleThreads idle;
                return ChildReport{opened.ok() ? int(idle.id(1)) : 0, opened.message().toUtf8()};
            });
            const ChildReport &report = child.report;
            QVERIFY2(report.code > 0, report.text.constData());
            signalThread(child.pid, child.pid, SIGTERM);
            for (const QDeadlineTimer gap{std::chrono::microseconds(gapUs)}; !gap.hasExpired();) {
            }
            signalThread(child.pid, pid_t(report.code), SIGHUP);
            int status = 0;
            QVERIFY2(child.guard->wait(status, 30000), "the child did not end within 30 s of the signals");
            tally.count(status, {SIGTERM, SIGHUP}, leftHeld(all, fileBytes(copy.fileName()), keyed), all);
        }
        QVERIFY2(tally.sound(), qPrintable(tally.summary()));
    }

    // A stop signal at any moment while threads take and give back ports
    // and key a line: whichever thread takes it, the program ends with
    // nothing of its own held, exclusive or keyed. A port being taken
    // when the stop begins ends given back or not taken.
    void aStopSignalWhileTakingPortsLeavesNothingHeld()
    {
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const RawPty keyPty;
        const RawPty portPty;
        QVERIFY(keyPty.ok() && portPty.ok());
        const QList<QString> all = {keyPty.device, portPty.device};
        QTemporaryFile copy;
        QVERIFY(copy.open());
        Tally tally;
        for (int round = 0; round < 500; ++round) {
            HoldingChild child = startHolding(lines, copy.handle(), [&keyPty, &portPty] {
                static std::atomic<int> turns{0};
                std::thread([&keyPty] {
                    for (;; ++turns) {
                        SerialKeyLine line(KeyLineKind::SerialRts, keyPty.device);
                        if (line.open().ok()) {
                            line.setDown(true);
                            line.setDown(false);
                        }
                        line.close();
                    }
                }).detach();
                // A thread with an event loop, as the serial port's reads need.
                QThread::create([&portPty] {
                    for (;; ++turns) {
                        TtySerialPort port;
                        SerialSettings s;
                        s.device = portPty.device;
                        port.open(s);
                        port.close();
                    }
                })->start();
                while (turns.load() < 4)
                    std::this_thread::yield();
                return ChildReport{0, {}};
            });
            QCOMPARE(child.report.code, 0);
            // A moment of the loops chosen at random.
            const timespec pause{0, long(QRandomGenerator::global()->bounded(1000000))};
            ::nanosleep(&pause, nullptr);
            ::kill(child.pid, SIGTERM);
            int status = 0;
            QVERIFY2(child.guard->wait(status, 30000), "the child did not end within 30 s of SIGTERM");
            tally.count(status, {SIGTERM}, leftHeld(all, fileBytes(copy.fileName()), {keyPty.device}), all);
        }
        QVERIFY2(tally.sound(), qPrintable(tally.summary()));
    }

    // A crash, on whichever thread, puts every key up and gives every port
    // back first; then the signal's default action ends the program, with a
    // core dump where the system makes one.
    void aCrashGivesThePortsBackFirst_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("crash");
        QTest::addColumn<bool>("otherThread"); // a thread of the program's, with its crash stack
        QTest::newRow("SIGSEGV sent") << int(SIGSEGV) << int(Crash::Sent) << false;
        QTest::newRow("SIGBUS sent") << int(SIGBUS) << int(Crash::Sent) << false;
        QTest::newRow("SIGILL sent") << int(SIGILL) << int(Crash::Sent) << false;
        QTest::newRow("SIGFPE sent") << int(SIGFPE) << int(Crash::Sent) << false;
        QTest::newRow("SIGABRT sent") << int(SIGABRT) << int(Crash::Sent) << false;
        QTest::newRow("SIGQUIT sent") << int(SIGQUIT) << int(Crash::Sent) << false;
        QTest::newRow("a null pointer read, another thread") << int(SIGSEGV) << int(Crash::NullRead) << true;
        QTest::newRow("abort(), another thread") << int(SIGABRT) << int(Crash::Abort) << true;
        QTest::newRow("abort() on the window thread") << int(SIGABRT) << int(Crash::Abort) << false;
        QTest::newRow("a stack overflow, another thread") << int(SIGSEGV) << int(Crash::StackOverflow) << true;
        QTest::newRow("a stack overflow on the window thread")
            << int(SIGSEGV) << int(Crash::StackOverflow) << false;
    }
    void aCrashGivesThePortsBackFirst()
    {
        QFETCH(int, sig);
        QFETCH(int, crash);
        QFETCH(bool, otherThread);
        const bool real = Crash(crash) != Crash::Sent;
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        const StationPtys ptys;
        QVERIFY(ptys.ok);
        const auto &devices = ptys.devices;
        QTemporaryDir cores;
        QTemporaryFile copy;
        QVERIFY(cores.isValid() && copy.open());
        int fds[2];
        int go[2];
        QCOMPARE(::pipe(fds), 0);
        QCOMPARE(::pipe(go), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            endWithTheTest();
            ::close(fds[0]);
            ::close(go[1]);
            // The test framework's own crash handlers give way to the program's.
            for (int fault : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGQUIT})
                ::signal(fault, SIG_DFL);
            faulthandler::install();
            // Where the system writes a core to the working folder, it goes to the test's.
            const rlimit core{RLIM_INFINITY, RLIM_INFINITY};
            const bool coreAllowed = ::chdir(QFile::encodeName(cores.path()).constData()) == 0
                                     && ::setrlimit(RLIMIT_CORE, &core) == 0;
            lines.copyTo(copy.handle());
            Station station(devices);
            const Status opened = station.open();
            writeReport(fds[1], opened.ok() ? (coreAllowed ? 1 : 2) : 0, opened.message());
            ::close(fds[1]);
            char c;
            [[maybe_unused]] const ssize_t n = ::read(go[0], &c, 1);
            if (real && otherThread) {
                std::thread([crash] {
                    const CrashStack crashStack;
                    crashNow(Crash(crash));
                }).join();
            } else if (real) {
                crashNow(Crash(crash));
            }
            for (;;)
                ::pause();
        }
        ForkedChild guard(child);
        ::close(fds[1]);
        ::close(go[0]);
        const ChildReport report = readReport(fds[0]);
        ::close(fds[0]);
        QVERIFY2(report.code > 0, report.text.constData());
        if (!real)
            QCOMPARE(::kill(child, sig), 0);
        ::close(go[1]);
        int status = 0;
        QVERIFY2(guard.wait(status, 30000), "the child did not end within 30 s of the crash");
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString("status %1").arg(status)));
        QCOMPARE(WTERMSIG(status), sig);
        const QString left = leftHeld(ptys.all(), fileBytes(copy.fileName()), ptys.lines());
        QVERIFY2(left.isEmpty(), qPrintable(left));
        for (const QString &device : ptys.all())
            QCOMPARE(openAsOrdinaryUser(device), 0);
        // The default action's core, where the system writes one to the
        // working folder.
        QFile pattern(QStringLiteral("/proc/sys/kernel/core_pattern"));
        if (report.code == 1 && pattern.open(QIODevice::ReadOnly) && pattern.readAll().trimmed() == "core")
            QVERIFY2(WCOREDUMP(status), "no core dump");
    }
};

QTEST_GUILESS_MAIN(TestStopDrain)
#include "tst_stop_drain.moc"
