// The waits of a drain and of the owners of what it shares with them (a
// drain waiting for another drain, a key line taken off the key-up list
// while a drop of it is under way, a port given back while a drain works
// on it) last a second of the monotonic clock, however long each of their
// sleeps takes on a busy machine (here every sleep lasts 20 ms, 400 times
// the slice asked); and one that gives up leaves what a drain may still
// use (its own descriptors of the line, the port and the lock file) open,
// so that the drain never reaches a descriptor closed or a number reused.

#include "platform/devices/drain.h"
#include "platform/devices/held_ports.h"
#include "platform/devices/key_up_guard.h"
#include "platform/signal_safe_wait.h"
#include "support/child_process.h"
#include "support/peer_required.h"
#include "support/slow_calls.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

using namespace pal;
using namespace pal::test;

namespace {

constexpr long SleepFloorNs = 20'000'000;
// The most sleeps of the floor's length that waits of `seconds` in all make.
long mostSleeps(int seconds) { return seconds * (signalsafe::SecondNs / SleepFloorNs) + seconds; }

// A key line's drop that lasts until the test lets it go: the drain that
// makes it stays under way. Says whether the descriptor it was given was
// still open when it was let go.
std::atomic<bool> g_holdDrop{true};
std::atomic<int> g_dropsHeld{0};
std::atomic<int> g_droppedOnOpen{-1};

int stalledDrop(int fd, unsigned long, int *)
{
    g_dropsHeld.fetch_add(1);
    while (g_holdDrop.load())
        ::poll(nullptr, 0, 1);
    g_droppedOnOpen.store(::fcntl(fd, F_GETFD) != -1 ? 1 : 0);
    return 0;
}

// Waits (without a sleep the floor counts) until `held` says so.
template <class Held>
bool waitUntil(Held held)
{
    for (int i = 0; i < 10000 && !held(); ++i)
        ::poll(nullptr, 0, 1);
    return held();
}

// How a wait in a child went: its length on the monotonic clock, the
// sleeps it made, and what it said.
struct Waited {
    long ms = 0;
    long sleeps = 0;
    bool result = false;
};

// Runs `wait` with every sleep lasting the floor: how long it took and how
// many sleeps it made.
template <class Wait>
Waited measure(SlowCalls &slow, Wait wait)
{
    slow.setSleepFloor(SleepFloorNs);
    const long before = slow.sleeps();
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    const bool result = wait();
    timespec end{};
    clock_gettime(CLOCK_MONOTONIC, &end);
    Waited w;
    w.sleeps = slow.sleeps() - before;
    w.ms = (end.tv_sec - start.tv_sec) * 1000 + (end.tv_nsec - start.tv_nsec) / 1000000;
    w.result = result;
    slow.setSleepFloor(0);
    return w;
}

ChildReport report(const Waited &w, int code, const QByteArray &more = {})
{
    return {code, QByteArray::number(w.ms) + ' ' + QByteArray::number(w.sleeps) + ' ' + (w.result ? "1" : "0") + ' '
                      + more};
}

// A child's limit: far beyond the waits' seconds, so that only a wait that
// counts its sleeps instead of the clock (20,000 of 20 ms) reaches it.
constexpr int ChildLimitMs = 120000;

} // namespace

class TestSignalSafeWaits : public QObject {
    Q_OBJECT
private:
    // Runs `body` in a child and checks that it waited `seconds` of the
    // clock, with no more sleeps than that many seconds hold.
    void expectWaited(const std::function<ChildReport()> &body, int seconds, bool result, const char *what)
    {
        const ChildReport r = runInChild(body, ChildLimitMs);
        QVERIFY2(r.code != -1, qPrintable(QStringLiteral("%1: the child did not end within %2 s (its waits count "
                                                         "sleeps, not the clock)")
                                              .arg(QLatin1String(what))
                                              .arg(ChildLimitMs / 1000)));
        QVERIFY2(r.code == 0, qPrintable(QLatin1String(what) + QStringLiteral(": ") + QString::fromUtf8(r.text)));
        const QList<QByteArray> parts = r.text.split(' ');
        QVERIFY(parts.size() >= 3);
        const long ms = parts[0].toLong();
        const long sleeps = parts[1].toLong();
        qInfo("%s: %ld ms, %ld sleeps of 20 ms or more", what, ms, sleeps);
        QVERIFY2(ms >= seconds * 1000, qPrintable(QStringLiteral("%1 ms").arg(ms)));
        QVERIFY2(sleeps <= mostSleeps(seconds), qPrintable(QStringLiteral("%1 sleeps").arg(sleeps)));
        QCOMPARE(parts[2] == "1", result);
    }

private slots:
    void initTestCase()
    {
        SlowCalls slow;
        PAL_REQUIRE_PEER(slow.loaded() ? QString() : QStringLiteral("the slow calls are not loaded (LD_PRELOAD)"));
    }

    // A drain that finds another under way, stalled on another thread,
    // waits for it a second, then goes on beside it: it leaves the line the
    // other is dropping to it (another second), and ends.
    void aDrainWaitsASecondForAnotherThenGoesOn()
    {
        expectWaited(
            [] {
                SlowCalls slow;
                const int line = ::open("/dev/null", O_RDWR | O_CLOEXEC);
                if (keyupguard::add(line, keyupguard::LineType::Serial, stalledDrop) < 0)
                    return ChildReport{1, "the line was not listed"};
                std::thread stalled([] { drain::run(); });
                if (!waitUntil([] { return g_dropsHeld.load() == 1; }))
                    return ChildReport{1, "the first drain never began its drop"};
                const Waited w = measure(slow, [] {
                    drain::run();
                    return true;
                });
                g_holdDrop.store(false);
                stalled.join();
                return report(w, 0);
            },
            2, true, "a drain beside a stalled one");
    }

    // The owner of a key line whose drop is stalled on another thread waits
    // a second, then goes on without taking it off the list: the drop, once
    // it goes on, still reaches an open descriptor, the list's own, though
    // the owner has closed the line's.
    void aLineComesOffTheListOnlyWhenItsDropIsDone()
    {
        expectWaited(
            [] {
                SlowCalls slow;
                const int line = ::open("/dev/null", O_RDWR | O_CLOEXEC);
                const int slot = keyupguard::add(line, keyupguard::LineType::Serial, stalledDrop);
                if (slot < 0)
                    return ChildReport{1, "the line was not listed"};
                std::thread stalled([] { keyupguard::dropAll(); });
                if (!waitUntil([] { return g_dropsHeld.load() == 1; }))
                    return ChildReport{1, "the drop never began"};
                const Waited w = measure(slow, [slot] { return keyupguard::remove(slot); });
                // The owner closes its line, and its number goes to another file.
                ::close(line);
                const int other = ::open("/dev/zero", O_RDONLY | O_CLOEXEC);
                g_holdDrop.store(false);
                stalled.join();
                ::close(other);
                if (g_droppedOnOpen.load() != 1)
                    return ChildReport{1, "the drop reached a closed descriptor"};
                return report(w, 0);
            },
            1, false, "a line taken off the list during a stalled drop");
    }

    // The owner of a port that a stalled drain works on waits a second,
    // then goes on: the drain, once it goes on, removes the lock file as
    // listed (the list's own descriptor keeps the file's number), and
    // leaves a lock another program has put there since.
    void aPortComesOffTheListOnlyWhenItsDrainIsDone()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("LCK..ttyWAIT")));
        expectWaited(
            [&path] {
                SlowCalls slow;
                const int lock = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                const int slot = heldports::add(path.constData(), lock, "rig port");
                const int port = ::open("/dev/null", O_RDWR | O_CLOEXEC);
                if (slot < 0 || !heldports::setDescriptor(slot, port))
                    return ChildReport{1, "the port was not listed"};
                slow.holdExclusiveClears(true);
                std::thread stalled([] { heldports::releaseAll(); });
                if (!waitUntil([&slow] { return slow.exclusiveClearsHeld() == 1; }))
                    return ChildReport{1, "the drain never began on the port"};
                const Waited w = measure(slow, [slot] { return heldports::release(slot); });
                // The owner closes the port and the lock file; another
                // program puts a lock of its own at the path.
                ::close(port);
                ::close(lock);
                ::unlink(path.constData());
                const int another = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
                slow.holdExclusiveClears(false);
                stalled.join();
                const bool kept = ::access(path.constData(), F_OK) == 0;
                ::close(another);
                if (!kept)
                    return ChildReport{1, "the drain removed another program's lock file"};
                return report(w, 0);
            },
            1, false, "a port given back during a stalled drain");
    }
};

QTEST_GUILESS_MAIN(TestSignalSafeWaits)
#include "tst_signal_safe_waits.moc"
