// Loaded into a test program (LD_PRELOAD): gives a pseudo-terminal the modem
// lines it lacks, so that a test sees what the real serial port class does
// with DTR and RTS. It does nothing until the test switches it on
// (support/modem_lines.h); then TIOCMGET, TIOCMSET, TIOCMBIS and TIOCMBIC on
// a device that refuses them work on lines kept per device, and every line
// the program sets is logged as "DTR 1" or "RTS 0". A device with modem
// lines of its own is left alone.
//
// While it emulates, it also keeps a log of what is done to each device's
// output and settings ("drain", "flush output", "settings", and where the
// last close of a held device waited: "closing wait on the window thread"
// or "closing wait on a worker"), and can hold a device's output up as a
// port whose handshake is off would. Its writes then stay in a queue of
// QueueRoom bytes (a full queue refuses them with EAGAIN), TIOCOUTQ counts
// that queue, a drain waits for it, and the last close of the device waits
// for it up to a closing wait, then drops it. As a 16550 UART holds it, a
// flush empties the queue and the UART tells when its transmitter is empty
// (TIOCSERGETLSR); as a USB adapter holds it, a flush leaves the queue as
// it is and there is no transmitter to ask.
//
// A device can also fail as a vanished one does: reads of it give EIO while
// new opens of it still work.

#include "../kernel_termios.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <sys/syscall.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace {

// How a device holds its output up (the test's side names them too).
enum Hold { NotHeld = 0, HeldByUart = 1, HeldByUsbAdapter = 2 };

// What a held device's driver takes before it refuses a write.
constexpr int QueueRoom = 1024;

struct Lines {
    int bits = TIOCM_DTR | TIOCM_RTS; // a serial port raises both when it opens
    std::string log;
    std::string events;     // drains, flushes, settings and closing waits, one a line
    Hold hold = NotHeld;
    int queued = 0;          // bytes written while held
    int closingWaitMs = 0;
    bool failing = false;   // reads give EIO
};

std::mutex lock;
std::condition_variable drained;
bool emulating = false;
std::atomic<int> heldDevices{0}; // nothing is looked up while none is held
std::atomic<int> failingDevices{0};
std::map<std::string, Lines> devices;

using IoctlFn = int (*)(int, unsigned long, ...);

IoctlFn realIoctl()
{
    static IoctlFn fn = reinterpret_cast<IoctlFn>(dlsym(RTLD_NEXT, "ioctl"));
    return fn;
}

std::string deviceOf(int fd)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return {};
    return std::string(path, size_t(n));
}

// Where every line change is copied as "device DTR 1" (-1: nowhere), so
// that a test reads the changes of a child process that has ended.
std::atomic<int> copyFd{-1};

void copyChange(const std::string &device, const char *line)
{
    const int fd = copyFd.load();
    if (fd < 0)
        return;
    const std::string text = device + " " + line;
    syscall(SYS_write, fd, text.data(), text.size());
}

void record(const std::string &device, Lines &l, int mask, bool on)
{
    for (int bit : {TIOCM_DTR, TIOCM_RTS}) {
        if (!(mask & bit))
            continue;
        const char *line = bit == TIOCM_DTR ? (on ? "DTR 1\n" : "DTR 0\n") : (on ? "RTS 1\n" : "RTS 0\n");
        l.log += line;
        copyChange(device, line);
        if (on)
            l.bits |= bit;
        else
            l.bits &= ~bit;
    }
}

int emulate(int fd, unsigned long request, int *arg)
{
    const std::string device = deviceOf(fd);
    if (device.empty() || !arg) {
        errno = ENOTTY;
        return -1;
    }
    std::lock_guard<std::mutex> guard(lock);
    Lines &l = devices[device];
    switch (request) {
    case TIOCMGET:
        *arg = l.bits;
        break;
    case TIOCMSET:
        record(device, l, TIOCM_DTR | TIOCM_RTS, false);
        record(device, l, *arg & (TIOCM_DTR | TIOCM_RTS), true);
        break;
    case TIOCMBIS:
        record(device, l, *arg, true);
        break;
    case TIOCMBIC:
        record(device, l, *arg, false);
        break;
    }
    return 0;
}

template <class Fn>
Fn realFunction(const char *name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Logs an event on the device of `fd`; false when not emulating.
bool logEvent(int fd, const char *what)
{
    const std::string device = deviceOf(fd);
    std::lock_guard<std::mutex> guard(lock);
    if (!emulating || device.empty())
        return false;
    devices[device].events += std::string(what) + "\n";
    return true;
}

// The record of `device` while its output is held (under the lock); null
// when it is not held.
Lines *heldDevice(const std::string &device)
{
    auto it = devices.find(device);
    return it == devices.end() || it->second.hold == NotHeld ? nullptr : &it->second;
}

// Whether a descriptor other than `fd` is open on `device` in this process.
bool otherDescriptorOn(const std::string &device, int fd)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return false;
    bool found = false;
    while (dirent *entry = readdir(dir)) {
        const int other = atoi(entry->d_name);
        if (entry->d_name[0] != '.' && other != fd && other != dirfd(dir) && deviceOf(other) == device) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

} // namespace

extern "C" int tcdrain(int fd)
{
    static const auto real = realFunction<int (*)(int)>("tcdrain");
    if (logEvent(fd, "drain")) {
        const std::string device = deviceOf(fd);
        std::unique_lock<std::mutex> guard(lock);
        drained.wait(guard, [&device] {
            const Lines *l = heldDevice(device);
            return !l || l->queued == 0;
        });
    }
    return real(fd);
}

extern "C" int tcflush(int fd, int queue) __THROW
{
    static const auto real = realFunction<int (*)(int, int)>("tcflush");
    if ((queue == TCOFLUSH || queue == TCIOFLUSH) && logEvent(fd, "flush output")) {
        std::lock_guard<std::mutex> guard(lock);
        Lines *l = heldDevice(deviceOf(fd));
        if (l && l->hold == HeldByUart) {
            l->queued = 0;
            drained.notify_all();
        }
    }
    return real(fd, queue);
}

// Whether `request` gives a terminal its settings (what tcsetattr does, or
// the same with both speeds in baud).
static bool setsSettings(unsigned long request)
{
    switch (request) {
    case TCSETS:
    case TCSETSW:
    case TCSETSF:
    case TCSETS2:
    case TCSETSW2:
    case TCSETSF2:
        return true;
    default:
        return false;
    }
}

extern "C" int tcsetattr(int fd, int when, const struct termios *t) __THROW
{
    static const auto real = realFunction<int (*)(int, int, const struct termios *)>("tcsetattr");
    logEvent(fd, "settings");
    return real(fd, when, t);
}

extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    static const auto real = realFunction<ssize_t (*)(int, const void *, size_t)>("write");
    if (heldDevices.load() == 0)
        return real(fd, data, size);
    const std::string device = deviceOf(fd);
    std::lock_guard<std::mutex> guard(lock);
    Lines *l = heldDevice(device);
    if (!l)
        return real(fd, data, size);
    const size_t room = size_t(QueueRoom - l->queued);
    if (room == 0 && size > 0) {
        errno = EAGAIN;
        return -1;
    }
    const size_t taken = size < room ? size : room;
    l->queued += int(taken);
    return ssize_t(taken);
}

extern "C" ssize_t read(int fd, void *data, size_t size)
{
    static const auto real = realFunction<ssize_t (*)(int, void *, size_t)>("read");
    if (failingDevices.load() > 0) {
        const std::string device = deviceOf(fd);
        std::lock_guard<std::mutex> guard(lock);
        auto it = devices.find(device);
        if (it != devices.end() && it->second.failing) {
            errno = EIO;
            return -1;
        }
    }
    return real(fd, data, size);
}

// The last close of a held device with output queued waits, as the kernel's
// does, until the queue has left or the closing wait is over; then the
// queue is dropped.
extern "C" int close(int fd)
{
    static const auto real = realFunction<int (*)(int)>("close");
    if (heldDevices.load() == 0)
        return real(fd);
    const std::string device = deviceOf(fd);
    int waitMs = -1;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (const Lines *l = heldDevice(device); l && l->queued > 0)
            waitMs = l->closingWaitMs;
    }
    if (waitMs >= 0 && !otherDescriptorOn(device, fd)) {
        const bool windowThread = syscall(SYS_gettid) == getpid();
        std::unique_lock<std::mutex> guard(lock);
        devices[device].events += windowThread ? "closing wait on the window thread\n" : "closing wait on a worker\n";
        drained.wait_for(guard, std::chrono::milliseconds(waitMs), [&device] {
            const Lines *l = heldDevice(device);
            return !l || l->queued == 0;
        });
        if (Lines *l = heldDevice(device))
            l->queued = 0;
    }
    return real(fd);
}

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (setsSettings(request))
        logEvent(fd, "settings");
    if ((request == TIOCOUTQ || request == TIOCSERGETLSR) && heldDevices.load() > 0 && arg) {
        const std::string device = deviceOf(fd);
        std::lock_guard<std::mutex> guard(lock);
        if (const Lines *l = heldDevice(device)) {
            if (request == TIOCOUTQ) {
                *static_cast<int *>(arg) = l->queued;
                return 0;
            }
            if (l->hold == HeldByUart) {
                *static_cast<unsigned *>(arg) = l->queued == 0 ? TIOCSER_TEMT : 0;
                return 0;
            }
            errno = ENOTTY; // an adapter has no line status register
            return -1;
        }
    }
    const int result = realIoctl()(fd, request, arg);
    const bool modemRequest = request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS
                              || request == TIOCMBIC;
    if (result != -1 || !modemRequest || (errno != ENOTTY && errno != EINVAL))
        return result;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!emulating)
            return result;
    }
    return emulate(fd, request, static_cast<int *>(arg));
}

// The test's side, found with dlsym.

extern "C" __attribute__((visibility("default"))) void pal_modem_lines_emulate(int on)
{
    std::lock_guard<std::mutex> guard(lock);
    emulating = on != 0;
}

// Copies every line change from now on to `fd` as "device DTR 1" lines
// (appended with single writes), or to nowhere (-1).
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_copy_to(int fd) { copyFd.store(fd); }

// Forgets a device's lines and log: the next open starts with both raised.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_forget(const char *device)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = devices.find(device);
    if (it == devices.end())
        return;
    if (it->second.hold != NotHeld)
        --heldDevices;
    if (it->second.failing)
        --failingDevices;
    devices.erase(it);
    drained.notify_all();
}

// The device's lines (TIOCM_DTR, TIOCM_RTS bits); -1 when nothing set them.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_state(const char *device)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = devices.find(device);
    return it == devices.end() ? -1 : it->second.bits;
}

// Copies `text` into `out`, cut to `size` bytes with its terminating NUL;
// returns its full length.
int copyOut(const std::string &text, char *out, int size)
{
    if (size > 0) {
        const size_t n = text.size() < size_t(size - 1) ? text.size() : size_t(size - 1);
        memcpy(out, text.data(), n);
        out[n] = '\0';
    }
    return int(text.size());
}

// The device's log: one line change a line.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_log(const char *device, char *out, int size)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = devices.find(device);
    return copyOut(it == devices.end() ? std::string() : it->second.log, out, size);
}

// The device's log of drains, output flushes and settings, as above.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_events(const char *device, char *out, int size)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = devices.find(device);
    return copyOut(it == devices.end() ? std::string() : it->second.events, out, size);
}

// Holds the device's output up: `hold` is how (1 as a 16550 UART, 2 as a USB
// adapter, 0 lets it go and drops what is queued), `closingWaitMs` how long
// its last close waits for the queue.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_hold_output(const char *device, int hold,
                                                                                  int closingWaitMs)
{
    std::lock_guard<std::mutex> guard(lock);
    Lines &l = devices[device];
    if ((l.hold != NotHeld) != (hold != NotHeld))
        heldDevices += hold != NotHeld ? 1 : -1;
    l.hold = Hold(hold);
    l.closingWaitMs = closingWaitMs;
    if (hold == NotHeld)
        l.queued = 0;
    drained.notify_all();
}

// The bytes a held device's queue holds.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_queued(const char *device)
{
    std::lock_guard<std::mutex> guard(lock);
    auto it = devices.find(device);
    return it == devices.end() ? 0 : it->second.queued;
}

// Reads of the device give EIO (`on`), as those of a vanished device do, or
// work again.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_fail_reads(const char *device, int on)
{
    std::lock_guard<std::mutex> guard(lock);
    Lines &l = devices[device];
    if (l.failing != (on != 0))
        failingDevices += on ? 1 : -1;
    l.failing = on != 0;
}
