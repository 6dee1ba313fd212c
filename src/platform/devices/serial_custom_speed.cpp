// The kernel's own terminal structures, which <termios.h> would clash with:
// this file sets a rate that has no speed constant.
#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace pal {

bool setCustomSpeed(int fd, int baud)
{
    struct termios2 t {};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = unsigned(baud);
    t.c_ospeed = unsigned(baud);
    return ::ioctl(fd, TCSETS2, &t) == 0;
}

} // namespace pal
