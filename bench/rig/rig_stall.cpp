// The longest event-loop stall while the rig is polled at the 50 ms rate:
// (1) a Kenwood-style radio that answers every poll, (2) a port where nothing
// answers. The radio is the far end of a socat pseudo-terminal pair, served
// by a thread of its own so that it adds nothing to the event loop.
//
//   pallistor_bench_rig [seconds per case, default 30]

#include "../bench_dialogs.h"
#include "platform/devices/qt_devices.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "rig/rig_controller.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace pal;

namespace {

using SilentDialogs = pal::bench::BenchDialogs;

// Answers "FA;" and "MD;" like a Kenwood until told to stop.
class Radio {
public:
    // Opens the radio's end of the pair and makes it raw before the serving thread starts, so the
    // thread never reads through line editing or echo.
    explicit Radio(const QString &path)
    {
        // O_NOCTTY keeps the pseudo-terminal from becoming this process's controlling terminal.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        termios t{};
        tcgetattr(m_fd, &t);
        // Raw mode passes bytes through unchanged and unbuffered by line, so a command ending in
        // ';' without a newline reaches read at once.
        cfmakeraw(&t);
        tcsetattr(m_fd, TCSANOW, &t);
        // The thread captures this, so the object must outlive it; the destructor joins before
        // closing the descriptor.
        m_thread = std::thread([this] { run(); });
    }
    ~Radio()
    {
        // run rechecks the flag at least every 50 ms (its poll timeout), so the join waits at most
        // about one poll plus the handling of one read.
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    // Incremented on the radio's thread for each reply written; atomic so another thread can read
    // it while the radio runs.
    std::atomic<int> answered{0};

private:
    // Gathers bytes into a buffer until a ';' ends a command and answers the two known commands;
    // any other command is consumed and dropped without a reply.
    void run()
    {
        std::string in;
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            // A timeout or a poll error only leads back to the stop check, so a silent port costs
            // nothing but the wakeup.
            if (::poll(&p, 1, 50) <= 0)
                continue;
            char buf[256];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n <= 0)
                continue;
            // Commands can be split across reads, or several can arrive in one; the buffer keeps
            // the unfinished tail. Example: reading "FA;MD;F" answers FA, then MD, and leaves "F"
            // for the next read.
            in.append(buf, size_t(n));
            for (std::size_t end; (end = in.find(';')) != std::string::npos;) {
                const std::string cmd = in.substr(0, end);
                in.erase(0, end + 1);
                const char *reply = cmd == "FA" ? "FA00014025000;" : cmd == "MD" ? "MD3;" : nullptr;
                // Only a write that returns a positive count is counted; a failed write leaves the
                // command unanswered.
                if (reply && ::write(m_fd, reply, strlen(reply)) > 0)
                    ++answered;
            }
        }
    }
    // Stays -1 until the constructor's open; the destructor closes whatever it holds.
    int m_fd = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// Processor time of the calling thread alone, in nanoseconds; it does not advance while the thread
// is descheduled. Example: 2 s and 500 ns give 2000000500.
qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The real scheduler, timing every callback it runs: the longest is the
// longest the rig's own work held the event loop (wall and CPU time, the
// latter free of the machine's other load).
class TimingScheduler : public Scheduler {
public:
    // Every timer passes through wrap; cancel and nowMs are forwarded as they are, and timer ids
    // are the inner scheduler's own, so cancelling one works unchanged.
    explicit TimingScheduler(Scheduler &inner) : m_inner(inner) {}
    TimerId after(int ms, std::function<void()> fn) override { return m_inner.after(ms, wrap(std::move(fn))); }
    TimerId every(int ms, std::function<void()> fn) override { return m_inner.every(ms, wrap(std::move(fn))); }
    void cancel(TimerId id) override { m_inner.cancel(id); }
    qint64 nowMs() const override { return m_inner.nowMs(); }
    qint64 longestWallUs = 0;
    qint64 longestCpuUs = 0;
    int calls = 0;
    // One entry per callback run, in microseconds.
    std::vector<qint64> wallTimes;
    // The wall time that a share of the ticks stay under.
    qint64 quantileWallUs(double q) const
    {
        // No callback ran, as when nothing was ever scheduled.
        if (wallTimes.empty())
            return 0;
        std::vector<qint64> v = wallTimes;
        std::sort(v.begin(), v.end());
        // The index is size × q rounded down, clamped to the last element. Example: 200 entries
        // with q = 0.99 give index 198; q = 0.5 gives 100; a single entry gives 0 for any q.
        return v[std::min(v.size() - 1, std::size_t(double(v.size()) * q))];
    }

private:
    std::function<void()> wrap(std::function<void()> fn)
    {
        // The clocks are read on the thread that runs the callback, so the CPU figure leaves out
        // the radio's thread and other processes, while the wall figure includes their preemption.
        return [this, fn = std::move(fn)] {
            QElapsedTimer wall;
            wall.start();
            const qint64 cpu0 = threadCpuNs();
            fn();
            // Integer division truncates: 1999 ns counts as 1 µs.
            const qint64 cpuUs = (threadCpuNs() - cpu0) / 1000;
            const qint64 wallUs = wall.nsecsElapsed() / 1000;
            longestCpuUs = std::max(longestCpuUs, cpuUs);
            longestWallUs = std::max(longestWallUs, wallUs);
            wallTimes.push_back(wallUs);
            ++calls;
        };
    }
    // Held by reference, so the inner scheduler must outlive this one.
    Scheduler &m_inner;
};

// Gives the rig a real serial port and routes all of its timers through the timing scheduler;
// every other device kind is null.
class BenchDevices : public Devices {
public:
    std::unique_ptr<SerialPort> makeSerialPort() override { return m_real.makeSerialPort(); }
    std::unique_ptr<TcpStream> makeTcpStream() override { return nullptr; }
    std::unique_ptr<ParallelPort> makeParallelPort() override { return nullptr; }
    std::unique_ptr<AudioPlayer> makeAudioPlayer() override { return nullptr; }
    Scheduler &scheduler() override { return timing; }
    QtDevices m_real;
    // Declared after m_real, so m_real is built first and its scheduler exists when timing binds
    // to it; swapping the two members would bind to an unbuilt object.
    TimingScheduler timing{m_real.scheduler()};
};

struct Figures {
    qint64 longestGapMs = 0; // in microseconds
    qint64 over5ms = 0;
    int replies = 0;
    qint64 tickWallUs = 0;
    qint64 tickCpuUs = 0;
    int ticks = 0;
    qint64 p99Us = 0;
    qint64 p50Us = 0;
};

// An empty device gives the baseline: no port, no polling, only the probe. Otherwise it sets up
// the rig with poll rate "F", starts the radio if answering, starts polling, and runs the event
// loop for `seconds`.
Figures measure(const QString &device, int seconds, bool answering, const QString &radioEnd, const QString &dir)
{
    BenchDevices devices;
    SilentDialogs dialogs;
    Registry registry(dir + QStringLiteral("/reg"));
    int handed = 0;
    RigController::Links links;
    // Each call counts as one reply handed on to the rest of the program, reported as replies.
    links.BandFreqConversion = [&](float &) { ++handed; };
    links.ModeSelection = [](QString &) {};
    links.storedRigType = [] { return QStringLiteral("None"); };
    links.setStoredRigType = [](const QString &) {};
    RigController rig(devices, dialogs, registry, dir, links);
    rig.ensureLoaded();
    rig.List1_Click(QStringLiteral("Kenwood"));
    rig.settings().PollRate = QStringLiteral("F");
    rig.setPortDevice(device);

    // The radio is started before Command1_Click, so the first poll already finds the far end
    // served.
    std::unique_ptr<Radio> radio;
    if (answering)
        radio = std::make_unique<Radio>(radioEnd);
    if (!device.isEmpty())
        rig.Command1_Click();
    // A device was given but polling is off: the case reports all-zero figures.
    if (!device.isEmpty() && !rig.isPolling()) {
        std::fprintf(stderr, "polling did not start\n");
        return {};
    }

    // A 1 ms timer: the longest gap between its firings is the longest time
    // the event loop was kept from running.
    Figures f;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Microseconds since the clock started.
        const qint64 now = clock.nsecsElapsed() / 1000;
        const qint64 gapUs = now - last;
        last = now;
        f.longestGapMs = std::max(f.longestGapMs, gapUs);
        if (gapUs > 5000)
            ++f.over5ms;
    });
    // Reset just before the probe starts, so the first gap does not include the setup above.
    last = clock.nsecsElapsed() / 1000;
    probe.start();
    // Ends exec after `seconds`; until then every timer, the probe and the rig's polling run in
    // this loop.
    QTimer::singleShot(seconds * 1000, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    probe.stop();
    // Called after the loop has returned, so the probe does not time it, and the timing figures
    // read below are final.
    rig.Command2_Click();
    f.replies = handed;
    f.tickWallUs = devices.timing.longestWallUs;
    f.tickCpuUs = devices.timing.longestCpuUs;
    f.ticks = devices.timing.calls;
    f.p99Us = devices.timing.quantileWallUs(0.99);
    f.p50Us = devices.timing.quantileWallUs(0.5);
    return f;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the clamp turns that, or any value below 1,
    // into 1.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    // A missing socat ends the run with status 0 and a note, not with a failure.
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty()) {
        std::printf("rig stall benchmark: socat is not installed; skipped\n");
        return 0;
    }
    {
        // The baseline gets its own temporary registry folder, removed when the block ends.
        QTemporaryDir dir;
        const Figures f = measure(QString(), seconds, false, QString(), dir.path());
        std::printf("no polling (the machine's own noise), %d s: longest event-loop gap %.2f ms, gaps over 5 ms: %lld\n",
                    seconds, double(f.longestGapMs) / 1000.0, f.over5ms);
    }
    // Each case gets a fresh directory and a fresh socat pair, so no buffered bytes carry over
    // from the answering case to the silent one.
    for (bool answering : {true, false}) {
        QTemporaryDir dir;
        // `a` is the radio's end of the pair; `b` is the port the rig opens.
        const QString a = dir.path() + QStringLiteral("/radio"), b = dir.path() + QStringLiteral("/ours");
        QProcess socat;
        socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + a,
                                              QStringLiteral("pty,raw,echo=0,link=") + b});
        QElapsedTimer wait;
        wait.start();
        // socat makes the two links only after it has started, so this polls every 10 ms, for at
        // most 5 s.
        while (!(QFileInfo::exists(a) && QFileInfo::exists(b)) && wait.elapsed() < 5000)
            QThread::msleep(10);
        const Figures f = measure(b, seconds, answering, a, dir.path());
        std::printf("rig polling at 50 ms, %s, %d s: %d ticks, longest tick %.3f ms wall / %.3f ms CPU, median %.3f ms, 99 %% under %.3f ms; "
                    "longest event-loop gap %.2f ms (1 ms probe), gaps over 5 ms: %lld; replies handed on: %d\n",
                    answering ? "radio answering" : "nothing answering", seconds, f.ticks,
                    double(f.tickWallUs) / 1000.0, double(f.tickCpuUs) / 1000.0, double(f.p50Us) / 1000.0,
                    double(f.p99Us) / 1000.0,
                    double(f.longestGapMs) / 1000.0,
                    f.over5ms, f.replies);
        socat.terminate();
        // Waits up to 2 s for socat to exit before its directory is removed at the end of the
        // iteration.
        socat.waitForFinished(2000);
    }
    return 0;
}
