#include "platform/devices/stop_handler.h"

#include "platform/devices/held_ports.h"
#include "platform/devices/key_up_guard.h"
#include "platform/stop_signal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

namespace pal::stophandler {

namespace {

std::atomic<bool> g_installed{false};
// The first stop signal; never cleared (the program is on its way out).
std::atomic<int> g_received{0};
// The write end of the wake pipe while the window thread listens, else -1.
std::atomic<int> g_wakeFd{-1};
std::atomic<unsigned> g_limitSeconds{0};

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<unsigned>::is_always_lock_free);

// The wake pipe, made once and kept for the whole run, so that the handler
// never writes to a descriptor that has been closed (or reused) meanwhile.
int g_pipe[2] = {-1, -1};
std::once_flag g_pipeMade;

// The stop signals and the time limit's: none of their handlers interrupts
// another, so that a second stop signal waits until the first one's keys and
// ports are done.
sigset_t handlerMask()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : stopsignal::Signals)
        sigaddset(&set, sig);
    sigaddset(&set, SIGALRM);
    return set;
}

// Ends the program by `sig` as its default action does.
void endBy(int sig)
{
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    // Inside a handler the signal is blocked and waits: let it through.
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void onStopSignal(int sig)
{
    const int savedErrno = errno;
    if (g_received.exchange(sig) != 0) {
        // A second stop signal: the keys and ports are done, the program
        // ends now.
        endBy(sig);
        errno = savedErrno;
        return;
    }
    // No keying thread puts a key down from here on; one under way ends
    // before the drop.
    stopsignal::beginStop();
    keyupguard::dropAll();
    heldports::releaseAll();
    const int wake = g_wakeFd.load();
    if (wake < 0) {
        endBy(sig);
    } else {
        // The window thread closes the program; the alarm ends it should
        // that not happen in time.
        const char byte = char(sig);
        [[maybe_unused]] const ssize_t n = ::write(wake, &byte, 1);
        alarm(g_limitSeconds.load());
    }
    errno = savedErrno;
}

void onTimeLimit(int)
{
    const int sig = g_received.load();
    endBy(sig != 0 ? sig : SIGALRM);
}

void setHandler(int sig, void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_mask = handlerMask();
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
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
        setHandler(sig, onStopSignal);
    }
}

int listen(unsigned limitSeconds)
{
    std::call_once(g_pipeMade, [] {
        if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            g_pipe[0] = g_pipe[1] = -1;
    });
    if (g_pipe[0] < 0)
        return -1;
    install();
    setHandler(SIGALRM, onTimeLimit);
    g_limitSeconds.store(limitSeconds > 0 ? limitSeconds : 1);
    g_wakeFd.store(g_pipe[1]);
    return g_pipe[0];
}

void stopListening() { g_wakeFd.store(-1); }

int received() { return g_received.load(); }

void endIfReceived()
{
    const int sig = g_received.load();
    if (sig == 0)
        return;
    endBy(sig);
    // Only a signal blocked where nothing can unblock it comes here.
    std::_Exit(128 + sig);
}

} // namespace pal::stophandler
