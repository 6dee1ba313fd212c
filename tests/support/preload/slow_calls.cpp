// Loaded into a test program (LD_PRELOAD): the calls of a busy machine, for
// the tests of the program's signal-safe waits (support/slow_calls.h):
// - long sleeps: every nanosleep lasts at least the floor set, as timer
//   slack or a descheduled thread make a short one last, and is counted;
// - a stalled drain: an ioctl that clears a port's exclusive flag (the
//   drain's) waits while the test holds it.
// Off, it passes every call through. Every call here is async-signal-safe
// (the system calls themselves and atomics), since a drain in a signal
// handler may reach them.

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <ctime>

#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::atomic<long> g_floorNs{0};
std::atomic<long> g_sleeps{0};
std::atomic<bool> g_holdClears{false};
std::atomic<int> g_clearsHeld{0};

int realNanosleep(const timespec *req, timespec *rem) { return int(::syscall(SYS_nanosleep, req, rem)); }

} // namespace

extern "C" {

void pal_sleep_floor(long ns) { g_floorNs.store(ns); }
long pal_sleeps() { return g_sleeps.load(); }
void pal_hold_exclusive_clears(int on) { g_holdClears.store(on != 0); }
int pal_exclusive_clears_held() { return g_clearsHeld.load(); }

int nanosleep(const timespec *req, timespec *rem)
{
    const long floor = g_floorNs.load();
    if (floor <= 0)
        return realNanosleep(req, rem);
    g_sleeps.fetch_add(1);
    timespec longer = *req;
    if (longer.tv_sec == 0 && longer.tv_nsec < floor)
        longer.tv_nsec = floor;
    return realNanosleep(&longer, rem);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void *arg = va_arg(args, void *);
    va_end(args);
    if (request == TIOCNXCL && g_holdClears.load()) {
        g_clearsHeld.fetch_add(1);
        const timespec tick{0, 1000000};
        while (g_holdClears.load())
            realNanosleep(&tick, nullptr);
        g_clearsHeld.fetch_sub(1);
    }
    const long result = ::syscall(SYS_ioctl, fd, request, arg);
    return int(result);
}

} // extern "C"
