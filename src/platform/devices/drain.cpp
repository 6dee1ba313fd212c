#include "platform/devices/drain.h"

#include "platform/devices/held_ports.h"
#include "platform/devices/key_up_guard.h"
#include "platform/signal_safe_wait.h"
#include "platform/stop_signal.h"

#include <atomic>

namespace pal::drain {

namespace {

// The thread running a drain, 0 while none does.
std::atomic<pid_t> g_drainer{0};

static_assert(std::atomic<pid_t>::is_always_lock_free);

} // namespace

void run()
{
    const pid_t self = signalsafe::threadId();
    const signalsafe::Deadline limit(signalsafe::SecondNs);
    bool mine = false;
    for (;;) {
        pid_t expected = 0;
        if (g_drainer.compare_exchange_strong(expected, self)) {
            mine = true;
            break;
        }
        if (expected == self)
            return;
        if (limit.passed())
            break;
        signalsafe::sleepSlice();
    }
    // (A drain overdue on another thread: this one goes on beside it, each
    // slot worked on by one of them at a time.)
    stopsignal::beginStop();
    keyupguard::dropAll();
    heldports::releaseAll();
    if (mine)
        g_drainer.store(0);
}

} // namespace pal::drain
