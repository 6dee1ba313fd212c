#pragma once
// The device side of a test peer: a pseudo-terminal whose master end the
// test reads and writes, with its port side raw as a serial line is.

#include "platform/devices/port_lock.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace pal::test {

// A pseudo-terminal's master, opened with `flags`, granted and unlocked; -1
// when none can be had. Its port has no lock file: the lock folder is the
// whole machine's, and a pseudo-terminal's number comes back to the next
// program that asks once its last user has closed it, while a lock file of
// that number may still be there (a stale one, or one that another test
// beside this one takes or gives back just then). Such a number is held
// aside until another has been had.
inline int openPtyMaster(int flags)
{
    std::vector<int> aside;
    int fd = -1;
    for (int tries = 0; tries < 16 && fd < 0; ++tries) {
        const int candidate = ::posix_openpt(flags);
        if (candidate < 0)
            break;
        if (::grantpt(candidate) != 0 || ::unlockpt(candidate) != 0) {
            ::close(candidate);
            break;
        }
        if (QFile::exists(serialLockFilePath(QString::fromLocal8Bit(::ptsname(candidate)))))
            aside.push_back(candidate);
        else
            fd = candidate;
    }
    for (int other : aside)
        ::close(other);
    return fd;
}

// The master's descriptor (non-blocking), with the port's path in `port`;
// -1 when no pseudo-terminal can be had.
inline int openRawPty(QString &port)
{
    const int fd = openPtyMaster(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return -1;
    port = QString::fromLocal8Bit(::ptsname(fd));
    const int slave = ::open(::ptsname(fd), O_RDWR | O_NOCTTY);
    if (slave >= 0) {
        termios t{};
        if (::tcgetattr(slave, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(slave, TCSANOW, &t);
        }
        ::close(slave);
    }
    return fd;
}

// A raw pseudo-terminal held for one test: its port's path in `device`,
// its master closed at the end.
struct RawPty {
    QString device;
    int master = openRawPty(device);

    RawPty() = default;
    RawPty(const RawPty &) = delete;
    RawPty &operator=(const RawPty &) = delete;
    ~RawPty()
    {
        if (master >= 0)
            ::close(master);
    }
    bool ok() const { return master >= 0; }
};

} // namespace pal::test
