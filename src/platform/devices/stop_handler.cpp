#include "platform/devices/stop_handler.h"

#include "platform/devices/drain.h"
#include "platform/devices/fault_handler.h"
#include "platform/devices/process_pipe.h"
#include "platform/devices/time_limit.h"
#include "platform/stop_signal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace pal::stophandler {

namespace {

std::atomic<bool> g_installed{false};
// The first stop signal; never cleared (the program is on its way out).
std::atomic<int> g_received{0};
// The write end of the wake pipe while the window thread of process
// g_listener listens, else -1.
std::atomic<int> g_wakeFd{-1};
std::atomic<pid_t> g_listener{0};
std::atomic<unsigned> g_limitSeconds{0};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);
static_assert(std::atomic<pid_t>::is_always_lock_free);

// The wake pipe, kept for the whole run, so that the handler never writes
// to a descriptor that has been closed (or reused) meanwhile.
std::mutex g_making;
ProcessPipe g_pipe;

// The stop signals: none of their handlers interrupts another on one
// thread (a second signal then waits, and joins the stop under way).
sigset_t handlerMask()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : stopsignal::Signals)
        sigaddset(&set, sig);
    return set;
}

// Ends the program by `sig` as its default action does. From a handler
// (where the signal is blocked) or any other thread.
void endBy(int sig)
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// The write end of the wake pipe while this process listens, else -1.
int wakeFd()
{
    const int fd = g_wakeFd.load();
    return fd >= 0 && g_listener.load() == ::getpid() ? fd : -1;
}

void onStopSignal(int sig)
{
    const int savedErrno = errno;
    int none = 0;
    // A stop under way: this signal joins it.
    if (!g_received.compare_exchange_strong(none, sig)) {
        errno = savedErrno;
        return;
    }
    drain::run();
    const int wake = wakeFd();
    if (wake < 0) {
        endBy(sig);
    } else {
        // The window thread closes the program; the time limit ends it
        // should that not happen in time.
        const char byte = char(sig);
        [[maybe_unused]] const ssize_t n = ::write(wake, &byte, 1);
        timelimit::start(g_limitSeconds.load());
    }
    errno = savedErrno;
}

// On the time limit's thread: the program has not ended in time.
void atTimeLimit()
{
    drain::run();
    const int sig = g_received.load();
    endBy(sig != 0 ? sig : SIGTERM);
    std::_Exit(128 + (sig != 0 ? sig : SIGTERM));
}

} // namespace

void install()
{
    if (g_installed.exchange(true))
        return;
    for (int sig : stopsignal::Signals) {
        struct sigaction old {};
        sigaction(sig, nullptr, &old);
        if (old.sa_handler == SIG_IGN)
            continue; // started ignoring it: keep it so
        struct sigaction sa {};
        sa.sa_handler = onStopSignal;
        sa.sa_mask = handlerMask();
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
    faulthandler::install();
}

int listen(unsigned limitSeconds)
{
    std::lock_guard lock(g_making);
    if (!g_pipe.make() || !timelimit::prepare(atTimeLimit))
        return -1;
    install();
    g_limitSeconds.store(limitSeconds > 0 ? limitSeconds : 1);
    g_listener.store(::getpid());
    g_wakeFd.store(g_pipe.writeEnd());
    return g_pipe.readEnd();
}

void stopListening() { g_wakeFd.store(-1); }

int received() { return g_received.load(); }

void endIfReceived()
{
    const int sig = g_received.load();
    if (sig == 0)
        return;
    drain::run();
    endBy(sig);
    // Only a signal blocked where nothing can unblock it comes here.
    std::_Exit(128 + sig);
}

} // namespace pal::stophandler
