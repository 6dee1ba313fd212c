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
//
// The program's stop-signal handler puts key lines up, gives ports back and
// wakes the window thread from whichever thread the signal finds, one that
// may be inside this library or inside malloc just then. So all that such a
// handler can call (every ioctl, and a write, read, close, drain, flush or
// setting of a device whose output is not held) takes no lock, allocates
// nothing and calls only async-signal-safe functions: devices are a fixed
// table of slots keyed by their device number and claimed with atomics, and
// their logs are fixed buffers appended through atomic offsets. Only held
// output, which no handler meets, waits under a mutex.

#include "../kernel_termios.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <sched.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// How a device holds its output up (the test's side names them too).
enum Hold { NotHeld = 0, HeldByUart = 1, HeldByUsbAdapter = 2 };

// What a held device's driver takes before it refuses a write.
constexpr int QueueRoom = 1024;

// The devices this process can tell apart, and the room for each one's
// path and logs: far more than a test uses.
constexpr int DeviceRoom = 256;
constexpr size_t PathRoom = 256;
constexpr size_t LineLogRoom = 64 * 1024;
constexpr size_t EventLogRoom = 8 * 1024;

static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);
static_assert(std::atomic<size_t>::is_always_lock_free);
static_assert(std::atomic<dev_t>::is_always_lock_free);

// The C library's functions behind those this library puts in their place,
// found once as it is loaded: dlsym is no call for a signal handler. A call
// that comes before that goes to the kernel as the C library's would.
struct RealFunctions {
    int (*ioctl)(int, unsigned long, ...) = nullptr;
    ssize_t (*write)(int, const void *, size_t) = nullptr;
    ssize_t (*read)(int, void *, size_t) = nullptr;
    int (*close)(int) = nullptr;
    int (*tcdrain)(int) = nullptr;
    int (*tcflush)(int, int) = nullptr;
    int (*tcsetattr)(int, int, const struct termios *) = nullptr;
} real;

template <class Fn>
void findReal(Fn &fn, const char *name)
{
    fn = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

__attribute__((constructor)) void findRealFunctions()
{
    findReal(real.ioctl, "ioctl");
    findReal(real.write, "write");
    findReal(real.read, "read");
    findReal(real.close, "close");
    findReal(real.tcdrain, "tcdrain");
    findReal(real.tcflush, "tcflush");
    findReal(real.tcsetattr, "tcsetattr");
}

int realIoctl(int fd, unsigned long request, void *arg)
{
    return real.ioctl ? real.ioctl(fd, request, arg) : int(syscall(SYS_ioctl, fd, request, arg));
}

ssize_t realWrite(int fd, const void *data, size_t size)
{
    return real.write ? real.write(fd, data, size) : syscall(SYS_write, fd, data, size);
}

ssize_t realRead(int fd, void *data, size_t size)
{
    return real.read ? real.read(fd, data, size) : syscall(SYS_read, fd, data, size);
}

int realClose(int fd) { return real.close ? real.close(fd) : int(syscall(SYS_close, fd)); }

int realTcdrain(int fd) { return real.tcdrain ? real.tcdrain(fd) : int(syscall(SYS_ioctl, fd, TCSBRK, 1)); }

int realTcflush(int fd, int queue)
{
    return real.tcflush ? real.tcflush(fd, queue) : int(syscall(SYS_ioctl, fd, TCFLSH, queue));
}

// The kernel's settings are the first part of the C library's, and its
// TCSETS, TCSETSW and TCSETSF follow TCSANOW, TCSADRAIN and TCSAFLUSH.
int realTcsetattr(int fd, int when, const struct termios *t)
{
    if (real.tcsetattr)
        return real.tcsetattr(fd, when, t);
    if (when != TCSANOW && when != TCSADRAIN && when != TCSAFLUSH) {
        errno = EINVAL;
        return -1;
    }
    return int(syscall(SYS_ioctl, fd, TCSETS + when, t));
}

// Says on stderr what the emulation cannot do (one write).
void complain(const char *what)
{
    char text[128] = "modem_lines: ";
    size_t n = strlen(text);
    const size_t length = strnlen(what, sizeof text - n - 1);
    memcpy(text + n, what, length);
    n += length;
    text[n++] = '\n';
    syscall(SYS_write, 2, text, n);
}

// Copies `text` into `out`, cut to `size` bytes with its terminating NUL;
// returns its full length.
int copyOut(const char *text, size_t length, char *out, int size)
{
    if (size > 0) {
        const size_t n = length < size_t(size - 1) ? length : size_t(size - 1);
        memcpy(out, text, n);
        out[n] = '\0';
    }
    return int(length);
}

// Text appended by any thread or signal handler without a lock: a writer
// takes its room by moving the end on atomically, copies its text in and
// then counts it as written. A reader waits until all the room taken has
// been written; no handler reads. What does not fit is left out.
template <size_t Room>
class Journal {
public:
    void append(const char *text, size_t length)
    {
        size_t at = m_taken.load();
        do {
            if (at + length > Room) {
                if (!m_full.exchange(true))
                    complain("a device's log is full: later entries are left out");
                return;
            }
        } while (!m_taken.compare_exchange_weak(at, at + length));
        memcpy(m_text + at, text, length);
        m_written.fetch_add(length);
    }

    int copyTo(char *out, int size) const
    {
        for (;;) {
            const size_t taken = m_taken.load();
            if (m_written.load() == taken && m_taken.load() == taken)
                return copyOut(m_text, taken, out, size);
            sched_yield();
        }
    }

    // Only while nothing appends.
    void clear()
    {
        m_taken.store(0);
        m_written.store(0);
        m_full.store(false);
    }

private:
    std::atomic<size_t> m_taken{0};
    std::atomic<size_t> m_written{0};
    std::atomic<bool> m_full{false};
    char m_text[Room];
};

// Set in a device's line bits while it has a record.
constexpr int Known = 1 << 30;

// One device: its emulated lines, its logs and how its output is held. A
// slot is the device's for good once its number is in; its path follows,
// as the first that met it saw it.
struct Device {
    std::atomic<dev_t> number{0}; // st_rdev; 0: a free slot
    std::atomic<size_t> pathLength{0}; // 0 until `path` holds it
    char path[PathRoom];
    std::atomic<int> bits{0}; // Known and the raised lines; 0: no record
    Journal<LineLogRoom> lines;
    Journal<EventLogRoom> events; // drains, flushes, settings and closing waits, one a line
    std::atomic<int> hold{NotHeld};
    std::atomic<bool> failing{false}; // reads give EIO
    int queued = 0;                   // bytes written while held, under heldLock
    int closingWaitMs = 0;            // under heldLock

    // Makes the record a port has once it opens: both lines raised.
    void ensureRecord()
    {
        int none = 0;
        bits.compare_exchange_strong(none, Known | TIOCM_DTR | TIOCM_RTS);
    }
    void setPath(const char *text, size_t length)
    {
        if (length == 0 || length >= PathRoom)
            return;
        memcpy(path, text, length);
        pathLength.store(length);
    }
};

// Slots are claimed in order, so the claimed ones come first.
Device devices[DeviceRoom];

std::atomic<bool> emulating{false};
// Where every line change is copied as "device DTR 1" (-1: nowhere), so
// that a test reads the changes of a child process that has ended.
std::atomic<int> copyFd{-1};
// Nothing is looked up while no device is held, or failing.
std::atomic<int> heldDevices{0};
std::atomic<int> failingDevices{0};

// The queues of held devices, and their waits.
std::mutex heldLock;
std::condition_variable drained;

// The character device open on `fd`: its number, 0 for anything else.
// errno is left as it was.
dev_t deviceNumber(int fd)
{
    const int savedErrno = errno;
    struct stat st;
    const bool device = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    errno = savedErrno;
    return device ? st.st_rdev : 0;
}

// `n` in decimal at `out`; returns the digits' count.
size_t formatNumber(unsigned n, char *out)
{
    char digits[16];
    size_t count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (size_t i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return count;
}

// The path `fd` was opened at, in `out` (not terminated); its length, 0
// when it has none that fits in PathRoom. errno is left as it was.
size_t pathOf(int fd, char *out)
{
    if (fd < 0)
        return 0;
    char link[32] = "/proc/self/fd/";
    const size_t prefix = strlen(link);
    link[prefix + formatNumber(unsigned(fd), link + prefix)] = '\0';
    const int savedErrno = errno;
    const ssize_t n = readlink(link, out, PathRoom);
    errno = savedErrno;
    return n > 0 && size_t(n) < PathRoom ? size_t(n) : 0;
}

// The slot of device `number`, claimed now when it has none (`claimed`
// tells); null when the table is full.
Device *claim(dev_t number, bool &claimed)
{
    claimed = false;
    for (Device &d : devices) {
        dev_t seen = d.number.load();
        if (seen == 0 && d.number.compare_exchange_strong(seen, number)) {
            claimed = true;
            return &d;
        }
        if (seen == number)
            return &d;
    }
    complain("the table of devices is full: lines are no longer emulated");
    return nullptr;
}

// The slot of device `number`; null when it has none.
Device *find(dev_t number)
{
    if (number == 0)
        return nullptr;
    for (Device &d : devices) {
        const dev_t seen = d.number.load();
        if (seen == number)
            return &d;
        if (seen == 0)
            break;
    }
    return nullptr;
}

// The slot of the device open on `fd`, claimed when it has none; null for
// anything but a device.
Device *deviceOf(int fd)
{
    const dev_t number = deviceNumber(fd);
    bool claimed = false;
    Device *d = number != 0 ? claim(number, claimed) : nullptr;
    if (claimed) {
        char path[PathRoom];
        d->setPath(path, pathOf(fd, path));
    }
    return d;
}

// The device open on `fd` while its output is held; null for any other
// descriptor.
Device *heldDeviceOf(int fd)
{
    if (heldDevices.load() == 0)
        return nullptr;
    Device *d = find(deviceNumber(fd));
    return d && d->hold.load() != NotHeld ? d : nullptr;
}

// Whether `fd` is open on a device whose reads fail.
bool readsFail(int fd)
{
    if (failingDevices.load() == 0)
        return false;
    const Device *d = find(deviceNumber(fd));
    return d && d->failing.load();
}

// Appends `text` and a line's end to `log` in one piece.
template <class Log>
void logLine(Log &log, const char *text)
{
    char line[64];
    const size_t n = strnlen(text, sizeof line - 1);
    memcpy(line, text, n);
    line[n] = '\n';
    log.append(line, n + 1);
}

void copyChange(const Device &d, int fd, const char *line, size_t length)
{
    const int to = copyFd.load();
    if (to < 0)
        return;
    char text[PathRoom + 16];
    size_t n = d.pathLength.load();
    if (n > 0)
        memcpy(text, d.path, n);
    else
        n = pathOf(fd, text); // its first user is still writing it in
    if (n == 0)
        return;
    text[n++] = ' ';
    memcpy(text + n, line, length);
    syscall(SYS_write, to, text, n + length);
}

void record(Device &d, int fd, int mask, bool on)
{
    for (int bit : {TIOCM_DTR, TIOCM_RTS}) {
        if (!(mask & bit))
            continue;
        const char *line = bit == TIOCM_DTR ? (on ? "DTR 1\n" : "DTR 0\n") : (on ? "RTS 1\n" : "RTS 0\n");
        const size_t length = strlen(line);
        d.lines.append(line, length);
        copyChange(d, fd, line, length);
        if (on)
            d.bits.fetch_or(bit);
        else
            d.bits.fetch_and(~bit);
    }
}

int emulate(int fd, unsigned long request, int *arg)
{
    Device *d = arg ? deviceOf(fd) : nullptr;
    if (!d) {
        errno = ENOTTY;
        return -1;
    }
    d->ensureRecord();
    switch (request) {
    case TIOCMGET:
        *arg = d->bits.load() & ~Known;
        break;
    case TIOCMSET:
        record(*d, fd, TIOCM_DTR | TIOCM_RTS, false);
        record(*d, fd, *arg & (TIOCM_DTR | TIOCM_RTS), true);
        break;
    case TIOCMBIS:
        record(*d, fd, *arg, true);
        break;
    case TIOCMBIC:
        record(*d, fd, *arg, false);
        break;
    }
    return 0;
}

bool isModemRequest(unsigned long request)
{
    return request == TIOCMGET || request == TIOCMSET || request == TIOCMBIS || request == TIOCMBIC;
}

// Logs an event on the device of `fd`; false when not emulating or `fd` is
// no device.
bool logEvent(int fd, const char *what)
{
    if (!emulating.load())
        return false;
    Device *d = deviceOf(fd);
    if (!d)
        return false;
    d->ensureRecord();
    logLine(d->events, what);
    return true;
}

// Whether the held device's queue is empty, or it is no longer held
// (under heldLock).
bool queueLeft(const Device &d) { return d.hold.load() == NotHeld || d.queued == 0; }

// Answers TIOCOUTQ or TIOCSERGETLSR for a held device into `result`; false
// when it is no longer held.
bool answerForQueue(Device &d, unsigned long request, void *arg, int &result)
{
    std::lock_guard<std::mutex> guard(heldLock);
    if (d.hold.load() == NotHeld)
        return false;
    result = 0;
    if (request == TIOCOUTQ)
        *static_cast<int *>(arg) = d.queued;
    else if (d.hold.load() == HeldByUart)
        *static_cast<unsigned *>(arg) = d.queued == 0 ? TIOCSER_TEMT : 0;
    else {
        errno = ENOTTY; // an adapter has no line status register
        result = -1;
    }
    return true;
}

// Whether a descriptor other than `fd` is open on device `number` in this
// process.
bool otherDescriptorOn(dev_t number, int fd)
{
    DIR *dir = opendir("/proc/self/fd");
    if (!dir)
        return false;
    bool found = false;
    while (dirent *entry = readdir(dir)) {
        const int other = atoi(entry->d_name);
        if (entry->d_name[0] != '.' && other != fd && deviceNumber(other) == number) {
            found = true;
            break;
        }
    }
    closedir(dir);
    return found;
}

// Whether `request` gives a terminal its settings (what tcsetattr does, or
// the same with both speeds in baud).
bool setsSettings(unsigned long request)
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

// The device at `path` on the test's side: by its number while the path
// is there, else as the path it was seen at.
Device *findAt(const char *path)
{
    struct stat st;
    if (stat(path, &st) == 0 && S_ISCHR(st.st_mode))
        return find(st.st_rdev);
    const size_t length = strlen(path);
    for (Device &d : devices) {
        if (d.number.load() == 0)
            break;
        if (d.pathLength.load() == length && memcmp(d.path, path, length) == 0)
            return &d;
    }
    return nullptr;
}

// The device at `path`, its slot claimed when it has none; null when
// there is no device there.
Device *claimAt(const char *path)
{
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISCHR(st.st_mode))
        return nullptr;
    bool claimed = false;
    Device *d = claim(st.st_rdev, claimed);
    if (claimed)
        d->setPath(path, strlen(path));
    return d;
}

} // namespace

extern "C" int tcdrain(int fd)
{
    if (logEvent(fd, "drain")) {
        if (Device *d = heldDeviceOf(fd)) {
            std::unique_lock<std::mutex> guard(heldLock);
            drained.wait(guard, [d] { return queueLeft(*d); });
        }
    }
    return realTcdrain(fd);
}

extern "C" int tcflush(int fd, int queue) __THROW
{
    if ((queue == TCOFLUSH || queue == TCIOFLUSH) && logEvent(fd, "flush output")) {
        if (Device *d = heldDeviceOf(fd); d && d->hold.load() == HeldByUart) {
            std::lock_guard<std::mutex> guard(heldLock);
            d->queued = 0;
            drained.notify_all();
        }
    }
    return realTcflush(fd, queue);
}

extern "C" int tcsetattr(int fd, int when, const struct termios *t) __THROW
{
    logEvent(fd, "settings");
    return realTcsetattr(fd, when, t);
}

extern "C" ssize_t write(int fd, const void *data, size_t size)
{
    Device *d = heldDeviceOf(fd);
    if (!d)
        return realWrite(fd, data, size);
    std::lock_guard<std::mutex> guard(heldLock);
    if (d->hold.load() == NotHeld)
        return realWrite(fd, data, size);
    const size_t room = size_t(QueueRoom - d->queued);
    if (room == 0 && size > 0) {
        errno = EAGAIN;
        return -1;
    }
    const size_t taken = size < room ? size : room;
    d->queued += int(taken);
    return ssize_t(taken);
}

extern "C" ssize_t read(int fd, void *data, size_t size)
{
    if (readsFail(fd)) {
        errno = EIO;
        return -1;
    }
    return realRead(fd, data, size);
}

// The last close of a held device with output queued waits, as the kernel's
// does, until the queue has left or the closing wait is over; then the
// queue is dropped.
extern "C" int close(int fd)
{
    Device *d = heldDeviceOf(fd);
    if (!d)
        return realClose(fd);
    int waitMs = -1;
    {
        std::lock_guard<std::mutex> guard(heldLock);
        if (d->hold.load() != NotHeld && d->queued > 0)
            waitMs = d->closingWaitMs;
    }
    if (waitMs >= 0 && !otherDescriptorOn(d->number.load(), fd)) {
        const bool windowThread = syscall(SYS_gettid) == getpid();
        logLine(d->events, windowThread ? "closing wait on the window thread" : "closing wait on a worker");
        std::unique_lock<std::mutex> guard(heldLock);
        drained.wait_for(guard, std::chrono::milliseconds(waitMs), [d] { return queueLeft(*d); });
        d->queued = 0;
    }
    return realClose(fd);
}

extern "C" int ioctl(int fd, unsigned long request, ...) __THROW
{
    va_list ap;
    va_start(ap, request);
    void *arg = va_arg(ap, void *);
    va_end(ap);
    if (setsSettings(request))
        logEvent(fd, "settings");
    if ((request == TIOCOUTQ || request == TIOCSERGETLSR) && arg) {
        int result = 0;
        if (Device *d = heldDeviceOf(fd); d && answerForQueue(*d, request, arg, result))
            return result;
    }
    const int savedErrno = errno;
    const int result = realIoctl(fd, request, arg);
    if (result != -1 || !isModemRequest(request) || (errno != ENOTTY && errno != EINVAL) || !emulating.load())
        return result;
    if (emulate(fd, request, static_cast<int *>(arg)) != 0)
        return -1;
    errno = savedErrno;
    return 0;
}

// The test's side, found with dlsym. A device is named by its path.

extern "C" __attribute__((visibility("default"))) void pal_modem_lines_emulate(int on) { emulating.store(on != 0); }

// Copies every line change from now on to `fd` as "device DTR 1" lines
// (appended with single writes), or to nowhere (-1).
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_copy_to(int fd) { copyFd.store(fd); }

// Forgets a device's lines and logs: the next open starts with both raised.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_forget(const char *device)
{
    Device *d = findAt(device);
    if (!d)
        return;
    std::lock_guard<std::mutex> guard(heldLock);
    if (d->hold.exchange(NotHeld) != NotHeld)
        --heldDevices;
    if (d->failing.exchange(false))
        --failingDevices;
    d->queued = 0;
    d->closingWaitMs = 0;
    d->bits.store(0);
    d->lines.clear();
    d->events.clear();
    drained.notify_all();
}

// The device's lines (TIOCM_DTR, TIOCM_RTS bits); -1 when nothing set them.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_state(const char *device)
{
    const Device *d = findAt(device);
    const int bits = d ? d->bits.load() : 0;
    return bits != 0 ? bits & ~Known : -1;
}

// The device's log: one line change a line.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_log(const char *device, char *out, int size)
{
    const Device *d = findAt(device);
    return d ? d->lines.copyTo(out, size) : copyOut("", 0, out, size);
}

// The device's log of drains, output flushes and settings, as above.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_events(const char *device, char *out, int size)
{
    const Device *d = findAt(device);
    return d ? d->events.copyTo(out, size) : copyOut("", 0, out, size);
}

// Holds the device's output up: `hold` is how (1 as a 16550 UART, 2 as a USB
// adapter, 0 lets it go and drops what is queued), `closingWaitMs` how long
// its last close waits for the queue.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_hold_output(const char *device, int hold,
                                                                                  int closingWaitMs)
{
    Device *d = claimAt(device);
    if (!d)
        return;
    std::lock_guard<std::mutex> guard(heldLock);
    d->ensureRecord();
    if ((d->hold.exchange(hold) != NotHeld) != (hold != NotHeld))
        heldDevices += hold != NotHeld ? 1 : -1;
    d->closingWaitMs = closingWaitMs;
    if (hold == NotHeld)
        d->queued = 0;
    drained.notify_all();
}

// The bytes a held device's queue holds.
extern "C" __attribute__((visibility("default"))) int pal_modem_lines_queued(const char *device)
{
    const Device *d = findAt(device);
    std::lock_guard<std::mutex> guard(heldLock);
    return d ? d->queued : 0;
}

// Reads of the device give EIO (`on`), as those of a vanished device do, or
// work again.
extern "C" __attribute__((visibility("default"))) void pal_modem_lines_fail_reads(const char *device, int on)
{
    Device *d = claimAt(device);
    if (!d)
        return;
    std::lock_guard<std::mutex> guard(heldLock);
    d->ensureRecord();
    if (d->failing.exchange(on != 0) != (on != 0))
        failingDevices += on ? 1 : -1;
}
