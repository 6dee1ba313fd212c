#include "platform/devices/held_ports.h"

#include "platform/devices/stop_handler.h"
#include "platform/signal_safe_wait.h"

#include <atomic>
#include <cstring>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace pal::heldports {

namespace {

constexpr int SlotCount = 16;
constexpr size_t PathRoom = 512;
constexpr size_t UseRoom = 48;

// A slot is free, being filled, listed, drained (a drain has given its port
// back, while the program may still use the port), or busy: a drain or the
// owner works on it. Only the one that made it busy touches its descriptor
// or its lock file. Lock-free atomics only.
enum State { Free = 0, Filling = -1, Listed = 1, Drained = 2, Busy = 3 };

struct Slot {
    std::atomic<int> state{Free};
    std::atomic<int> fd{-1};
    std::atomic<pid_t> owner{0}; // the process that listed it: a forked child gives back none of its parent's
    dev_t dev = 0;
    ino_t ino = 0;
    char path[PathRoom] = {};
    char use[UseRoom] = {};
};

Slot g_slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free);

bool valid(int slot) { return slot >= 0 && slot < SlotCount; }

// Whether the slot lists a lock file, whatever is done with it just now.
bool listing(const Slot &s)
{
    const int state = s.state.load();
    return state == Listed || state == Drained || state == Busy;
}

// Makes a listed or drained slot busy; returns the state it had, or Free
// when it was neither. The other side's work takes a few system calls:
// should it not finish within a second (its thread faulted inside), the
// slot is taken as it stands.
int makeBusy(Slot &s)
{
    for (int round = 0;; ++round) {
        int state = s.state.load();
        if (state == Listed || state == Drained) {
            if (s.state.compare_exchange_strong(state, Busy))
                return state;
            continue;
        }
        if (state != Busy)
            return Free;
        if (round >= signalsafe::SlicesInASecond)
            return Listed;
        signalsafe::sleepSlice();
    }
}

// Removes the slot's lock file if the file at its path is still the one
// listed. Sound while the program keeps its lock file open: the number
// cannot pass to another file meanwhile.
void unlinkIfOurs(const Slot &s)
{
    struct stat st {};
    if (::lstat(s.path, &st) == 0 && st.st_dev == s.dev && st.st_ino == s.ino)
        ::unlink(s.path);
}

} // namespace

int add(const char *lockPath, dev_t dev, ino_t ino, const char *use)
{
    if (std::strlen(lockPath) >= PathRoom)
        return -1;
    stophandler::install();
    for (int i = 0; i < SlotCount; ++i) {
        Slot &s = g_slots[i];
        int expected = Free;
        if (!s.state.compare_exchange_strong(expected, Filling))
            continue;
        std::strcpy(s.path, lockPath);
        std::strncpy(s.use, use ? use : "", UseRoom - 1);
        s.use[UseRoom - 1] = '\0';
        s.owner.store(::getpid());
        s.dev = dev;
        s.ino = ino;
        s.fd.store(-1);
        s.state.store(Listed);
        return i;
    }
    return -1;
}

std::string useOf(const char *lockPath)
{
    for (const Slot &s : g_slots) {
        if (listing(s) && std::strcmp(s.path, lockPath) == 0)
            return s.use;
    }
    return {};
}

bool holds(dev_t dev, ino_t ino)
{
    const pid_t self = ::getpid();
    for (const Slot &s : g_slots) {
        if (listing(s) && s.owner.load() == self && s.dev == dev && s.ino == ino)
            return true;
    }
    return false;
}

void setDescriptor(int slot, int fd)
{
    if (!valid(slot))
        return;
    Slot &s = g_slots[slot];
    const int was = makeBusy(s);
    if (was == Free)
        return;
    s.fd.store(fd);
    s.state.store(was);
}

void release(int slot)
{
    if (!valid(slot))
        return;
    Slot &s = g_slots[slot];
    // A drain may have missed a lock file linked after its look: removed
    // here whether or not the slot was drained.
    if (makeBusy(s) != Free)
        unlinkIfOurs(s);
    s.state.store(Free);
}

void remove(int slot)
{
    if (!valid(slot))
        return;
    Slot &s = g_slots[slot];
    makeBusy(s);
    s.state.store(Free);
}

void releaseAll()
{
    const pid_t self = ::getpid();
    for (Slot &s : g_slots) {
        if (s.owner.load() != self)
            continue;
        if (makeBusy(s) == Free)
            continue;
        const int fd = s.fd.load();
        if (fd >= 0)
            ::ioctl(fd, TIOCNXCL);
        unlinkIfOurs(s);
        s.state.store(Drained);
    }
}

} // namespace pal::heldports
