#pragma once
// The last line of defence against a transmitter left keyed: every open
// keying or push-to-talk line is listed here, and whatever ends the program
// (a stop signal, a crash, the time limit, an exit without the window's
// close) puts all of them up first (raw ioctl, async-signal-safe;
// stop_handler.h). The drain first stops every key-down
// (platform/stop_signal.h), so that the drop stays.
//
// A drain may run on any thread, and more than one may come: each line is
// dropped by one of them at a time, and taken off the list by its owner
// only when no drop of it is under way (shared_slot.h). The list drops a
// line through a descriptor of its own (a duplicate of the line's), which
// it closes only when the line comes off the list, so that a drop never
// reaches a descriptor that has been closed and reused; when a drop keeps
// the line for a second, the owner goes on without it and the list's
// descriptor stays open until the program ends, which it is doing.

namespace pal::keyupguard {

enum class LineType { Serial = 1, Parallel = 2 };
// The call that clears a serial port's modem lines (ioctl by default).
using ModemIoctl = int (*)(int fd, unsigned long request, int *bits);

// Lists an open line; returns its slot (-1 when all slots are taken, or no
// descriptor is left for the list's own). The first call installs the stop
// signal's handler (stop_handler.h).
int add(int fd, LineType type, ModemIoctl modemIoctl = nullptr);
// Takes a line off the list (before its descriptor closes); waits for a
// drop of it under way on another thread, a second at most (false then).
bool remove(int slot);
// Puts every listed line up now: a drain's first work.
void dropAll();

} // namespace pal::keyupguard
