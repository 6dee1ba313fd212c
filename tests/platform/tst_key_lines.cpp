// The real serial key line on a pseudo-terminal. A pty carries no modem
// lines (its ioctls fail with ENOTTY), so the line's modem call is replaced
// by a recorder that keeps every TIOCMBIS/TIOCMBIC with its time; the rest
// (open, descriptor, keying thread, clock) is the real thing.

#include "keying/cw_engine.h"
#include "keying/voice_keyer.h"
#include "platform/devices/key_lines.h"
#include "platform/devices/key_up_guard.h"
#include "platform/devices/stop_handler.h"
#include "platform/port_map.h"
#include "platform/stop_signal.h"
#include "support/child_wait.h"
#include "support/fake_devices.h"
#include "support/fakes.h"
#include "support/raw_pty.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <utility>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

struct ModemCall {
    unsigned long request;
    int bits;
    qint64 tNs;
};

std::mutex g_mutex;
std::vector<ModemCall> g_calls;
MonotonicKeyingClock g_clock;

int recordModem(int, unsigned long request, int *bits)
{
    const qint64 t = g_clock.nowNs();
    std::lock_guard lock(g_mutex);
    g_calls.push_back({request, *bits, t});
    return 0;
}

std::vector<ModemCall> calls()
{
    std::lock_guard lock(g_mutex);
    return g_calls;
}

void clearCalls()
{
    std::lock_guard lock(g_mutex);
    g_calls.clear();
}

// The changes of one modem line, as (time, on).
std::vector<std::pair<qint64, bool>> changesOf(int bit)
{
    std::vector<std::pair<qint64, bool>> out;
    bool on = false;
    for (const ModemCall &c : calls()) {
        if (!(c.bits & bit))
            continue;
        const bool next = c.request == TIOCMBIS;
        if (next != on)
            out.push_back({c.tNs, next});
        on = next;
    }
    return out;
}

// A pseudo-terminal pair kept open for the test.
struct Pty {
    int master = -1;
    QString slave;
    Pty()
    {
        master = openPtyMaster(O_RDWR | O_NOCTTY);
        if (master >= 0)
            slave = QString::fromLocal8Bit(ptsname(master));
    }
    ~Pty()
    {
        if (master >= 0)
            ::close(master);
    }
};

// For the children of the signal tests: each modem call goes down a pipe as
// (1 set / 0 clear, bits); a mark goes down as (Mark..., 0).
int g_pipe = -1;
enum Mark { StopMark = 2, SettledMark = 3, SleepMark = 4 };
void mark(Mark m)
{
    const int rec[2] = {m, 0};
    (void)!write(g_pipe, rec, sizeof rec);
}
bool g_keyedDown = false; // the keying thread has put the key down once
bool g_keyedUp = false;   // ... and up once
int pipeModem(int, unsigned long request, int *bits)
{
    const int rec[2] = {request == TIOCMBIS ? 1 : 0, *bits};
    (void)!write(g_pipe, rec, sizeof rec);
    if (*bits == TIOCM_RTS)
        (request == TIOCMBIS ? g_keyedDown : g_keyedUp) = true;
    return 0;
}

// What a failed wait for a child says.
constexpr const char *ChildNotEnded = "the child did not end within 60 s";

// Reads what a child sends down its pipe until it has ended, and waits for
// its end. The pipe is read first: a child whose pipe is full would never
// end. False when the child has not ended within a minute (it is then
// killed).
bool childRecords(pid_t child, int pipeEnd, int &status, std::vector<std::pair<int, int>> &recs)
{
    QByteArray all;
    const bool closed = readToEnd(pipeEnd, all, 60000);
    ::close(pipeEnd);
    const bool ended = waitForChild(child, status, closed ? 60000 : 0);
    for (qsizetype at = 0; at + qsizetype(sizeof(int[2])) <= all.size(); at += sizeof(int[2])) {
        int rec[2];
        memcpy(rec, all.constData() + at, sizeof rec);
        recs.push_back({rec[0], rec[1]});
    }
    return ended;
}

// Where in the keying the stop comes.
enum class StopAt {
    // as the unit after the first key-up ends, right before a key-down: with
    // a unit shorter than the keying thread's sleep slice, its one sleep runs
    // to the unit's end, past the thread's last look at the stop
    BeforeKeyDown,
    // one sleep slice into the first key-down, of a unit many slices long
    WithinKeyDown,
};
StopAt g_stopAt = StopAt::BeforeKeyDown;
// The stop, run once by the keying thread's clock, followed by StopMark.
void (*g_stop)() = nullptr;
int g_stopSignal = 0;
bool g_stopped = false;
// The real clock, bringing the stop at the end of a sleep; every sleep after
// it is marked (a stopped keying thread waits out no unit).
class StoppingClock : public MonotonicKeyingClock {
public:
    void sleepUntilNs(qint64 deadlineNs) override
    {
        if (g_stopped)
            mark(SleepMark);
        MonotonicKeyingClock::sleepUntilNs(deadlineNs);
        if (g_stop && (g_stopAt == StopAt::BeforeKeyDown ? g_keyedUp : g_keyedDown)) {
            std::exchange(g_stop, nullptr)();
            mark(StopMark);
            g_stopped = true;
        }
    }
};

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, sig);
    return set;
}

// How the window thread stands when the stop comes.
enum class WindowThread {
    HeldBack,          // cannot take the signal from the start (blocked in it)
    HeldBackOnceMade,  // takes signals while the engine is made, not once keying starts
    HandlerBegun,      // has begun its handler (the guard's first step)
};

} // namespace

class TestKeyLines : public QObject {
    Q_OBJECT
private slots:
    void serialLineSetsItsOwnModemLine_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("bit");
        QTest::newRow("RTS") << int(KeyLineKind::SerialRts) << int(TIOCM_RTS);
        QTest::newRow("DTR") << int(KeyLineKind::SerialDtr) << int(TIOCM_DTR);
    }
    void serialLineSetsItsOwnModemLine()
    {
        QFETCH(int, kind);
        QFETCH(int, bit);
        Pty pty;
        QVERIFY(!pty.slave.isEmpty());
        clearCalls();
        SerialKeyLine line(KeyLineKind(kind), pty.slave, &recordModem);
        QCOMPARE(line.open().code(), StatusCode::Ok);
        QVERIFY(line.isOpen());
        QVERIFY(line.setDown(true).ok());
        QVERIFY(line.setDown(false).ok());
        QVERIFY(line.setDown(true).ok());
        // a signal handler's drop clears both lines of every open port
        keyupguard::dropAll();
        line.close();
        QVERIFY(!line.isOpen());
        QCOMPARE(line.setDown(true).code(), StatusCode::NotOpen);
        const auto c = calls();
        QCOMPARE(int(c.size()), 6);
        const int both = TIOCM_DTR | TIOCM_RTS;
        QCOMPARE(c[0].request, (unsigned long)TIOCMBIC); // idle right after the open
        QCOMPARE(c[0].bits, both);
        QCOMPARE(c[1].request, (unsigned long)TIOCMBIS);
        QCOMPARE(c[1].bits, bit);
        QCOMPARE(c[2].request, (unsigned long)TIOCMBIC);
        QCOMPARE(c[2].bits, bit);
        QCOMPARE(c[4].request, (unsigned long)TIOCMBIC);
        QCOMPARE(c[4].bits, both);
        QCOMPARE(c[5].request, (unsigned long)TIOCMBIC); // up before the close
        QCOMPARE(c[5].bits, both);
        // closed lines are off the guard's list
        clearCalls();
        keyupguard::dropAll();
        QVERIFY(calls().empty());
    }

    void aPtyWithoutModemLinesIsAWarning()
    {
        Pty pty;
        SerialKeyLine line(KeyLineKind::SerialRts, pty.slave);
        const Status st = line.open();
        QVERIFY(st.ok());
        QVERIFY(st.isWarning());
        QVERIFY(line.isOpen());
        QVERIFY(line.setDown(true).ok());
        line.close();
    }

    void missingDevices()
    {
        SerialKeyLine serial(KeyLineKind::SerialRts, "/dev/no-such-tty");
        QCOMPARE(serial.open().code(), StatusCode::NoSuchDevice);
        QVERIFY(!serial.isOpen());
        ParallelKeyLine parallel("/dev/no-such-parport");
        QCOMPARE(parallel.open().code(), StatusCode::NoSuchDevice);
        QVERIFY(!parallel.isOpen());
        QCOMPARE(parallel.setDown(true).code(), StatusCode::NotOpen);
        RealKeyLineFactory factory;
        QCOMPARE(int(factory.makeKeyLine(KeyLineKind::Parallel, "/dev/x")->kind()), int(KeyLineKind::Parallel));
        QCOMPARE(int(factory.makeKeyLine(KeyLineKind::SerialDtr, "/dev/x")->kind()), int(KeyLineKind::SerialDtr));
    }

    void parallelLineWritesThreeDownTwoUp()
    {
        auto port = std::make_unique<FakeParallelPort>();
        FakeParallelPort *fake = port.get();
        ParallelKeyLine line("/dev/parport0", std::move(port));
        QVERIFY(line.open().ok());
        QCOMPARE(fake->device, QString("/dev/parport0"));
        QVERIFY(line.setDown(true).ok());
        QVERIFY(line.setDown(true).ok());
        QVERIFY(line.setDown(false).ok());
        line.close();
        QVERIFY(!line.isOpen());
        // up at the open, then each unit as written, and up before the close
        QCOMPARE(fake->writes, std::vector<quint8>({2, 3, 3, 2, 2}));
    }

    void theEngineKeysThroughTheSerialDriverOnItsDeadlines()
    {
        Pty pty;
        QTemporaryDir dir;
        Registry registry(dir.path());
        PortMap ports(registry);
        QVERIFY(ports.setSerialDevice(4, pty.slave));
        KeyerSettings keyer;
        keyer.CwKeyingOption = 1;
        keyer.cw.KeyingPort = "4";
        keyer.cw.Speed = "40";
        FakeScheduler scheduler;
        FakeDialogs dialogs;
        RealKeyLineFactory lines(&recordModem);
        clearCalls();
        {
            CwEngine engine(keyer, lines, ports, scheduler, dialogs);
            QSignalSpy ended(&engine, &CwEngine::drainEnded);
            engine.appendText("PARIS");
            engine.LoopThroughCWBuffer();
            QVERIFY2(ended.wait(20000), "the keying thread did not end the drain within 20 s");
            QVERIFY(dialogs.shown.empty());
        }
        const auto changes = changesOf(TIOCM_RTS);
        QString all;
        for (QChar c : QString("PARIS"))
            all += MorseElementTable(c);
        // every change at its ideal time from the first key down
        const qint64 unit = unitLengthNs(40);
        std::vector<std::pair<qint64, bool>> ideal;
        bool on = false;
        for (int i = 0; i < all.size(); ++i) {
            const bool next = all.at(i) == QLatin1Char('1');
            if (next != on)
                ideal.push_back({qint64(i) * unit, next});
            on = next;
        }
        QCOMPARE(changes.size(), ideal.size());
        // Each mark and space against its ideal length. The keying keeps
        // absolute deadlines: a change that a busy machine holds up
        // lengthens its element and shortens the next by as much, so the
        // typical element keeps its length however late some changes come.
        // Keying that ignores its deadlines (too fast) shortens most of
        // them: that is what is checked; how close to the ideal it keys is
        // the benchmark's to measure, and only shown here.
        std::vector<qint64> errors;
        for (size_t i = 0; i < ideal.size(); ++i) {
            QCOMPARE(changes[i].second, ideal[i].second);
            if (i > 0)
                errors.push_back((changes[i].first - changes[i - 1].first) - (ideal[i].first - ideal[i - 1].first));
        }
        std::sort(errors.begin(), errors.end());
        const qint64 median = errors[errors.size() / 2];
        qInfo("mark and space error: median %.3f ms, from %.3f to %.3f ms", double(median) / 1e6,
              double(errors.front()) / 1e6, double(errors.back()) / 1e6);
        QVERIFY2(median > -unit / 2, qPrintable(QString("median error %1 us").arg(median / 1000)));
        // the engine's end closed the port with the lines idle
        QCOMPARE(calls().back().request, (unsigned long)TIOCMBIC);
    }

    void aSignalDropsTheKeyBeforeTheProgramEnds_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void aSignalDropsTheKeyBeforeTheProgramEnds()
    {
        QFETCH(int, sig);
        Pty pty;
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        const QByteArray device = pty.slave.toLocal8Bit();
        const pid_t child = fork();
        if (child == 0) {
            ::close(fds[0]);
            g_pipe = fds[1];
            SerialKeyLine line(KeyLineKind::SerialRts, QString::fromLocal8Bit(device), &pipeModem);
            if (!line.open().ok() || !line.setDown(true).ok())
                _exit(3);
            raise(sig);
            _exit(4); // not reached: the signal ends the child
        }
        ::close(fds[1]);
        int status = 0;
        std::vector<std::pair<int, int>> recs;
        QVERIFY2(childRecords(child, fds[0], status, recs), ChildNotEnded);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);
        QCOMPARE(int(recs.size()), 3); // idle at open, key down, dropped by the handler
        QCOMPARE(recs[1], std::make_pair(1, int(TIOCM_RTS)));
        QCOMPARE(recs[2], std::make_pair(0, int(TIOCM_DTR | TIOCM_RTS)));
    }

    // Once a stop signal's handler has begun, on whichever thread, no line
    // goes down again, whoever keys it: the voice keyer's push-to-talk on a
    // serial line, and a parallel port's control register, go through the
    // same pass as the CW keying thread's key-downs.
    void noPushToTalkOnceAStopHasBegun()
    {
        Pty pty;
        QTemporaryDir dir;
        const QString wave = dir.filePath(QStringLiteral("cq.wav"));
        QFile file(wave);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(fds[0]);
            g_pipe = fds[1];
            int code = 0;
            {
                Registry registry(dir.path());
                PortMap ports(registry);
                ports.setSerialDevice(4, pty.slave);
                KeyerSettings keyer;
                keyer.phone.PttPort = QStringLiteral("4");
                keyer.phone.PttLine = 0;
                keyer.phone.WaveFiles[0] = wave;
                FakeScheduler scheduler;
                FakeDialogs dialogs;
                RealKeyLineFactory lines(&pipeModem);
                auto player = std::make_unique<FakeAudioPlayer>();
                const FakeAudioPlayer *messages = player.get();
                VoiceKeyer voice(keyer, std::move(player), std::make_unique<FakeAudioPlayer>(), lines, ports,
                                 scheduler, dialogs, dir.path());
                auto port = std::make_unique<FakeParallelPort>();
                const FakeParallelPort *control = port.get();
                ParallelKeyLine parallel(QStringLiteral("/dev/parport0"), std::move(port));
                if (!voice.OpenPttPort().ok() || !parallel.open().ok()) {
                    code = 3;
                } else {
                    stopsignal::beginStop();
                    voice.fKeyPhone(112);
                    const bool refused = parallel.setDown(true).code() == StatusCode::Stopping;
                    const bool allUp = control->writes == std::vector<quint8>({ParallelKeyUp, ParallelKeyUp});
                    code = !messages->played.isEmpty() ? 4 : !refused || !allUp ? 5 : 0;
                }
            } // the lines close, and give their lock files back, before the child ends
            _exit(code);
        }
        ::close(fds[1]);
        int status = 0;
        std::vector<std::pair<int, int>> recs;
        QVERIFY2(childRecords(child, fds[0], status, recs), ChildNotEnded);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // Idle at the open, and from then on only ever up.
        QVERIFY(!recs.empty());
        QCOMPARE(recs.front(), std::make_pair(0, int(TIOCM_DTR | TIOCM_RTS)));
        for (const auto &r : recs)
            QCOMPARE(r.first, 0);
    }

    // The keying thread keys a message on the real serial line while the
    // stop comes; the window thread does not act on it until keying has
    // settled. From the stop on no element may go down, and the key is up
    // when the window thread's handler finally drops the lines.
    void noElementIsKeyedAfterAStopSignal_data()
    {
        QTest::addColumn<int>("sig");
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("stopAt");
        QTest::newRow("SIGTERM, window thread held back, before a key-down")
            << int(SIGTERM) << int(WindowThread::HeldBack) << int(StopAt::BeforeKeyDown);
        QTest::newRow("SIGTERM, window thread held back, within a key-down")
            << int(SIGTERM) << int(WindowThread::HeldBack) << int(StopAt::WithinKeyDown);
        QTest::newRow("SIGINT, held back once keying, before a key-down")
            << int(SIGINT) << int(WindowThread::HeldBackOnceMade) << int(StopAt::BeforeKeyDown);
        QTest::newRow("SIGHUP, handler under way, before a key-down")
            << int(SIGHUP) << int(WindowThread::HandlerBegun) << int(StopAt::BeforeKeyDown);
        QTest::newRow("SIGHUP, handler under way, within a key-down")
            << int(SIGHUP) << int(WindowThread::HandlerBegun) << int(StopAt::WithinKeyDown);
    }
    void noElementIsKeyedAfterAStopSignal()
    {
        QFETCH(int, sig);
        QFETCH(int, window);
        QFETCH(int, stopAt);
        Pty pty;
        QTemporaryDir dir;
        Registry registry(dir.path());
        PortMap ports(registry);
        QVERIFY(ports.setSerialDevice(4, pty.slave));
        int fds[2];
        QCOMPARE(pipe(fds), 0);
        const pid_t child = fork();
        if (child == 0) {
            ::close(fds[0]);
            g_pipe = fds[1];
            g_stopSignal = sig;
            g_stopAt = StopAt(stopAt);
            const sigset_t stops = stopSignals();
            if (WindowThread(window) == WindowThread::HeldBack)
                pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            KeyerSettings keyer;
            keyer.CwKeyingOption = 1;
            keyer.cw.KeyingPort = "4";
            // units of 12 ms and of 240 ms; the sleep slice lies between
            keyer.cw.Speed = g_stopAt == StopAt::BeforeKeyDown ? "100" : "5";
            FakeScheduler scheduler;
            FakeDialogs dialogs;
            RealKeyLineFactory lines(&pipeModem);
            CwEngine engine(keyer, lines, ports, scheduler, dialogs, std::make_unique<StoppingClock>());
            if (WindowThread(window) == WindowThread::HeldBackOnceMade)
                pthread_sigmask(SIG_BLOCK, &stops, nullptr);
            if (WindowThread(window) == WindowThread::HandlerBegun)
                g_stop = [] { stopsignal::beginStop(); };
            else
                g_stop = [] { kill(getpid(), g_stopSignal); };
            QSignalSpy ended(&engine, &CwEngine::drainEnded);
            engine.appendText("PARIS PARIS");
            engine.LoopThroughCWBuffer();
            if (!ended.wait(30000))
                _exit(3);
            mark(SettledMark);
            // the window thread gets to the signal: its handler ends the child
            if (WindowThread(window) == WindowThread::HandlerBegun)
                kill(getpid(), sig);
            pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
            _exit(4); // not reached
        }
        ::close(fds[1]);
        int status = 0;
        std::vector<std::pair<int, int>> recs;
        QVERIFY2(childRecords(child, fds[0], status, recs), ChildNotEnded);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString("exit status %1").arg(WEXITSTATUS(status))));
        QCOMPARE(WTERMSIG(status), sig);

        const auto at = [&recs](int kind) {
            return int(std::find_if(recs.begin(), recs.end(), [kind](auto r) { return r.first == kind; }) -
                       recs.begin());
        };
        const int stopMarkAt = at(StopMark);
        const int settledAt = at(SettledMark);
        QVERIFY2(stopMarkAt < int(recs.size()), "the child ended at the stop: the keying thread took the signal itself");
        QVERIFY2(settledAt < int(recs.size()), "keying did not settle before the window thread took the signal");
        QVERIFY(stopMarkAt < settledAt);
        int downsAfter = 0;
        int sleepsAfter = 0;
        for (int i = stopMarkAt + 1; i < settledAt; ++i) {
            if (recs[i].first == 1)
                ++downsAfter;
            else if (recs[i].first == SleepMark)
                ++sleepsAfter;
            else
                QCOMPARE(recs[i], std::make_pair(0, int(TIOCM_RTS)));
        }
        QCOMPARE(downsAfter, 0);
        QCOMPARE(sleepsAfter, 0);
        QCOMPARE(recs[settledAt - 1], std::make_pair(0, int(TIOCM_RTS))); // the key is up
        // then only the handler's drop of both lines
        QCOMPARE(int(recs.size()), settledAt + 2);
        QCOMPARE(recs.back(), std::make_pair(0, int(TIOCM_DTR | TIOCM_RTS)));
    }

    // Push-to-talk is keyed on the window thread, which may take the stop
    // signal itself in the middle of a key-down: that key-down never lands
    // after the handler's drop, and none comes after it, while the program
    // goes on to its orderly end.
    void aKeyDownOnTheSignalsOwnThreadNeverLandsAfterTheDrop()
    {
        Pty pty;
        constexpr int Rounds = 200;
        int faults = 0;
        QString first;
        for (int round = 0; round < Rounds; ++round) {
            int fds[2];
            int ready[2];
            QCOMPARE(pipe(fds), 0);
            QCOMPARE(pipe(ready), 0);
            const pid_t child = fork();
            if (child == 0) {
                ::close(fds[0]);
                ::close(ready[0]);
                g_pipe = fds[1];
                SerialKeyLine line(KeyLineKind::SerialRts, pty.slave, &pipeModem);
                if (stophandler::listen(3600) < 0 || !line.open().ok())
                    _exit(3);
                (void)!write(ready[1], "r", 1);
                ::close(ready[1]);
                // Keys on until well after the stop, as the window thread
                // would until its close.
                for (int after = 0; after < 50; after += stophandler::received() != 0 ? 1 : 0) {
                    line.setDown(true);
                    line.setDown(false);
                }
                _exit(0);
            }
            ::close(fds[1]);
            ::close(ready[1]);
            char c;
            QCOMPARE(read(ready[0], &c, 1), ssize_t(1));
            ::close(ready[0]);
            const timespec pause{0, long(QRandomGenerator::global()->bounded(2000000))};
            nanosleep(&pause, nullptr);
            syscall(SYS_tgkill, child, child, SIGTERM);
            int status = 0;
            std::vector<std::pair<int, int>> recs;
            QVERIFY2(childRecords(child, fds[0], status, recs), ChildNotEnded);
            QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, qPrintable(QString("status %1").arg(status)));
            // The open's idle lines first; the drain's drop of both later.
            const auto drop = std::make_pair(0, int(TIOCM_DTR | TIOCM_RTS));
            const auto dropAt = std::find(recs.begin() + 1, recs.end(), drop);
            const qsizetype downsAfter = std::count_if(dropAt, recs.end(), [](auto r) { return r.first == 1; });
            if (dropAt == recs.end() || downsAfter > 0) {
                ++faults;
                if (first.isEmpty())
                    first = QStringLiteral("round %1: %2").arg(round).arg(
                        dropAt == recs.end() ? QStringLiteral("no drop") : QStringLiteral("%1 key-downs after the drop").arg(downsAfter));
            }
        }
        QVERIFY2(faults == 0, qPrintable(QStringLiteral("%1 of %2 rounds; first: %3").arg(faults).arg(Rounds).arg(first)));
    }
};

QTEST_GUILESS_MAIN(TestKeyLines)
#include "tst_key_lines.moc"
