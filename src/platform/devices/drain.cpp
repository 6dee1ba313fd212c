#include "platform/devices/drain.h"

#include "platform/devices/held_ports.h"
#include "platform/devices/key_up_guard.h"
#include "platform/stop_signal.h"

#include <atomic>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace pal::drain {

namespace {

// The thread running a drain, 0 while none does.
std::atomic<pid_t> g_drainer{0};

static_assert(std::atomic<pid_t>::is_always_lock_free);

constexpr int WaitRounds = 20000; // of 50 us: a second

} // namespace

void run()
{
    const pid_t self = pid_t(::syscall(SYS_gettid));
    bool mine = false;
    for (int round = 0; round < WaitRounds; ++round) {
        pid_t expected = 0;
        if (g_drainer.compare_exchange_strong(expected, self)) {
            mine = true;
            break;
        }
        if (expected == self)
            return;
        const timespec pause{0, 50'000};
        nanosleep(&pause, nullptr);
    }
    // (A drain that never ended, its thread faulted: this one goes on.)
    stopsignal::beginStop();
    keyupguard::dropAll();
    heldports::releaseAll();
    if (mine)
        g_drainer.store(0);
}

} // namespace pal::drain
