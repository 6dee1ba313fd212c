#include "platform/devices/own_lock.h"

#include "platform/devices/held_ports.h"
#include "platform/devices/lock_owner.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace pal {

OwnLock::OwnLock(const QString &path, const QString &use) : m_path(path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).path());
    m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_tempPath = path + QStringLiteral(".%1").arg(::getpid());
        m_fd = ::open(QFile::encodeName(m_tempPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);
    }
    if (m_fd < 0) {
        m_error = errno;
        m_tempPath.clear();
        return;
    }
    list(use);
    fill();
}

OwnLock::~OwnLock()
{
    dropTemp();
    if (m_fd < 0)
        return;
    heldports::remove(m_slot);
    ::close(m_fd);
}

void OwnLock::list(const QString &use)
{
    ::fstat(m_fd, &m_st);
    m_slot = heldports::add(QFile::encodeName(m_path).constData(), m_st.st_dev, m_st.st_ino, use.toUtf8().constData());
}

void OwnLock::fill()
{
    const QByteArray contents = ownLockContents();
    errno = 0;
    if (::write(m_fd, contents.constData(), size_t(contents.size())) != contents.size() || ::fchmod(m_fd, 0644) != 0) {
        m_error = errno == 0 ? EIO : errno;
        return;
    }
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        m_error = errno;
}

void OwnLock::dropTemp()
{
    if (m_tempPath.isEmpty())
        return;
    ::unlink(QFile::encodeName(m_tempPath).constData());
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
