#include "platform/devices/stop_handler.h"

#include "platform/devices/held_ports.h"
#include "platform/devices/key_up_guard.h"
#include "platform/stop_signal.h"

#include <atomic>
#include <csignal>

namespace pal::stophandler {

namespace {

std::atomic<bool> g_installed{false};

void onSignal(int sig)
{
    // No keying thread puts a key down from here on; one under way ends
    // before the drop.
    stopsignal::beginStop();
    keyupguard::dropAll();
    heldports::releaseAll();
    // Then the signal does what it would have done.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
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
        sa.sa_handler = onSignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        sigaction(sig, &sa, nullptr);
    }
}

} // namespace pal::stophandler
