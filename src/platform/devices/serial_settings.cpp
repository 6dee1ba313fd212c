#include "platform/devices/serial_settings.h"

namespace pal {

speed_t standardSpeed(int baud)
{
    struct Rate {
        int baud;
        speed_t speed;
    };
    static constexpr Rate rates[] = {
        {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},       {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600},   {115200, B115200}, {230400, B230400}, {460800, B460800}, {500000, B500000},
        {576000, B576000}, {921600, B921600}, {1000000, B1000000},
    };
    for (const Rate &r : rates) {
        if (r.baud == baud)
            return r.speed;
    }
    return 0;
}

Status applySerialSettings(termios &t, const SerialSettings &s)
{
    const auto refuse = [&s](const QString &why) {
        return Status(StatusCode::InvalidArgument, QStringLiteral("Cannot set up %1: %2").arg(s.device, why));
    };
    if (s.baud <= 0)
        return refuse(QStringLiteral("no speed of %1 baud.").arg(s.baud));
    if (s.stopBits == 3)
        return refuse(QStringLiteral("one and a half stop bits are not available here."));
    termios n = t;
    ::cfmakeraw(&n);
    n.c_cflag |= CREAD | CLOCAL;
    n.c_cflag &= ~(CSIZE | CSTOPB | PARENB | PARODD | CMSPAR | CRTSCTS);
    n.c_iflag &= ~(IXON | IXOFF | IXANY);
    switch (s.dataBits) {
    case 5: n.c_cflag |= CS5; break;
    case 6: n.c_cflag |= CS6; break;
    case 7: n.c_cflag |= CS7; break;
    default: n.c_cflag |= CS8; break;
    }
    if (s.stopBits == 2)
        n.c_cflag |= CSTOPB;
    switch (s.parity) {
    case 'E': n.c_cflag |= PARENB; break;
    case 'O': n.c_cflag |= PARENB | PARODD; break;
    case 'M': n.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': n.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (s.hardwareFlow)
        n.c_cflag |= CRTSCTS;
    if (s.softwareFlow)
        n.c_iflag |= IXON | IXOFF;
    n.c_cc[VMIN] = 0;
    n.c_cc[VTIME] = 0;
    // A rate without a constant is set afterwards; until then the port
    // runs at a standard one.
    const speed_t speed = standardSpeed(s.baud);
    ::cfsetispeed(&n, speed ? speed : B38400);
    ::cfsetospeed(&n, speed ? speed : B38400);
    t = n;
    return {};
}

} // namespace pal
