#include "platform/devices/fault_handler.h"

#include "platform/devices/drain.h"

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace pal::faulthandler {

namespace {

constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

std::atomic<bool> g_installed{false};

// The installing thread's stack for the handlers.
constexpr size_t AltStackSize = 64 * 1024;
alignas(16) char g_altStack[AltStackSize];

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
        stack_t current{};
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE)) {
            stack_t stack{};
            stack.ss_sp = g_altStack;
            stack.ss_size = AltStackSize;
            sigaltstack(&stack, nullptr);
        }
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
