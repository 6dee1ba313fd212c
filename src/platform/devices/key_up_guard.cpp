#include "platform/devices/key_up_guard.h"

#include "platform/devices/stop_handler.h"

#include <atomic>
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

int add(int fd, LineType type, ModemIoctl modemIoctl)
{
    stophandler::install();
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
