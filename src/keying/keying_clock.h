#pragma once
// The clock of the keying thread: monotonic nanoseconds and a wait until an
// absolute deadline, so that the errors of single waits do not add up over a
// message. The real clock sleeps with clock_nanosleep(TIMER_ABSTIME) on
// CLOCK_MONOTONIC; tests use a clock that jumps to each deadline at once.

#include <QtGlobal>

namespace pal {

class KeyingClock {
public:
    virtual ~KeyingClock() = default;
    // Monotonic nanoseconds since an arbitrary start.
    virtual qint64 nowNs() const = 0;
    // Returns at `deadlineNs` or soon after (at once when it has passed).
    virtual void sleepUntilNs(qint64 deadlineNs) = 0;
};

// Sleeps until shortly before the deadline and waits out the rest on the
// clock. Use one per thread (it sets the calling thread's timer slack).
class MonotonicKeyingClock : public KeyingClock {
public:
    qint64 nowNs() const override;
    void sleepUntilNs(qint64 deadlineNs) override;

private:
    bool m_slackSet = false;
};

} // namespace pal
