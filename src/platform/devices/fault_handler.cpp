#include "platform/devices/fault_handler.h"

#include "platform/crash_stack.h"
#include "platform/devices/drain.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace pal::faulthandler {

namespace {

std::atomic<bool> g_installed{false};

void onFault(int sig)
{
    // The handler was reset on entry: a fault inside the drain ends the
    // program by its default action at once.
    drain::run();
    // The signal is blocked while this runs: raised now, it takes its
    // default action on return (a fault would too, again at its place).
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

void drainAtExit() { drain::run(); }

} // namespace

void install()
{
    if (!g_installed.exchange(true)) {
        // The installing thread (the window thread) keeps its stack for the
        // handlers to the end.
        new CrashStack;
        std::atexit(drainAtExit);
    }
    for (int sig : Faults) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) != 0 || (old.sa_flags & SA_SIGINFO) || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction sa {};
        sa.sa_handler = onFault;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND | SA_ONSTACK;
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace pal::faulthandler
