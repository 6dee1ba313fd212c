#pragma once
// The last line of defence against a transmitter left keyed: every open
// keying or push-to-talk line is listed here by its file descriptor, and
// whatever ends the program (a stop signal, a crash, the time limit, an exit
// without the window's close) puts all of them up first (raw ioctl,
// async-signal-safe; stop_handler.h). The drain first stops every key-down
// (platform/stop_signal.h), so that the drop stays.
//
// A drain may run on any thread, and more than one may come: a line being
// dropped is not taken off the list (and its descriptor not closed) until
// the drop is done, so that a drop never reaches a descriptor that has been
// closed and reused.

namespace pal::keyupguard {

enum class LineType { Serial = 1, Parallel = 2 };
// The call that clears a serial port's modem lines (ioctl by default).
using ModemIoctl = int (*)(int fd, unsigned long request, int *bits);

// Lists an open line; returns its slot (-1 when all slots are taken). The
// first call installs the stop signal's handler (stop_handler.h).
int add(int fd, LineType type, ModemIoctl modemIoctl = nullptr);
// Takes a line off the list (before its descriptor closes); waits for a
// drop of it under way on another thread.
void remove(int slot);
// Puts every listed line up now: a drain's first work.
void dropAll();

} // namespace pal::keyupguard
