// Timing of the CW keying through the real serial key line, while the window
// thread is kept busy: every mark and space against its ideal length, at 20
// and 40 WPM. The modem call is the real ioctl on a pseudo-terminal (which
// refuses it with ENOTTY); its time is taken at the call.
// Run with `make bench`.

#include "../bench_dialogs.h"
#include "keying/cw_engine.h"
#include "platform/devices/key_lines.h"
#include "platform/dialogs.h"
#include "platform/port_map.h"
#include "platform/scheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

pal::MonotonicKeyingClock g_clock;
std::mutex g_mutex;
std::vector<std::pair<qint64, bool>> g_calls; // time, line on

int timedModem(int fd, unsigned long request, int *bits)
{
    const qint64 t = g_clock.nowNs();
    ioctl(fd, request, bits); // the real call; a pty answers ENOTTY
    if (*bits & TIOCM_RTS) {
        std::lock_guard lock(g_mutex);
        g_calls.push_back({t, request == TIOCMBIS});
    }
    return 0;
}

using SilentDialogs = pal::bench::BenchDialogs;

class NoScheduler : public pal::Scheduler {
public:
    TimerId after(int, std::function<void()>) override { return 0; }
    TimerId every(int, std::function<void()>) override { return 0; }
    void cancel(TimerId) override {}
    qint64 nowMs() const override { return g_clock.nowNs() / 1000000; }
};

void run(int wpm, const QString &text, const QString &pty)
{
    QTemporaryDir dir;
    pal::Registry registry(dir.path());
    pal::PortMap ports(registry);
    ports.setSerialDevice(1, pty);
    pal::KeyerSettings keyer;
    keyer.CwKeyingOption = 1;
    keyer.cw.KeyingPort = QStringLiteral("1");
    keyer.cw.Speed = QString::number(wpm);
    NoScheduler scheduler;
    SilentDialogs dialogs;
    pal::RealKeyLineFactory lines(&timedModem);
    {
        std::lock_guard lock(g_mutex);
        g_calls.clear();
    }
    pal::CwEngine engine(keyer, lines, ports, scheduler, dialogs);

    // The window thread is busy: 15 ms of work out of every 16 ms.
    QTimer busy;
    busy.setInterval(1);
    QObject::connect(&busy, &QTimer::timeout, [] {
        QElapsedTimer t;
        t.start();
        volatile double x = 0;
        while (t.nsecsElapsed() < 15'000'000)
            x = x + std::sqrt(double(t.nsecsElapsed()));
    });
    busy.start();

    QEventLoop loop;
    QObject::connect(&engine, &pal::CwEngine::drainEnded, &loop, &QEventLoop::quit);
    engine.appendText(text);
    engine.LoopThroughCWBuffer();
    loop.exec();
    busy.stop();

    // The changes of the line, then every mark and space against the table.
    std::vector<std::pair<qint64, bool>> changes;
    {
        std::lock_guard lock(g_mutex);
        bool on = false;
        for (const auto &c : g_calls) {
            if (c.second != on)
                changes.push_back(c);
            on = c.second;
        }
    }
    QString all;
    for (QChar c : text)
        all += pal::MorseElementTable(c);
    std::vector<int> ideal; // units per mark or space
    for (int i = 0; i < all.size();) {
        int n = 0;
        const QChar s = all.at(i);
        while (i < all.size() && all.at(i) == s) {
            ++n;
            ++i;
        }
        ideal.push_back(n);
    }
    ideal.pop_back(); // the gap after the last letter is no change
    const qint64 unit = pal::unitLengthNs(wpm);
    if (changes.size() != ideal.size() + 1) {
        std::printf("  %2d WPM: %zu changes, %zu expected\n", wpm, changes.size(), ideal.size() + 1);
        return;
    }
    double maxErr = 0, sumErr = 0, maxEdge = 0;
    std::vector<double> errs;
    qint64 idealAt = 0;
    for (size_t i = 0; i < ideal.size(); ++i) {
        const double len = double(changes[i + 1].first - changes[i].first);
        const double err = std::fabs(len - double(ideal[i]) * double(unit)) / 1e6;
        maxErr = std::max(maxErr, err);
        sumErr += err;
        errs.push_back(err);
        idealAt += ideal[i] * unit;
        maxEdge = std::max(maxEdge, std::fabs(double(changes[i + 1].first - changes[0].first - idealAt)) / 1e6);
    }
    std::sort(errs.begin(), errs.end());
    std::printf("  %2d WPM: %zu marks and spaces, error max %.3f ms, mean %.3f ms, median %.3f ms; "
                "edge drift max %.3f ms\n",
                wpm, ideal.size(), maxErr, sumErr / double(ideal.size()), errs[errs.size() / 2], maxEdge);
}

// The machine itself: how late a thread wakes from an absolute sleep (the
// floor under the figures above).
void wakeLatency()
{
    double maxLate = 0, sumLate = 0;
    const int n = 1000;
    qint64 deadline = g_clock.nowNs();
    for (int i = 0; i < n; ++i) {
        deadline += 2'000'000;
        const timespec ts{time_t(deadline / 1000000000), long(deadline % 1000000000)};
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
        const double late = double(g_clock.nowNs() - deadline) / 1e6;
        maxLate = std::max(maxLate, late);
        sumLate += late;
    }
    std::printf("  machine: wake-up from an absolute sleep late by max %.3f ms, mean %.3f ms\n", maxLate,
                sumLate / n);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::printf("no pseudo-terminal\n");
        return 1;
    }
    const QString pty = QString::fromLocal8Bit(ptsname(master));
    std::printf("CW keying through the serial key line, window thread busy\n");
    run(20, QStringLiteral("PARIS PARIS CQ"), pty);
    run(40, QStringLiteral("PARIS PARIS PARIS PARIS CQ"), pty);
    wakeLatency();
    ::close(master);
    return 0;
}
