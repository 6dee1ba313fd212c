#include "platform/devices/own_lock.h"

#include "platform/devices/errno_status.h"
#include "platform/devices/held_ports.h"
#include "platform/devices/lock_owner.h"
#include "platform/stop_signal.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pal {

namespace {

// Random names tried for a temporary before giving up.
constexpr int NameTries = 8;

std::atomic<bool> g_noFlockTold{false};

// Says once that the lock folder's file system cannot flock.
void tellNoFlock(const QByteArray &folder)
{
    if (g_noFlockTold.exchange(true))
        return;
    std::fprintf(stderr,
                 "pallistor: lock files in %s cannot be held with flock (%s): they are held by their name alone, "
                 "and a stale one there is judged by the process it names\n",
                 folder.constData(), qPrintable(errnoText(ENOLCK)));
}

} // namespace

OwnLock::OwnLock(const QString &path, const QString &use) : m_path(path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (m_fd >= 0)
        list(use);
    else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)
        makeNamed(use);
    else
        m_error = errno;
    if (m_fd >= 0)
        fill(folder);
}

OwnLock::~OwnLock()
{
    dropTemp();
    if (m_fd < 0)
        return;
    heldports::remove(m_slot);
    ::close(m_fd);
}

// A name of its own beside the lock, where the folder makes no file without
// one: random, so that no file left there (by a process killed before it
// could remove it, or by another user) stands in its way, and listed for
// the stop signal in the same step on the device, which a drain never cuts
// in two.
void OwnLock::makeNamed(const QString &use)
{
    const stopsignal::DeviceStep step(stopsignal::Step::Record);
    for (int i = 0; i < NameTries; ++i) {
        const QString temp = m_path + QStringLiteral(".%1.%2").arg(::getpid()).arg(
                                          QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
        m_fd = ::open(QFile::encodeName(temp).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (m_fd >= 0) {
            m_tempPath = temp;
            list(use);
            return;
        }
        m_error = errno;
        if (m_error != EEXIST)
            return;
    }
}

void OwnLock::list(const QString &use)
{
    ::fstat(m_fd, &m_st);
    const QByteArray useText = use.toUtf8();
    m_slot = heldports::add(QFile::encodeName(m_path).constData(), m_fd, useText.constData());
    if (!m_tempPath.isEmpty())
        m_tempSlot = heldports::add(QFile::encodeName(m_tempPath).constData(), m_fd, useText.constData());
}

void OwnLock::fill(const QByteArray &folder)
{
    const QByteArray contents = ownLockContents();
    errno = 0;
    if (::write(m_fd, contents.constData(), size_t(contents.size())) != contents.size() || ::fchmod(m_fd, 0644) != 0) {
        m_error = errno == 0 ? EIO : errno;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return;
    if (errno == ENOLCK)
        tellNoFlock(folder);
    else
        m_error = errno;
}

// The temporary goes before its listing, so that a stop signal at any
// moment finds it listed while it is there.
void OwnLock::dropTemp()
{
    if (m_tempPath.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_tempPath).constData());
    heldports::remove(m_tempSlot);
    m_tempSlot = -1;
    m_tempPath.clear();
}

bool OwnLock::putInPlace() const
{
    const QByteArray name = QFile::encodeName(m_path);
    if (!m_tempPath.isEmpty())
        return ::link(QFile::encodeName(m_tempPath).constData(), name.constData()) == 0;
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
    return ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

void OwnLock::handOver(int &fd, int &slot, struct stat &st)
{
    dropTemp();
    fd = std::exchange(m_fd, -1);
    slot = std::exchange(m_slot, -1);
    st = m_st;
}

} // namespace pal
