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

Status applySerialSettings(PortTermios &t, const SerialSettings &s)
{
    const auto refuse = [&s](const QString &why) {
        return Status(StatusCode::InvalidArgument, QStringLiteral("Cannot set up %1: %2").arg(s.device, why));
    };
    if (s.baud <= 0)
        return refuse(QStringLiteral("no speed of %1 baud.").arg(s.baud));
    if (s.stopBits == 3)
        return refuse(QStringLiteral("one and a half stop bits are not available here."));
    PortTermios n;
    // The line discipline is the system's, not ours to change.
    n.line = t.line;
    // Raw bytes both ways: no input or output processing, no echo, no
    // signals. Nothing else found on the port stays on, so that no byte
    // with a framing or parity error is dropped (IGNPAR, INPCK), changed
    // (ISTRIP, IUCLC, ICRNL) or answered (IMAXBEL).
    if (s.softwareFlow)
        n.iflag = IXON | IXOFF;
    // The receiver on, no carrier to wait for. Whether the port hangs up
    // (drops DTR and RTS) at its last close stays as the system or the
    // operator set it (off for a device that resets when DTR drops): the
    // close gives the found settings back anyway, and so a close that
    // cannot (kill -9, a queue left to the kernel) hangs up as an orderly
    // one does. The keying lines set it themselves.
    n.cflag = CREAD | CLOCAL | (t.cflag & HUPCL);
    switch (s.dataBits) {
    case 5: n.cflag |= CS5; break;
    case 6: n.cflag |= CS6; break;
    case 7: n.cflag |= CS7; break;
    default: n.cflag |= CS8; break;
    }
    if (s.stopBits == 2)
        n.cflag |= CSTOPB;
    switch (s.parity) {
    case 'E': n.cflag |= PARENB; break;
    case 'O': n.cflag |= PARENB | PARODD; break;
    case 'M': n.cflag |= PARENB | CMSPAR | PARODD; break;
    case 'S': n.cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    if (s.hardwareFlow)
        n.cflag |= CRTSCTS;
    // Input and output at the rate asked, each named.
    const speed_t constant = standardSpeed(s.baud);
    const unsigned speedBits = constant ? unsigned(constant) : SpeedInBaud;
    n.cflag |= speedBits | (speedBits << InputSpeedShift);
    n.ispeed = unsigned(s.baud);
    n.ospeed = unsigned(s.baud);
    // Reads that never wait; XON and XOFF are the usual characters whatever
    // the port held, every other control character off.
    n.cc[VMIN] = 0;
    n.cc[VTIME] = 0;
    n.cc[VSTART] = 0x11;
    n.cc[VSTOP] = 0x13;
    t = n;
    return {};
}

} // namespace pal
