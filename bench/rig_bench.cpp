// The window's responsiveness while the radio is tuned: the longest stall of
// the event loop during frequency changes with the Elecraft delays (99 ms
// before the mode command, 205 + 1000 ms before the frequency command),
// through the real serial path to a pseudo-terminal.

#include "bench_dialogs.h"
#include "platform/devices/qt_devices.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "rig/rig_controller.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using NoDialogs = pal::bench::BenchDialogs;

// Processor time used by this thread, in milliseconds.
double threadCpuMs()
{
    timespec ts{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // Example: 1 s and 500000 ns give 1000.5 ms.
    return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
}

// Runs nested event loops of about 1 ms each, so timers and the notifier keep firing while it
// waits; done is checked only between slices, so it can overrun by one slice.
void spin(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        // The loop is the timer's context object, so the pending single-shot is dropped when the
        // loop is destroyed.
        QTimer::singleShot(1, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

// Points the rig at the slave side of a fresh pseudo-terminal and, for each of five frequency
// changes, records the worst heartbeat gap; it then records the same for an equally long stretch
// of plain polling.
void benchRigTuning()
{
    // Non-blocking, so the notifier's read loop stops when read reports no data instead of
    // blocking the event loop.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) {
        std::printf("rig tuning: no pseudo-terminal\n");
        return;
    }
    // The slave's path is what the rig opens as its serial port.
    const QString portPath = QString::fromLocal8Bit(::ptsname(master));
    QByteArray received;
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    // Drains everything available per activation; all bytes the rig writes pile up in `received`
    // until the next change clears it.
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char buf[256];
        ssize_t n;
        while ((n = ::read(master, buf, sizeof buf)) > 0)
            received.append(buf, n);
    });

    QTemporaryDir work;
    // The working folder given to the rig must hold the band plan.
    QFile::copy(QStringLiteral(PAL_DATA_DIR "/BandPlan.txt"), work.filePath(QStringLiteral("BandPlan.txt")));
    pal::QtDevices devices;
    NoDialogs dialogs;
    pal::Registry registry(work.filePath(QStringLiteral("reg")));
    pal::RigController rig(devices, dialogs, registry, work.path(), {});
    rig.ensureLoaded();
    rig.List1_Click(QStringLiteral("Elecraft"));
    rig.settings().PollRate = QStringLiteral("F");
    rig.setPortDevice(portPath);
    rig.Command1_Click();
    // Lets the port open and polling start before anything is measured.
    spin([] { return false; }, 300);

    // The longest gap between two 1 ms heartbeats (wall clock) and the most
    // processor time the loop's thread used between two of them, while
    // `run` goes on until `done`.
    struct Stall {
        qint64 wallMs = 0;
        double cpuMs = 0;
    };
    // Runs `run`, then spins until `done` or 5 s have passed; the heartbeat is a local, so it
    // stops when the lambda returns.
    auto measure = [&](const std::function<void()> &run, const std::function<bool()> &done) {
        QElapsedTimer clock;
        clock.start();
        qint64 lastBeat = 0;
        double lastCpu = threadCpuMs();
        Stall stall;
        QTimer heartbeat;
        heartbeat.setTimerType(Qt::PreciseTimer);
        heartbeat.setInterval(1);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            const double cpu = threadCpuMs();
            stall.wallMs = std::max(stall.wallMs, now - lastBeat);
            // The processor time the loop's thread used between two beats; a high value means the
            // program's own work, not preemption, caused the gap.
            stall.cpuMs = std::max(stall.cpuMs, cpu - lastCpu);
            lastBeat = now;
            lastCpu = cpu;
        });
        heartbeat.start();
        run();
        spin(done, 5000);
        return stall;
    };

    const float targets[] = {14.025f, 7.2f, 21.3f, 28.4f, 3.55f};
    std::vector<qint64> wall, wallIdle;
    std::vector<double> cpu, cpuIdle;
    for (float mhz : targets) {
        received.clear();
        QElapsedTimer length;
        length.start();
        // The change counts as done once the rig's output contains "FA000"; its duration sizes the
        // idle comparison.
        const Stall s = measure([&] { rig.ChangeFrequency(mhz); }, [&] { return received.contains("FA000"); });
        const qint64 ms = length.elapsed();
        wall.push_back(s.wallMs);
        cpu.push_back(s.cpuMs);
        // The same length of plain polling, for comparison.
        QElapsedTimer idle;
        idle.start();
        // `idle` starts before measure's setup, so the comparison runs for the same span measured
        // the same way.
        const Stall b = measure([] {}, [&] { return idle.elapsed() >= ms; });
        wallIdle.push_back(b.wallMs);
        cpuIdle.push_back(b.cpuMs);
    }
    rig.shutdown();
    ::close(master);
    // Both take the vector by copy, so median's sort leaves the recorded order alone; with five
    // targets, median returns the third smallest, at index 2.
    auto longest = [](auto v) { return *std::max_element(v.begin(), v.end()); };
    auto median = [](auto v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("rig tuning (Elecraft delays: %zu changes of 1.3 s each, polling every 50 ms)\n", wall.size());
    std::printf("  event-loop stall   %8lld ms longest, %lld ms median during a change (goal: none over 5 ms)\n",
                static_cast<long long>(longest(wall)), static_cast<long long>(median(wall)));
    std::printf("                     %8lld ms longest, %lld ms median while only polling, as long\n",
                static_cast<long long>(longest(wallIdle)), static_cast<long long>(median(wallIdle)));
    std::printf("  thread time        %8.1f ms longest, %.1f ms median during a change, %.1f ms and %.1f ms while\n"
                "                     only polling (processor time of the loop's thread between two heartbeats)\n",
                longest(cpu), median(cpu), longest(cpuIdle), median(cpuIdle));
}
