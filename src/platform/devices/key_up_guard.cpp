/*
 * Keeps a fixed table of sixteen slots, each holding the list's own duplicate of a keying line's
 * descriptor, the line's type, an optional modem-line call and the process that listed it. add
 * claims a free slot and fills it before marking it listed. dropAll, from a drain, takes each
 * listed slot of this process, puts its line up and marks it listed again. remove takes the slot,
 * closes the duplicate and frees it. The fields beside the shared state are atomics, so a drain on
 * another thread reads whole values.
 */
#include "platform/devices/key_up_guard.h"

#include "platform/devices/shared_slot.h"
#include "platform/devices/stop_handler.h"

#include <atomic>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace pal::keyupguard {

namespace {

constexpr int SlotCount = 16;
constexpr int Listed = 1;

struct Slot {
    SharedSlot state;
    std::atomic<int> fd{-1}; // the list's own descriptor of the line
    std::atomic<int> type{0};
    std::atomic<ModemIoctl> modemIoctl{nullptr};
    std::atomic<pid_t> owner{0}; // the process that listed it: a forked child drops none of its parent's lines
};

Slot g_slots[SlotCount];

static_assert(std::atomic<ModemIoctl>::is_always_lock_free);

// A serial slot clears both DTR and RTS whichever one is the keying line, through the stored call
// when one was given.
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
        // A line another thread keeps for a second is left to it.
        if (s.state.take(SharedSlot::bit(Listed)) != Listed)
            continue;
        dropLine(s);
        s.state.set(Listed);
    }
}

// Claims the first free slot; a slot being added or worked on elsewhere is skipped.
int add(int fd, LineType type, ModemIoctl modemIoctl)
{
    stophandler::install();
    for (int i = 0; i < SlotCount; ++i) {
        Slot &s = g_slots[i];
        if (!s.state.claim())
            continue;
        // The duplicate comes before the slot is marked listed, so a drain never finds a listed
        // slot without a descriptor; when none is left the slot is freed and -1 returned.
        const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (copy < 0) {
            s.state.set(SharedSlot::Free);
            return -1;
        }
        s.fd.store(copy);
        s.type.store(int(type));
        s.modemIoctl.store(modemIoctl);
        s.owner.store(::getpid());
        s.state.set(Listed);
        return i;
    }
    return -1;
}

bool remove(int slot)
{
    // An out-of-range slot, such as the -1 of a failed add, counts as already off the list.
    if (slot < 0 || slot >= SlotCount)
        return true;
    Slot &s = g_slots[slot];
    const int was = s.state.take(SharedSlot::bit(Listed));
    if (was == SharedSlot::LeftBusy)
        return false;
    // Only a listed slot holds a duplicate to close; a free one is just handed back free.
    if (was == Listed)
        ::close(s.fd.exchange(-1));
    s.state.set(SharedSlot::Free);
    return true;
}

} // namespace pal::keyupguard
