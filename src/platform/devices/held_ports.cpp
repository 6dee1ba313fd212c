#include "platform/devices/held_ports.h"

#include "platform/devices/shared_slot.h"
#include "platform/devices/stop_handler.h"

#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace pal::heldports {

namespace {

constexpr int SlotCount = 16;
constexpr size_t PathRoom = 512;
constexpr size_t UseRoom = 48;

// Listed, or drained: a drain has given its port back, while the program
// may still use the port.
enum Value { Listed = 1, Drained = 2 };
constexpr unsigned Held = SharedSlot::bit(Listed) | SharedSlot::bit(Drained);

struct Slot {
    SharedSlot state;
    // The list's own descriptors: the port's while it is open, the lock
    // file's while it is listed.
    std::atomic<int> fd{-1};
    std::atomic<int> lockFd{-1};
    std::atomic<pid_t> owner{0}; // the process that listed it: a forked child gives back none of its parent's
    dev_t dev = 0;
    ino_t ino = 0;
    char path[PathRoom] = {};
    char use[UseRoom] = {};
};

Slot g_slots[SlotCount];

bool valid(int slot) { return slot >= 0 && slot < SlotCount; }

// Whether the slot lists a lock file, whatever is done with it just now.
bool listing(const Slot &s)
{
    const int value = s.state.value();
    return value == Listed || value == Drained;
}

// A descriptor of the list's own for `fd`'s file, -1 for none.
int ownCopy(int fd) { return fd >= 0 ? ::fcntl(fd, F_DUPFD_CLOEXEC, 0) : -1; }

void closeCopy(std::atomic<int> &copy)
{
    const int fd = copy.exchange(-1);
    if (fd >= 0)
        ::close(fd);
}

// Removes the slot's lock file if the file at its path is still the one
// listed, whose number no other file can take while it is open.
void unlinkIfOurs(const Slot &s)
{
    struct stat st {};
    if (::lstat(s.path, &st) == 0 && st.st_dev == s.dev && st.st_ino == s.ino)
        ::unlink(s.path);
}

} // namespace

int add(const char *lockPath, int lockFd, const char *use)
{
    struct stat st {};
    if (std::strlen(lockPath) >= PathRoom || ::fstat(lockFd, &st) != 0)
        return -1;
    stophandler::install();
    for (int i = 0; i < SlotCount; ++i) {
        Slot &s = g_slots[i];
        if (!s.state.claim())
            continue;
        std::strcpy(s.path, lockPath);
        std::strncpy(s.use, use ? use : "", UseRoom - 1);
        s.use[UseRoom - 1] = '\0';
        s.owner.store(::getpid());
        s.dev = st.st_dev;
        s.ino = st.st_ino;
        s.fd.store(-1);
        s.lockFd.store(ownCopy(lockFd));
        s.state.set(Listed);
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

bool setDescriptor(int slot, int fd)
{
    if (!valid(slot))
        return true;
    Slot &s = g_slots[slot];
    const int was = s.state.take(Held);
    if (was == SharedSlot::LeftBusy)
        return false;
    if (was == SharedSlot::Free)
        return true;
    closeCopy(s.fd);
    const int copy = ownCopy(fd);
    s.fd.store(copy);
    s.state.set(was);
    return fd < 0 || copy >= 0;
}

bool release(int slot)
{
    if (!valid(slot))
        return true;
    Slot &s = g_slots[slot];
    // A drain may have missed a lock file linked after its look: removed
    // here whether or not the slot was drained.
    const int was = s.state.take(Held);
    if (was == SharedSlot::LeftBusy)
        return false;
    if (was != SharedSlot::Free)
        unlinkIfOurs(s);
    closeCopy(s.fd);
    closeCopy(s.lockFd);
    s.state.set(SharedSlot::Free);
    return true;
}

bool remove(int slot)
{
    if (!valid(slot))
        return true;
    Slot &s = g_slots[slot];
    if (s.state.take(Held) == SharedSlot::LeftBusy)
        return false;
    closeCopy(s.fd);
    closeCopy(s.lockFd);
    s.state.set(SharedSlot::Free);
    return true;
}

void releaseAll()
{
    const pid_t self = ::getpid();
    for (Slot &s : g_slots) {
        if (s.owner.load() != self)
            continue;
        const int was = s.state.take(Held);
        if (was == SharedSlot::Free || was == SharedSlot::LeftBusy)
            continue;
        const int fd = s.fd.load();
        if (fd >= 0)
            ::ioctl(fd, TIOCNXCL);
        unlinkIfOurs(s);
        s.state.set(Drained);
    }
}

} // namespace pal::heldports
