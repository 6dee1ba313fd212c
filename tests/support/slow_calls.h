#pragma once
// The test's side of preload/slow_calls.cpp, which the test setup loads
// with LD_PRELOAD: sleeps made long and counted, and a drain's clear of an
// exclusive flag held, for the tests of the signal-safe waits.

#include <dlfcn.h>

namespace pal::test {

class SlowCalls {
public:
    SlowCalls()
        : m_floor(reinterpret_cast<void (*)(long)>(dlsym(RTLD_DEFAULT, "pal_sleep_floor"))),
          m_sleeps(reinterpret_cast<long (*)()>(dlsym(RTLD_DEFAULT, "pal_sleeps"))),
          m_hold(reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "pal_hold_exclusive_clears"))),
          m_held(reinterpret_cast<int (*)()>(dlsym(RTLD_DEFAULT, "pal_exclusive_clears_held")))
    {
    }
    ~SlowCalls()
    {
        if (loaded()) {
            m_floor(0);
            m_hold(0);
        }
    }
    SlowCalls(const SlowCalls &) = delete;
    SlowCalls &operator=(const SlowCalls &) = delete;

    bool loaded() const { return m_floor && m_sleeps && m_hold && m_held; }
    // From now on every sleep lasts at least `ns` (0: as asked, uncounted).
    void setSleepFloor(long ns) { m_floor(ns); }
    // The sleeps counted since the floor was first set.
    long sleeps() const { return m_sleeps(); }
    // While on, a clear of an exclusive flag (TIOCNXCL) waits.
    void holdExclusiveClears(bool on) { m_hold(on ? 1 : 0); }
    int exclusiveClearsHeld() const { return m_held(); }

private:
    void (*m_floor)(long);
    long (*m_sleeps)();
    void (*m_hold)(int);
    int (*m_held)();
};

} // namespace pal::test
