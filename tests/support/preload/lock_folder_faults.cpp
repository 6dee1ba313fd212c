// Loaded into a test program (LD_PRELOAD): the lock folder as other file
// systems or a busy machine have it, for the process that switches it on
// (support/lock_folder_faults.h), a test's child:
// - a slow flock: every flock() waits a millisecond first, as a taker
//   pre-empted between its open and its flock would.
// Off, it passes every call through. Every call here is async-signal-safe
// (the system calls themselves and an atomic), since a stop signal's
// handler may reach them.

#include <atomic>
#include <cerrno>
#include <ctime>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What fails, as the test's side names it.
enum Fault { SlowFlock = 1 };

std::atomic<int> faults{0};

} // namespace

extern "C" {

void pal_lock_folder_faults(int which) { faults.store(which); }

int flock(int fd, int operation) noexcept
{
    if (faults.load() & SlowFlock) {
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    return int(::syscall(SYS_flock, fd, operation));
}

} // extern "C"
