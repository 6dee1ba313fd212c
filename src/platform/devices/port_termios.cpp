/*
 * Copies a port's settings between PortTermios and the kernel's termios2 field by field, through
 * the TCGETS2 and TCSETS2 ioctls, so that both speeds in baud go with the flags in one call.
 */
#include "platform/devices/port_termios.h"

// The kernel's own terminal structures, which <termios.h> would clash with.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstddef>
#include <type_traits>

namespace pal {

// These checks tie the header's constants and field types to the kernel's, so a mismatch stops the
// build instead of putting settings in the wrong places.
static_assert(PortControlChars == NCCS, "the kernel keeps another number of control characters");
static_assert(SpeedInBaud == BOTHER && InputSpeedShift == IBSHIFT, "the kernel names a rate in baud otherwise");
static_assert(std::is_same_v<tcflag_t, unsigned> && std::is_same_v<speed_t, unsigned>
                  && std::is_same_v<cc_t, unsigned char>,
              "the kernel's settings have other types");

bool readPortTermios(int fd, PortTermios &t)
{
    termios2 k{};
    if (::ioctl(fd, TCGETS2, &k) != 0)
        return false;
    t.iflag = k.c_iflag;
    t.oflag = k.c_oflag;
    t.cflag = k.c_cflag;
    t.lflag = k.c_lflag;
    t.line = k.c_line;
    // The loop bound is t.cc's size, which the first check makes equal to the kernel's NCCS.
    for (std::size_t i = 0; i < t.cc.size(); ++i)
        t.cc[i] = k.c_cc[i];
    t.ispeed = k.c_ispeed;
    t.ospeed = k.c_ospeed;
    return true;
}

bool writePortTermios(int fd, const PortTermios &t)
{
    termios2 k{};
    k.c_iflag = t.iflag;
    k.c_oflag = t.oflag;
    k.c_cflag = t.cflag;
    k.c_lflag = t.lflag;
    k.c_line = t.line;
    for (std::size_t i = 0; i < t.cc.size(); ++i)
        k.c_cc[i] = t.cc[i];
    k.c_ispeed = t.ispeed;
    k.c_ospeed = t.ospeed;
    return ::ioctl(fd, TCSETS2, &k) == 0;
}

} // namespace pal
