#pragma once
// The device side of a test peer: a pseudo-terminal whose master end the
// test reads and writes, with its port side raw as a serial line is.

#include <QString>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace pal::test {

// The master's descriptor (non-blocking), with the port's path in `port`;
// -1 when no pseudo-terminal can be had.
inline int openRawPty(QString &port)
{
    const int fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 || ::grantpt(fd) != 0 || ::unlockpt(fd) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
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
