#include "platform/stop_signal.h"

#include "platform/signal_safe_wait.h"

#include <atomic>
#include <pthread.h>

namespace pal::stopsignal {

namespace {

// Set by a drain; never cleared (the program is on its way out).
std::atomic<bool> g_stopping{false};

// The threads inside a step (their thread ids; 0 marks a free place), and
// the steps that found no free place. With the flag above, all sequentially
// consistent: a step either sees the flag or is seen by the drain, which
// then waits for it.
constexpr int Places = 64;
std::atomic<pid_t> g_stepThreads[Places];
std::atomic<int> g_stepsWithoutPlace{0};

static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);

constexpr long WaitLimitNs = 100'000'000;

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : Signals)
        sigaddset(&set, sig);
    return set;
}

// Whether a thread other than `self` is inside a step.
bool othersStepping(pid_t self)
{
    if (g_stepsWithoutPlace.load() > 0)
        return true;
    for (const auto &place : g_stepThreads) {
        const pid_t tid = place.load();
        if (tid != 0 && tid != self)
            return true;
    }
    return false;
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
    // A signal sent to the process and not yet taken by another thread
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
    const pid_t self = signalsafe::threadId();
    const signalsafe::Deadline limit(WaitLimitNs);
    while (othersStepping(self) && !limit.passed())
        signalsafe::sleepSlice();
}

DeviceStep::DeviceStep(Step step)
{
    const sigset_t set = stopSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_savedMask);
    const pid_t self = signalsafe::threadId();
    for (int i = 0; i < Places && m_slot < 0; ++i) {
        pid_t expected = 0;
        if (g_stepThreads[i].compare_exchange_strong(expected, self))
            m_slot = i;
    }
    if (m_slot < 0)
        g_stepsWithoutPlace.fetch_add(1);
    m_granted = step != Step::Engage || !stopRequested();
}

DeviceStep::~DeviceStep()
{
    if (m_slot >= 0)
        g_stepThreads[m_slot].store(0);
    else
        g_stepsWithoutPlace.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &m_savedMask, nullptr);
}

} // namespace pal::stopsignal
