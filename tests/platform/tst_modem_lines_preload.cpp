// The modem-line emulation (support/preload/modem_lines.cpp) under the
// program's stop-signal drain. The drain runs in a signal handler, on
// whichever thread the signal finds: it puts the listed key lines up
// (TIOCMBIC), gives a port's exclusive hold back (TIOCNXCL) and wakes the
// window thread through a pipe. The thread it interrupts may be inside the
// emulation itself, changing lines on a port it has just opened, or inside
// malloc; the handler must never wait on what that thread holds. A child
// process changes lines from several threads while a timer's signals run
// the drain on one after another of them, some at the same time, and must
// end; the lines that each port logs and copies stay whole.

#include "support/child_process.h"
#include "support/modem_lines.h"
#include "support/raw_pty.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace pal;
using namespace pal::test;

namespace {

constexpr int Workers = 4;
// Each worker's rounds at least; they go on until the drains are done.
constexpr int LeastRounds = 100;
// The drains run: the key line's log takes two changes for each.
constexpr int Drains = 4000;
// How often the timer signals.
constexpr long SignalEveryNs = 100000;
// Only a handler that waits for ever makes the child take this long, however
// busy the machine.
constexpr int ChildLimitMs = 60000;

// What a worker does to its own port each round, as the port's log shows it.
const QStringList RoundLog{"DTR 1", "DTR 0", "DTR 0", "RTS 0", "RTS 1", "RTS 0"};

void changeLines(int fd)
{
    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &dtr);
    ::ioctl(fd, TIOCMBIC, &dtr);
    ::ioctl(fd, TIOCMSET, &rts);
    ::ioctl(fd, TIOCMBIC, &rts);
}

// Both lines are down after changeLines().
bool linesDown(int fd)
{
    int bits = -1;
    return ::ioctl(fd, TIOCMGET, &bits) == 0 && (bits & (TIOCM_DTR | TIOCM_RTS)) == 0;
}

// What the child's handler reaches, set before its threads start.
int g_keyFd = -1;
int g_wakeFd = -1;
std::atomic<int> g_signals{0};
std::atomic<int> g_drains{0};

static_assert(std::atomic<int>::is_always_lock_free);

// What the stop handler's drain does to a key line and a port (both lines
// up, the exclusive flag cleared) and then to the window thread, Drains
// times. (The program's drain lets one handler at a time drop a line; here
// every handler drops it, so that each leaves its mark in the log.)
void drain(int)
{
    if (g_signals.fetch_add(1) >= Drains)
        return;
    const int savedErrno = errno;
    int both = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(g_keyFd, TIOCMBIC, &both);
    ::ioctl(g_keyFd, TIOCNXCL);
    const char byte = 's';
    [[maybe_unused]] const ssize_t n = ::write(g_wakeFd, &byte, 1);
    g_drains.fetch_add(1);
    errno = savedErrno;
}

// The child's ports; -1 where the row has none.
struct ChildPorts {
    std::vector<int> own;
    std::vector<QString> ownDevices;
    int key = -1;
    int held = -1;    // its output held up
    int failing = -1; // its reads fail
};

int openPort(const QString &device)
{
    return ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
}

// A pseudo-terminal made for one round: its lines are changed, its settings
// set, a byte written and read; then it is forgotten and closes. Its number
// may be one that this process has never seen. False when its lines read
// back wrong.
bool useNewPty(ModemLines &lines)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    char name[64];
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        if (master >= 0)
            ::close(master);
        return false;
    }
    const int port = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    bool right = port >= 0;
    if (right) {
        changeLines(port);
        right = linesDown(port);
        termios t{};
        ::tcgetattr(port, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(port, TCSANOW, &t);
        char byte = 'x';
        [[maybe_unused]] ssize_t n = ::write(port, &byte, 1);
        n = ::read(master, &byte, 1);
        lines.forget(QString::fromLocal8Bit(name));
        ::close(port);
    }
    ::close(master);
    return right;
}

// A worker's rounds, on its own port, a new one and, as the row has them,
// the held and the failing port, until the drains are done; what went
// wrong, empty when nothing did.
QString work(int index, const ChildPorts &ports, ModemLines &lines)
{
    // The timer's signals come to the workers only.
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
    const int own = ports.own[size_t(index)];
    const QString &ownDevice = ports.ownDevices[size_t(index)];
    int wrongLogs = 0;
    int wrongLines = 0;
    int refusedWrites = 0;
    int workingReads = 0;
    for (int round = 0; round < LeastRounds || g_drains.load() < Drains; ++round) {
        changeLines(own);
        wrongLines += linesDown(own) ? 0 : 1;
        wrongLogs += lines.log(ownDevice) == RoundLog ? 0 : 1;
        lines.forget(ownDevice);
        wrongLines += useNewPty(lines) ? 0 : 1;
        char byte = 'x';
        if (ports.held >= 0 && ::write(ports.held, &byte, 1) != 1 && errno != EAGAIN)
            ++refusedWrites;
        if (ports.failing >= 0 && (::read(ports.failing, &byte, 1) != -1 || errno != EIO))
            ++workingReads;
    }
    QString wrong;
    const auto tell = [&](int count, const char *what) {
        if (count > 0)
            wrong += QStringLiteral("worker %1: %2 %3\n").arg(index).arg(count).arg(QLatin1String(what));
    };
    tell(wrongLogs, "rounds left their port's log wrong");
    tell(wrongLines, "ports read their lines back wrong");
    tell(refusedWrites, "writes to the held port failed");
    tell(workingReads, "reads of the failing port gave no EIO");
    return wrong;
}

// Runs the workers under the timer's signals until the drains are done;
// what went wrong, empty when nothing did.
QString workUnderSignals(const ChildPorts &ports, ModemLines &lines)
{
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, nullptr);
    struct sigaction sa {};
    sa.sa_handler = drain;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGUSR1, &sa, nullptr);
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGUSR1;
    timer_t timer;
    if (::timer_create(CLOCK_MONOTONIC, &event, &timer) != 0)
        return QStringLiteral("no timer\n");
    const itimerspec every{{0, SignalEveryNs}, {0, SignalEveryNs}};
    ::timer_settime(timer, 0, &every, nullptr);
    QString wrong[Workers];
    std::vector<std::thread> threads;
    for (int i = 0; i < Workers; ++i)
        threads.emplace_back([&, i] { wrong[i] = work(i, ports, lines); });
    for (std::thread &t : threads)
        t.join();
    ::timer_delete(timer);
    QString all;
    for (const QString &w : wrong)
        all += w;
    return all;
}

// Every change in `changes` is a round's, in order.
bool wholeRounds(const QStringList &changes)
{
    if (changes.size() < LeastRounds * RoundLog.size() || changes.size() % RoundLog.size() != 0)
        return false;
    for (qsizetype at = 0; at < changes.size(); at += RoundLog.size())
        if (changes.mid(at, RoundLog.size()) != RoundLog)
            return false;
    return true;
}

} // namespace

class TestModemLinesPreload : public QObject {
    Q_OBJECT

private slots:
    void theDrainNeverWaitsOnTheEmulation_data()
    {
        QTest::addColumn<bool>("elsewhere");
        // With nothing held or failing, writes, reads and closes go straight
        // through; otherwise each first asks whether its port is one of them.
        QTest::newRow("nothing held") << false;
        QTest::newRow("a port held up and one failing") << true;
    }
    void theDrainNeverWaitsOnTheEmulation()
    {
        QFETCH(bool, elsewhere);
        ModemLines lines;
        PAL_REQUIRE_MODEM_LINES(lines);
        std::vector<std::unique_ptr<RawPty>> own;
        for (int i = 0; i < Workers; ++i) {
            own.push_back(std::make_unique<RawPty>());
            QVERIFY(own.back()->ok());
            lines.forget(own.back()->device);
        }
        const RawPty key, held, failing;
        QVERIFY(key.ok() && held.ok() && failing.ok());
        lines.forget(key.device);
        if (elsewhere) {
            lines.holdOutput(held.device, ModemLines::Hold::Uart);
            lines.failReads(failing.device, true);
        }
        auto release = qScopeGuard([&] {
            lines.holdOutput(held.device, ModemLines::Hold::None);
            lines.failReads(failing.device, false);
        });
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString copyPath = dir.filePath(QStringLiteral("lines.txt"));
        const int copyFd = ::open(QFile::encodeName(copyPath).constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        QVERIFY(copyFd >= 0);
        auto closeCopy = qScopeGuard([copyFd] { ::close(copyFd); });

        const ChildReport report = runInChild(
            [&] {
                ChildPorts ports;
                for (const auto &pty : own) {
                    ports.own.push_back(openPort(pty->device));
                    ports.ownDevices.push_back(pty->device);
                }
                ports.key = openPort(key.device);
                if (elsewhere) {
                    ports.held = openPort(held.device);
                    ports.failing = openPort(failing.device);
                }
                int wake[2];
                if (ports.key < 0 || ::pipe2(wake, O_NONBLOCK) != 0)
                    return ChildReport{-1, "the child could not open its ports"};
                g_keyFd = ports.key;
                g_wakeFd = wake[1];
                lines.copyTo(copyFd);
                QString faults = workUnderSignals(ports, lines);
                const QStringList keyLog = lines.log(key.device);
                if (keyLog.count(QStringLiteral("DTR 0")) != Drains || keyLog.count(QStringLiteral("RTS 0")) != Drains
                    || keyLog.size() != 2 * Drains)
                    faults += QStringLiteral("the key line's log has %1 changes for %2 drains\n")
                                  .arg(keyLog.size())
                                  .arg(Drains);
                return ChildReport{g_drains.load(), faults.toUtf8()};
            },
            ChildLimitMs);

        QVERIFY2(report.code >= 0, "the child that changes lines under the drain's signals did not end within 60 s "
                                   "(a handler waited on what the thread it interrupted held), or ended without a "
                                   "report");
        QVERIFY2(report.text.isEmpty(), report.text.constData());
        QCOMPARE(report.code, Drains);

        QFile copyFile(copyPath);
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        const QByteArray copy = copyFile.readAll();
        // Each change a whole line of its own.
        const QRegularExpression change(QStringLiteral("^/dev/pts/\\d+ (DTR|RTS) [01]$"));
        for (const QByteArray &line : copy.split('\n'))
            QVERIFY2(line.isEmpty() || change.match(QString::fromLatin1(line)).hasMatch(), line.constData());
        for (const auto &pty : own)
            QVERIFY2(wholeRounds(ModemLines::changesCopied(copy, pty->device)), qPrintable(pty->device));
        const QStringList keyCopy = ModemLines::changesCopied(copy, key.device);
        QCOMPARE(keyCopy.count(QStringLiteral("DTR 0")), Drains);
        QCOMPARE(keyCopy.count(QStringLiteral("RTS 0")), Drains);
        QCOMPARE(keyCopy.size(), 2 * Drains);
    }
};

QTEST_GUILESS_MAIN(TestModemLinesPreload)
#include "tst_modem_lines_preload.moc"
