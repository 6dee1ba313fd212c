#pragma once
// A port's settings whole, as the kernel keeps them (its termios2), read and
// given in one step. tcgetattr and tcsetattr carry neither speed in baud:
// through them a rate without a speed constant does not come back, and an
// input speed left at such a rate stays there.
//
// The kernel's header for the structure clashes with <termios.h>, so this
// one includes neither; the flags and the control characters' places are
// those that <termios.h> names (the C library passes them to the kernel
// as they are).

#include <array>

namespace pal {

// The control characters the kernel keeps for a port.
constexpr int PortControlChars = 19;
// The speed bits that say the rate is given in baud (the kernel's BOTHER),
// for the output speed; the input speed's bits lie InputSpeedShift higher,
// where 0 means "as the output".
constexpr unsigned SpeedInBaud = 0010000;
constexpr int InputSpeedShift = 16;

struct PortTermios {
    unsigned iflag = 0;
    unsigned oflag = 0;
    unsigned cflag = 0; // the speed bits (CBAUD, CIBAUD) name a rate's constant (B9600) or say SpeedInBaud
    unsigned lflag = 0;
    unsigned char line = 0; // the line discipline
    std::array<unsigned char, PortControlChars> cc{};
    unsigned ispeed = 0; // in baud
    unsigned ospeed = 0;

    bool operator==(const PortTermios &) const = default;
};

// The settings of the port on `fd`; false, with errno, when it has none.
bool readPortTermios(int fd, PortTermios &t);
// Gives the port on `fd` the settings `t` at once; false, with errno, when
// the driver refuses them. As with tcsetattr, a driver that takes only some
// of them succeeds.
bool writePortTermios(int fd, const PortTermios &t);

} // namespace pal
