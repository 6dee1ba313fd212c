#pragma once
// The waits of a signal handler, and of code that waits for one: short
// sleeps, counted, made of system calls alone (async-signal-safe).

#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace pal::signalsafe {

// The calling thread's id.
inline pid_t threadId() { return pid_t(::syscall(SYS_gettid)); }

// One slice of a wait, and how many make a second.
constexpr long SliceNs = 50'000;
constexpr int SlicesInASecond = 20'000;

inline void sleepSlice()
{
    const timespec slice{0, SliceNs};
    ::nanosleep(&slice, nullptr);
}

} // namespace pal::signalsafe
