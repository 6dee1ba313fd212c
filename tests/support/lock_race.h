#pragma once
// Openers racing for one stale lock file: each round leaves a lock of a
// process that has ended for a device (in the UUCP form, or in Qt's), forks
// the takers (of one kind, or of several: this program's beside Qt's lock
// files) and lets them go at once. A taker that gets the port keeps it
// until every taker has tried, so that two holders at once are seen, and
// checks that the lock file is its own while it holds the port, so that a
// holder whose lock another taker removed is seen too.

#include "support/child_process.h"
#include "support/lock_files.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QString>

#include <atomic>
#include <functional>
#include <new>
#include <vector>
#include <ctime>
#include <sys/mman.h>

namespace pal::test {

struct LockRace {
    int rounds = 0;
    int winners = 0;            // takers that got the port, over all rounds
    int roundsWithoutOne = 0;   // rounds in which not exactly one taker got it
    int mostHolders = 0;        // the most takers that held it at once
    int notTheirOwn = 0;        // holders whose lock file was not theirs
    QString firstFault;

    bool sound() const { return mostHolders <= 1 && notTheirOwn == 0 && roundsWithoutOne == 0; }
    QString summary() const
    {
        return QStringLiteral("%1 rounds: %2 winners, %3 rounds without exactly one, at most %4 holders at once, "
                              "%5 holders without their own lock file%6")
            .arg(rounds)
            .arg(winners)
            .arg(roundsWithoutOne)
            .arg(mostHolders)
            .arg(notTheirOwn)
            .arg(firstFault.isEmpty() ? QString() : QStringLiteral("; first: ") + firstFault);
    }
};

// Whether the lock file at `path` names the calling process.
inline bool lockIsOwn(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return f.readLine().trimmed().toLongLong() == ::getpid();
}

// One kind of taker: `take` runs in it and says whether it got the port;
// `giveBack` lets it go and returns once the lock file has gone.
struct LockTaker {
    std::function<bool()> take;
    std::function<void()> giveBack;
};

// Each of `kinds` is one taker of each round; the stale lock is in Qt's form
// when `qtForm`.
inline LockRace raceForAStaleLock(const QString &device, const std::vector<LockTaker> &kinds, int rounds,
                                  bool qtForm = false)
{
    const int takers = int(kinds.size());
    struct Shared {
        std::atomic<int> tried{0};
        std::atomic<int> holders{0};
        std::atomic<int> winners{0};
        std::atomic<int> mostHolders{0};
        std::atomic<int> notTheirOwn{0};
    };
    LockRace race;
    void *memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        race.firstFault = QStringLiteral("no shared memory");
        race.roundsWithoutOne = 1;
        return race;
    }
    const QString path = serialLockFilePath(device);
    const auto pause = [] {
        const timespec tick{0, 100000};
        ::nanosleep(&tick, nullptr);
    };
    for (int round = 0; round < rounds; ++round) {
        auto *shared = new (memory) Shared;
        // A process number that has ended and is not taken again just now.
        pid_t ended = 0;
        while (ended == 0) {
            const OtherProcess gone(false);
            if (::kill(gone.pid(), 0) != 0)
                ended = gone.pid();
        }
        const ForeignLock stale(device, lockContents(qtForm, ended), 60);
        // The takers wait on `go` until the test closes its end: all are
        // woken at once. Each says on `ready` that it is waiting.
        int go[2];
        int ready[2];
        if (::pipe(go) != 0 || ::pipe(ready) != 0) {
            race.firstFault = QStringLiteral("no pipes");
            race.roundsWithoutOne = 1;
            break;
        }
        std::vector<pid_t> children;
        for (int t = 0; t < takers; ++t) {
            const pid_t child = ::fork();
            if (child == 0) {
                endWithTheTest();
                ::close(go[1]);
                ::close(ready[0]);
                [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
                char c;
                n = ::read(go[0], &c, 1);
                const LockTaker &taker = kinds[size_t(t)];
                const bool held = taker.take();
                if (held) {
                    const int now = ++shared->holders;
                    int most = shared->mostHolders.load();
                    while (now > most && !shared->mostHolders.compare_exchange_weak(most, now)) {
                    }
                    ++shared->winners;
                    if (!lockIsOwn(path))
                        ++shared->notTheirOwn;
                }
                ++shared->tried;
                for (QDeadlineTimer limit(20000); held && shared->tried.load() < takers && !limit.hasExpired();)
                    pause();
                if (held) {
                    if (!lockIsOwn(path))
                        ++shared->notTheirOwn;
                    --shared->holders;
                    taker.giveBack();
                }
                ::_exit(0);
            }
            children.push_back(child);
        }
        ::close(go[0]);
        ::close(ready[1]);
        char c;
        for (int t = 0; t < takers && ::read(ready[0], &c, 1) == 1; ++t) {
        }
        ::close(ready[0]);
        ::close(go[1]);
        for (pid_t child : children) {
            int status = 0;
            if (!waitForChild(child, status, 30000) && race.firstFault.isEmpty())
                race.firstFault = QStringLiteral("round %1: a taker did not end within 30 s").arg(round);
        }
        ++race.rounds;
        race.winners += shared->winners.load();
        race.mostHolders = std::max(race.mostHolders, shared->mostHolders.load());
        race.notTheirOwn += shared->notTheirOwn.load();
        if (shared->winners.load() != 1) {
            ++race.roundsWithoutOne;
            if (race.firstFault.isEmpty())
                race.firstFault = QStringLiteral("round %1: %2 winners").arg(round).arg(shared->winners.load());
        }
        if (shared->notTheirOwn.load() > 0 && race.firstFault.isEmpty())
            race.firstFault = QStringLiteral("round %1: a holder's lock file was not its own").arg(round);
        shared->~Shared();
    }
    ::munmap(memory, sizeof(Shared));
    return race;
}

// `takers` takers of one kind.
inline LockRace raceForAStaleLock(const QString &device, int takers, int rounds, const std::function<bool()> &take,
                                  const std::function<void()> &giveBack)
{
    return raceForAStaleLock(device, std::vector<LockTaker>(size_t(takers), LockTaker{take, giveBack}), rounds);
}

} // namespace pal::test
