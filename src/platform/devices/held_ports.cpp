#include "platform/devices/held_ports.h"

#include "platform/devices/stop_handler.h"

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

// A slot is free (0), being filled or emptied (-1), or in use (1); the
// handler reads only slots in use. Lock-free atomics only.
struct Slot {
    std::atomic<int> state{0};
    std::atomic<int> fd{-1};
    pid_t owner = 0; // the process that listed it: a forked child gives back none of its parent's
    dev_t dev = 0;
    ino_t ino = 0;
    char path[PathRoom] = {};
    char use[UseRoom] = {};
};

Slot g_slots[SlotCount];

static_assert(std::atomic<int>::is_always_lock_free);

// The file at the path is the one listed. Sound while the program keeps
// its lock file open: the number cannot pass to another file meanwhile.
bool stillOurs(const Slot &s)
{
    struct stat st {};
    return ::lstat(s.path, &st) == 0 && st.st_dev == s.dev && st.st_ino == s.ino;
}

} // namespace

int add(const char *lockPath, dev_t dev, ino_t ino, const char *use)
{
    if (std::strlen(lockPath) >= PathRoom)
        return -1;
    stophandler::install();
    for (int i = 0; i < SlotCount; ++i) {
        Slot &s = g_slots[i];
        int expected = 0;
        if (!s.state.compare_exchange_strong(expected, -1))
            continue;
        std::strcpy(s.path, lockPath);
        std::strncpy(s.use, use ? use : "", UseRoom - 1);
        s.use[UseRoom - 1] = '\0';
        s.owner = ::getpid();
        s.dev = dev;
        s.ino = ino;
        s.fd.store(-1);
        s.state.store(1);
        return i;
    }
    return -1;
}

std::string useOf(const char *lockPath)
{
    for (const Slot &s : g_slots) {
        if (s.state.load() == 1 && std::strcmp(s.path, lockPath) == 0)
            return s.use;
    }
    return {};
}

void setDescriptor(int slot, int fd)
{
    if (slot >= 0 && slot < SlotCount)
        g_slots[slot].fd.store(fd);
}

void remove(int slot)
{
    if (slot >= 0 && slot < SlotCount)
        g_slots[slot].state.store(0);
}

void releaseAll()
{
    const pid_t self = ::getpid();
    for (Slot &s : g_slots) {
        if (s.state.load() != 1 || s.owner != self)
            continue;
        const int fd = s.fd.load();
        if (fd >= 0)
            ::ioctl(fd, TIOCNXCL);
        if (stillOurs(s))
            ::unlink(s.path);
    }
}

} // namespace pal::heldports
