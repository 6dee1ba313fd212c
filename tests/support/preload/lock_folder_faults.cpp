// Loaded into a test program (LD_PRELOAD): the lock folder as other file
// systems or a busy machine have it, for the process that switches it on
// (support/lock_folder_faults.h), a test's child:
// - a slow flock: every flock() waits a millisecond first, as a taker
//   pre-empted between its open and its flock would;
// - no files without a name: an open with O_TMPFILE fails with EOPNOTSUPP;
// - no flock: every flock() fails with ENOLCK.
// Off, it passes every call through. Every call here is async-signal-safe
// (the system calls themselves and an atomic), since a stop signal's
// handler may reach them.

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <ctime>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// What fails, as the test's side names it.
enum Fault { SlowFlock = 1, NoTmpfile = 2, NoFlock = 4 };

std::atomic<int> faults{0};

int openFile(const char *path, int flags, va_list args)
{
    const bool hasMode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    const mode_t mode = hasMode ? mode_t(va_arg(args, int)) : 0;
    if ((faults.load() & NoTmpfile) && (flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return int(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

} // namespace

extern "C" {

void pal_lock_folder_faults(int which) { faults.store(which); }

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openFile(path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char *path, int flags, ...) __attribute__((alias("open")));

int flock(int fd, int operation) noexcept
{
    const int now = faults.load();
    if (now & NoFlock) {
        errno = ENOLCK;
        return -1;
    }
    if (now & SlowFlock) {
        const timespec pause{0, 1000000};
        ::nanosleep(&pause, nullptr);
    }
    return int(::syscall(SYS_flock, fd, operation));
}

} // extern "C"
