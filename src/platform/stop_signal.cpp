#include "platform/stop_signal.h"

#include <atomic>
#include <ctime>
#include <pthread.h>

namespace pal::stopsignal {

namespace {

// Set by the handler; never cleared (the program is on its way out).
std::atomic<bool> g_stopping{false};
// Key-downs between their check and the end of their write. With the flag
// above, both sequentially consistent: a key-down either sees the flag or is
// seen by the handler, which then waits for it before it drops the lines.
std::atomic<int> g_keyDownsUnderWay{0};

static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);

constexpr long WaitLimitNs = 100'000'000;
constexpr long PollNs = 50'000;

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : Signals)
        sigaddset(&set, sig);
    return set;
}

long elapsedNs(const timespec &from)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - from.tv_sec) * 1'000'000'000L + (now.tv_nsec - from.tv_nsec);
}

} // namespace

void blockInThisThread()
{
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool stopRequested()
{
    if (g_stopping.load())
        return true;
    // A signal sent to the process and not yet taken by the window thread
    // (only signals blocked in this thread show here).
    sigset_t pending;
    if (sigpending(&pending) != 0)
        return false;
    for (int sig : Signals) {
        if (sigismember(&pending, sig) == 1)
            return true;
    }
    return false;
}

void beginStop()
{
    g_stopping.store(true);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    while (g_keyDownsUnderWay.load() > 0 && elapsedNs(start) < WaitLimitNs) {
        const timespec poll{0, PollNs};
        nanosleep(&poll, nullptr);
    }
}

KeyDownPass::KeyDownPass()
{
    g_keyDownsUnderWay.fetch_add(1);
    m_granted = !stopRequested();
}

KeyDownPass::~KeyDownPass() { g_keyDownsUnderWay.fetch_sub(1); }

} // namespace pal::stopsignal
