#include "platform/devices/time_limit.h"

#include "platform/crash_stack.h"
#include "platform/devices/fault_handler.h"
#include "platform/devices/process_pipe.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace pal::timelimit {

namespace {

std::mutex g_making;
ProcessPipe g_pipe;
void (*g_atLimit)() = nullptr;
// The write end while the thread of process g_startPid waits, else -1.
std::atomic<int> g_startFd{-1};
std::atomic<pid_t> g_startPid{0};
std::atomic<unsigned> g_seconds{0};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);

long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

void *watch(void *)
{
    const CrashStack crashStack;
    const int fd = g_pipe.readEnd();
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, -1) != 1) {
    }
    const long long deadline = nowMs() + (long long)g_seconds.load() * 1000;
    for (long long left = deadline - nowMs(); left > 0; left = deadline - nowMs()) {
        // Later starts only wake it: the first one counts.
        if (::poll(&p, 1, int(left)) == 1) {
            char bytes[16];
            while (::read(fd, bytes, sizeof bytes) > 0) {
            }
        }
    }
    g_atLimit();
    return nullptr;
}

} // namespace

bool prepare(void (*atLimit)())
{
    std::lock_guard lock(g_making);
    const pid_t self = ::getpid();
    if (g_startPid.load() == self)
        return true;
    // A forked child inherits the parent's pipe but not its thread.
    g_startFd.store(-1);
    if (!g_pipe.make())
        return false;
    g_atLimit = atLimit;
    // The thread takes no signal sent to the process: it is made with all
    // of them blocked but the crashes, whose handlers (fault_handler.h) a
    // fault of its own must still reach (the kernel ends a thread that
    // faults with its fault blocked at once).
    sigset_t all;
    sigset_t saved;
    sigfillset(&all);
    for (int fault : faulthandler::Faults)
        sigdelset(&all, fault);
    pthread_sigmask(SIG_SETMASK, &all, &saved);
    pthread_t thread;
    const bool made = pthread_create(&thread, nullptr, watch, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    if (!made)
        return false;
    pthread_setname_np(thread, "stop time limit");
    pthread_detach(thread);
    g_startPid.store(self);
    g_startFd.store(g_pipe.writeEnd());
    return true;
}

void start(unsigned seconds)
{
    const int fd = g_startFd.load();
    if (fd < 0 || g_startPid.load() != ::getpid())
        return;
    unsigned none = 0;
    g_seconds.compare_exchange_strong(none, seconds > 0 ? seconds : 1);
    const int savedErrno = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    errno = savedErrno;
}

} // namespace pal::timelimit
