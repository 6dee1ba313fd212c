#pragma once
// A port's settings as the kernel keeps them, both speeds in baud included
// (TCGETS2, TCSETS2), for tests that include <termios.h>: the kernel's
// header for the structure clashes with it, and the C library does not
// declare the structure. The tests read and set ports through these, not
// through the program's own reading, so that a fault in that does not hide
// itself. On a pseudo-terminal the master reads and sets the settings of
// its port, even while the port is exclusive.

#include <cstdio>
#include <string>

#include <sys/ioctl.h>
#include <termios.h>

// The kernel's termios2, which TCGETS2 and TCSETS2 name.
struct termios2 {
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

namespace pal::test {

// The speed bits that say the rate is given in baud, and where the input
// speed's bits lie.
constexpr tcflag_t KernelBother = 0010000;
constexpr int KernelIbShift = 16;

inline bool kernelTermios(int fd, termios2 &t) { return ::ioctl(fd, TCGETS2, &t) == 0; }
inline bool setKernelTermios(int fd, const termios2 &t) { return ::ioctl(fd, TCSETS2, &t) == 0; }

// The settings as text, every field, for comparing two of them.
inline std::string termiosText(const termios2 &t)
{
    char text[256];
    int n = std::snprintf(text, sizeof text, "iflag %o oflag %o cflag %o lflag %o line %u speeds %u/%u cc", t.c_iflag,
                          t.c_oflag, t.c_cflag, t.c_lflag, unsigned(t.c_line), t.c_ispeed, t.c_ospeed);
    for (const cc_t c : t.c_cc)
        n += std::snprintf(text + n, sizeof text - size_t(n), " %u", unsigned(c));
    return text;
}

} // namespace pal::test
