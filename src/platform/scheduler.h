#pragma once
// Every timer of the program's core objects goes through this interface, so
// that tests advance time instead of waiting for it. The real one runs on
// the Qt event loop; the fake in tests fires due timers when time is moved on.

#include <QtGlobal>
#include <functional>

namespace pal {

class Scheduler {
public:
    using TimerId = quint64; // 0 is never a timer

    virtual ~Scheduler() = default;

    // Runs `fn` once, `ms` milliseconds from now, on the owner's thread.
    virtual TimerId after(int ms, std::function<void()> fn) = 0;
    // Runs `fn` every `ms` milliseconds until cancelled.
    virtual TimerId every(int ms, std::function<void()> fn) = 0;
    // Stops a timer; unknown or finished timers are ignored.
    virtual void cancel(TimerId id) = 0;
    // Monotonic milliseconds since an arbitrary start.
    virtual qint64 nowMs() const = 0;
};

} // namespace pal
