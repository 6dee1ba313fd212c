#pragma once
// A serial port's settings as the terminal interface takes them: raw bytes,
// the receiver on, no modem control, reads that never wait, and the speed,
// character format and flow control the program's settings ask for.
//
// A port's settings outlive the program that set them: an open finds
// whatever the last one left (disabled start and stop characters, input
// flags that drop or change bytes, a custom speed). So the settings are
// built from nothing, not adjusted.

#include "platform/devices/port_termios.h"
#include "platform/serial_port.h"
#include "platform/status.h"

#include <termios.h>

namespace pal {

// The speed constant of a standard rate (B9600 for 9600), 0 for a rate the
// constants do not name (14400, 28800, 56000), which goes in baud.
speed_t standardSpeed(int baud);

// Turns `t`, a port's settings as found, into those of `s`: of what was
// found only the line discipline and the hang-up flag (HUPCL) stay.
// InvalidArgument, with `t` as it was, for what no port takes.
Status applySerialSettings(PortTermios &t, const SerialSettings &s);

} // namespace pal
