#include "platform/devices/key_up_guard.h"

#include "platform/stop_signal.h"

#include <atomic>
#include <csignal>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace pal::keyupguard {

namespace {

constexpr int SlotCount = 16;
// fd + 1 and the line type; 0 marks a free slot. Lock-free atomics only, so
// that the signal handler may read them.
std::atomic<int> g_fd[SlotCount];
std::atomic<int> g_type[SlotCount];
std::atomic<ModemIoctl> g_ioctl[SlotCount];
std::atomic<bool> g_installed{false};

void dropLine(int fd, int type, ModemIoctl modemIoctl)
{
    if (type == int(LineType::Serial)) {
        int bits = TIOCM_DTR | TIOCM_RTS;
        if (modemIoctl)
            modemIoctl(fd, TIOCMBIC, &bits);
        else
            ioctl(fd, TIOCMBIC, &bits);
    } else if (type == int(LineType::Parallel)) {
        unsigned char up = 2;
        ioctl(fd, PPWCONTROL, &up);
    }
}

void onSignal(int sig)
{
    // No keying thread puts a key down from here on; one under way ends
    // before the drop.
    stopsignal::beginStop();
    dropAll();
    // Then the signal does what it would have done.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
}

} // namespace

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<ModemIoctl>::is_always_lock_free);

void dropAll()
{
    for (int i = 0; i < SlotCount; ++i) {
        const int fd = g_fd[i].load() - 1;
        if (fd >= 0)
            dropLine(fd, g_type[i].load(), g_ioctl[i].load());
    }
}

void installSignalHandlers()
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

int add(int fd, LineType type, ModemIoctl modemIoctl)
{
    installSignalHandlers();
    for (int i = 0; i < SlotCount; ++i) {
        int expected = 0;
        // reserve the slot (-1 reads as free to the handler), then fill it
        if (g_fd[i].compare_exchange_strong(expected, -1)) {
            g_type[i].store(int(type));
            g_ioctl[i].store(modemIoctl);
            g_fd[i].store(fd + 1);
            return i;
        }
    }
    return -1;
}

void remove(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        g_fd[slot].store(0);
}

} // namespace pal::keyupguard
