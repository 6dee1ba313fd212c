// Loaded into a test program (LD_PRELOAD): gives a pseudo-terminal the modem
// lines it lacks, so that a test sees what the real serial port class does
// with DTR and RTS. It does nothing until the test switches it on
// (support/modem_lines.h); then TIOCMGET, TIOCMSET, TIOCMBIS and TIOCMBIC on
// a device that refuses them work on lines kept per device, and every line
// the program sets is logged as "DTR 1" or "RTS 0". A device with modem
// lines of its own is left alone.
//
// While it emulates, it also keeps a log of what is done to each device's
// output and settings ("drain", "flush output", "settings"), and can hold a
// device's output up as a port whose handshake is off would: a drain then
// waits until the output is flushed.

#include <dlfcn.h>
#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Lines {
    int bits = TIOCM_DTR | TIOCM_RTS; // a serial port raises both when it opens
    std::string log;
    std::string events;     // drains, flushes and settings, one a line
    bool outputHeld = false; // a drain waits for a flush
};

std::mutex lock;
std::condition_variable flushed;
bool emulating = false;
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

void record(Lines &l, int mask, bool on)
{
    for (int bit : {TIOCM_DTR, TIOCM_RTS}) {
        if (!(mask & bit))
            continue;
        l.log += bit == TIOCM_DTR ? "DTR " : "RTS ";
        l.log += on ? "1\n" : "0\n";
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
        record(l, TIOCM_DTR | TIOCM_RTS, false);
        record(l, *arg & (TIOCM_DTR | TIOCM_RTS), true);
        break;
    case TIOCMBIS:
        record(l, *arg, true);
        break;
    case TIOCMBIC:
        record(l, *arg, false);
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

} // namespace

extern "C" int tcdrain(int fd)
{
    static const auto real = realFunction<int (*)(int)>("tcdrain");
    if (logEvent(fd, "drain")) {
        const std::string device = deviceOf(fd);
        std::unique_lock<std::mutex> guard(lock);
        flushed.wait(guard, [&device] { return !devices[device].outputHeld; });
    }
    return real(fd);
}

extern "C" int tcflush(int fd, int queue) __THROW
{
    static const auto real = realFunction<int (*)(int, int)>("tcflush");
    if ((queue == TCOFLUSH || queue == TCIOFLUSH) && logEvent(fd, "flush output")) {
        std::lock_guard<std::mutex> guard(lock);
        devices[deviceOf(fd)].outputHeld = false;
        flushed.notify_all();
    }
    return real(fd, queue);
}

extern "C" int tcsetattr(int fd, int when, const struct termios *t) __THROW
{
    static const auto real = realFunction<int (*)(int, int, const struct termios *)>("tcsetattr");
    logEvent(fd, "settings");
    return real(fd, when, t);
}

namespace {
} // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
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

// Forgets a device's lines and log: the next open starts with both raised.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_forget(const char *device)
{
    std::lock_guard<std::mutex> guard(lock);
    devices.erase(device);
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

// Holds the device's output up (a drain waits) until its output is flushed.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_hold_output(const char *device)
{
    std::lock_guard<std::mutex> guard(lock);
    devices[device].outputHeld = true;
}
