#include "keying/keying_clock.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace pal {

namespace {
// The last stretch before a deadline is waited out on the clock itself:
// waking from a sleep takes some tens of microseconds.
constexpr qint64 SpinNs = 150'000;

timespec toTimespec(qint64 ns)
{
    timespec ts{};
    ts.tv_sec = time_t(ns / 1000000000);
    ts.tv_nsec = long(ns % 1000000000);
    return ts;
}
} // namespace

qint64 MonotonicKeyingClock::nowNs() const
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void MonotonicKeyingClock::sleepUntilNs(qint64 deadlineNs)
{
    if (!m_slackSet) {
        // the calling thread's timer slack (50 us by default) to the least
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        m_slackSet = true;
    }
    if (deadlineNs - nowNs() > SpinNs) {
        const timespec ts = toTimespec(deadlineNs - SpinNs);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        }
    }
    while (nowNs() < deadlineNs) {
    }
}

} // namespace pal
