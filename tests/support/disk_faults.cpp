/*
 * Puts fault-injecting versions of write, fsync, ftruncate and rename in place of the program's
 * file-call table, and offers a real small tmpfs for tests that need a truly full disk. The fault
 * settings live in one file-scope Plan, and the calls they replace in `saved`; every DiskFaults
 * shares both, so constructing one resets what an earlier one set. The constructor saves the
 * current table before installing the faulty one, and the destructor puts it back. SmallDisk
 * mounts its tmpfs over its temporary folder and records in `m_why` the step that failed.
 */
#include "support/disk_faults.h"

#include "platform/file_calls.h"

#include <QFile>

#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace pal::test {

namespace {
// Settings read by the replacement calls on every use; an error field left at 0 lets that call
// through to the saved one.
struct Plan {
    qint64 budget = -1; // bytes left before the disk is full; -1 is no limit
    int writeErr = ENOSPC;
    int flushErr = 0;
    int truncateErr = 0;
    int renameErr = 0;
    qint64 written = 0;
};
Plan plan;
FileCalls saved;

// With budget 10, a 25-byte write is cut to 10 bytes and leaves a budget of 0, so the next write
// fails with writeErr; with budget -1 the size passes through unchanged.
ssize_t faultyWrite(int fd, const void *data, size_t size)
{
    size_t n = size;
    if (plan.budget >= 0) {
        if (plan.budget == 0) {
            errno = plan.writeErr;
            return -1;
        }
        n = size_t(qMin<qint64>(qint64(size), plan.budget));
    }
    // The real call may take fewer than n bytes, so only what it reports is counted and taken from
    // the budget.
    const ssize_t w = saved.write(fd, data, n);
    if (w > 0) {
        plan.written += w;
        if (plan.budget >= 0)
            plan.budget -= w;
    }
    return w;
}

// Once an error is set, every later call fails with it, setting errno as a real failing call
// would.
int faultyFsync(int fd)
{
    if (plan.flushErr) {
        errno = plan.flushErr;
        return -1;
    }
    return saved.fsync(fd);
}

int faultyTruncate(int fd, off_t length)
{
    if (plan.truncateErr) {
        errno = plan.truncateErr;
        return -1;
    }
    return saved.ftruncate(fd, length);
}

int faultyRename(const char *from, const char *to)
{
    if (plan.renameErr) {
        errno = plan.renameErr;
        return -1;
    }
    return saved.rename(from, to);
}
} // namespace

DiskFaults::DiskFaults()
{
    // The plan is reset before the hooks go in, and the table is saved before it is overwritten;
    // in the other order the destructor would reinstall the faulty calls.
    plan = Plan();
    saved = fileCalls();
    fileCalls() = FileCalls{faultyWrite, faultyFsync, faultyTruncate, faultyRename};
}

DiskFaults::~DiskFaults() { fileCalls() = saved; }

// fullAfter(0) makes the very first write fail.
void DiskFaults::fullAfter(qint64 bytes, int err)
{
    plan.budget = bytes;
    plan.writeErr = err;
}

void DiskFaults::failFlush(int err) { plan.flushErr = err; }
void DiskFaults::failTruncate(int err) { plan.truncateErr = err; }
void DiskFaults::failRename(int err) { plan.renameErr = err; }
qint64 DiskFaults::written() const { return plan.written; }

SmallDisk::SmallDisk(qint64 bytes)
{
    if (!m_dir.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return;
    }
    // A mount namespace of this process alone, so the mount is seen by no one
    // else and goes away with the process whatever happens.
    if (::unshare(CLONE_NEWNS) != 0
        || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        // errno belongs to whichever of unshare or the private remount failed.
        m_why = QStringLiteral("no private mount namespace: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    // The tmpfs size option is given in bytes, so 65536 becomes "size=65536".
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_why = QStringLiteral("tmpfs cannot be mounted: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

SmallDisk::~SmallDisk()
{
    // A lazy detach lets the unmount go ahead even while files on the tmpfs are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

// If the filler file cannot be opened, nothing is written and the disk is not filled.
void SmallDisk::fill()
{
    const QByteArray name = QFile::encodeName(m_dir.path() + QStringLiteral("/filler"));
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    // Whole blocks go out until a write returns 0 or fails with anything but EINTR, which is
    // retried.
    for (int n = 1; n > 0;) {
        n = int(::write(fd, block.constData(), size_t(block.size())));
        if (n < 0 && errno == EINTR)
            n = 1;
    }
    for (int n = 1; n > 0;) // the last part of a page
        n = int(::write(fd, block.constData(), 1));
    ::close(fd);
}

} // namespace pal::test
