#pragma once
// The last line of defence against a transmitter left keyed: every open
// keying or push-to-talk line is listed here by its file descriptor, and a
// SIGINT, SIGTERM or SIGHUP puts all of them up (raw ioctl, async-signal-safe)
// the moment it arrives, before the program ends (stop_handler.h). The handler
// first stops every keying thread's key-downs (platform/stop_signal.h), so
// that the drop stays.

namespace pal::keyupguard {

enum class LineType { Serial = 1, Parallel = 2 };
// The call that clears a serial port's modem lines (ioctl by default).
using ModemIoctl = int (*)(int fd, unsigned long request, int *bits);

// Lists an open line; returns its slot (-1 when all slots are taken). The
// first call installs the stop signal's handler (stop_handler.h).
int add(int fd, LineType type, ModemIoctl modemIoctl = nullptr);
// Takes a line off the list (before its descriptor closes).
void remove(int slot);
// Puts every listed line up now; the stop signal's handler's first work.
void dropAll();

} // namespace pal::keyupguard
