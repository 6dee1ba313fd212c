#pragma once
// A serial port's settings as the terminal interface takes them: raw bytes,
// the receiver on, no modem control, reads that never wait, and the speed,
// character format and flow control the program's settings ask for.

#include "platform/serial_port.h"
#include "platform/status.h"

#include <termios.h>

namespace pal {

// The speed constant of a standard rate (B9600 for 9600), 0 for a rate the
// constants do not name (14400, 28800, 56000), which setCustomSpeed sets.
speed_t standardSpeed(int baud);

// Turns `t`, a port's settings as found, into those of `s`; the speed only
// where it is standard. InvalidArgument, with `t` as it was, for what no
// port takes.
Status applySerialSettings(termios &t, const SerialSettings &s);

// Sets a rate that has no speed constant (the kernel's BOTHER); false, with
// errno, when the driver refuses it.
bool setCustomSpeed(int fd, int baud);

} // namespace pal
