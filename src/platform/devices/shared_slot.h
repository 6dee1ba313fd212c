#pragma once
// A slot of a list that a drain (drain.h) shares with the slot's owner: each
// makes it busy before it works on it, so that one of them at a time
// touches what the slot lists. Lock-free and async-signal-safe.
//
// The slot holds a value of the list's own (Free, or one up to MostValue),
// Filling while its owner fills a free slot, or a busy mark: the thread at
// work and the value the slot had. A thread that finds the slot busy on
// another thread waits for it, one second at most by the monotonic clock;
// past that it leaves the slot to that thread, whose work there (a few
// system calls) is overdue on a descheduled thread or a stalled file system
// and is still to come. A slot busy on the calling thread itself was left
// so by work that a fault cut off there, which never goes on: it is taken
// as it stands.

#include "platform/signal_safe_wait.h"

#include <atomic>

namespace pal {

class SharedSlot {
public:
    static constexpr int Free = 0;
    static constexpr int MostValue = 3;
    // What take() returns when another thread kept the slot busy.
    static constexpr int LeftBusy = -2;

    // Free becomes Filling; false when the slot was not free.
    bool claim()
    {
        int expected = Free;
        return m_state.compare_exchange_strong(expected, Filling);
    }
    // Gives the slot a value: after claim(), or at the end of a busy time.
    void set(int value) { m_state.store(value); }
    // The slot's value (while busy, the one it had); -1 while it is filled.
    int value() const
    {
        const int state = m_state.load();
        return state >= BusyBase ? state % BusyBase : state;
    }
    static constexpr unsigned bit(int value) { return 1u << value; }

    // Makes the slot busy for the calling thread when its value is one of
    // `takeable` (bit() of each) and returns that value; Free when it holds
    // another; LeftBusy when another thread kept it busy for a second.
    int take(unsigned takeable)
    {
        const pid_t self = signalsafe::threadId();
        const signalsafe::Deadline limit(signalsafe::SecondNs);
        for (;;) {
            int state = m_state.load();
            if (state >= BusyBase) {
                if (state / BusyBase - 1 == self)
                    return state % BusyBase;
                if (limit.passed())
                    return LeftBusy;
                signalsafe::sleepSlice();
                continue;
            }
            if (state < 0 || !(takeable & bit(state)))
                return Free;
            if (m_state.compare_exchange_strong(state, (self + 1) * BusyBase + state))
                return state;
        }
    }

private:
    static constexpr int Filling = -1;
    static constexpr int BusyBase = MostValue + 1;
    static_assert(std::atomic<int>::is_always_lock_free);

    std::atomic<int> m_state{Free};
};

} // namespace pal
