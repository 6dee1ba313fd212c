#include "platform/devices/key_up_guard.h"

#include "platform/devices/stop_handler.h"
#include "platform/signal_safe_wait.h"

#include <atomic>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pal::keyupguard {

namespace {

constexpr int SlotCount = 16;

// A slot is free, being filled, listed, or being dropped by a drain; the
// drain reads only listed slots. Lock-free atomics only, so that a signal
// handler may read them.
enum State { Free = 0, Filling = -1, Listed = 1, Dropping = 2 };

struct Slot {
    std::atomic<int> state{Free};
    std::atomic<int> fd{-1};
    std::atomic<int> type{0};
    std::atomic<ModemIoctl> modemIoctl{nullptr};
    std::atomic<pid_t> owner{0}; // the process that listed it: a forked child drops none of its parent's lines
};

Slot g_slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<ModemIoctl>::is_always_lock_free);

void dropLine(const Slot &s)
{
    const int fd = s.fd.load();
    if (s.type.load() == int(LineType::Serial)) {
        int bits = TIOCM_DTR | TIOCM_RTS;
        if (const ModemIoctl modemIoctl = s.modemIoctl.load())
            modemIoctl(fd, TIOCMBIC, &bits);
        else
            ioctl(fd, TIOCMBIC, &bits);
    } else if (s.type.load() == int(LineType::Parallel)) {
        unsigned char up = 2;
        ioctl(fd, PPWCONTROL, &up);
    }
}

} // namespace

void dropAll()
{
    const pid_t self = ::getpid();
    for (Slot &s : g_slots) {
        if (s.owner.load() != self)
            continue;
        int expected = Listed;
        // A slot another drain is dropping is that drain's.
        if (!s.state.compare_exchange_strong(expected, Dropping))
            continue;
        dropLine(s);
        s.state.store(Listed);
    }
}

int add(int fd, LineType type, ModemIoctl modemIoctl)
{
    stophandler::install();
    for (int i = 0; i < SlotCount; ++i) {
        Slot &s = g_slots[i];
        int expected = Free;
        if (!s.state.compare_exchange_strong(expected, Filling))
            continue;
        s.fd.store(fd);
        s.type.store(int(type));
        s.modemIoctl.store(modemIoctl);
        s.owner.store(::getpid());
        s.state.store(Listed);
        return i;
    }
    return -1;
}

void remove(int slot)
{
    if (slot < 0 || slot >= SlotCount)
        return;
    Slot &s = g_slots[slot];
    // A drop on another thread takes a system call; a second is plenty.
    for (int slice = 0; slice < signalsafe::SlicesInASecond; ++slice) {
        int expected = Listed;
        if (s.state.compare_exchange_strong(expected, Free))
            return;
        signalsafe::sleepSlice();
    }
    s.state.store(Free); // a drain that never ended (its thread faulted)
}

} // namespace pal::keyupguard
