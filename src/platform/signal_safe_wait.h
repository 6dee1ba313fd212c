#pragma once
// The waits of a signal handler, and of code that waits for one: short
// sleeps under a time limit on the monotonic clock, made of system calls
// alone (async-signal-safe). The limit is the clock's, not a count of
// sleeps: on a busy machine (timer slack, a descheduled thread) each sleep
// may last far longer than asked, and a second stays a second.

#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace pal::signalsafe {

// The calling thread's id.
inline pid_t threadId() { return pid_t(::syscall(SYS_gettid)); }

constexpr long SecondNs = 1'000'000'000;

// One slice of a wait.
constexpr long SliceNs = 50'000;

inline void sleepSlice()
{
    const timespec slice{0, SliceNs};
    ::nanosleep(&slice, nullptr);
}

// A time limit that starts when it is made.
class Deadline {
public:
    explicit Deadline(long ns) : m_ns(ns) { clock_gettime(CLOCK_MONOTONIC, &m_start); }
    bool passed() const
    {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (now.tv_sec - m_start.tv_sec) * SecondNs + (now.tv_nsec - m_start.tv_nsec) >= m_ns;
    }

private:
    timespec m_start{};
    long m_ns;
};

} // namespace pal::signalsafe
