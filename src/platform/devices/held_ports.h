#pragma once
// The ports this program holds, as a drain can give them back: each lock
// file it owns and, while the port is open, the descriptor it made
// exclusive. Whatever ends the program (a stop signal, a crash, the time
// limit, an exit without the window's close) first puts every key up
// (key_up_guard.h), then clears each exclusive flag and removes each lock
// file (releaseAll, async-signal-safe), so that the next start, this
// program's or another's, finds the ports free. On a pseudo-terminal the
// exclusive flag outlives the program while the other end stays open;
// cleared here, an ordinary user can open the port again.
//
// A drain may run on any thread, while the port's owner gives it back on
// another: each listed port is worked on by one of them at a time, so that
// a lock file is removed once, by whoever removes it, and a descriptor is
// never touched once its owner has let it go (it may be closed and its
// number reused). The owner's steps run as steps on a device
// (platform/stop_signal.h), which a handler never cuts in two.

#include <string>

#include <sys/types.h>

namespace pal::heldports {

// Lists the lock file this program is about to put at `lockPath`, before it
// is there under that name (`dev` and `ino` name the file, which the
// program keeps open while it holds it, so that no other file can take its
// number and a file another program put there since is never removed), and
// the port's use in this program ("rig port"); returns its slot, -1 when
// all slots are taken or the path is too long. The first call installs the
// stop signal's handler.
int add(const char *lockPath, dev_t dev, ino_t ino, const char *use);
// The use of the port whose lock file is `lockPath`, as listed; empty when
// none is.
std::string useOf(const char *lockPath);
// Whether this process lists the lock file `dev`/`ino`.
bool holds(dev_t dev, ino_t ino);
// The exclusive descriptor of the port once it is open; -1 before it
// closes (waits for a drain at work on the port).
void setDescriptor(int slot, int fd);
// Removes the lock file if it is still this program's (whether or not a
// drain has removed it already) and takes it off the list; the owner's
// release.
void release(int slot);
// Takes a lock file off the list that never got its name (a take that
// failed).
void remove(int slot);
// Clears every listed descriptor's exclusive flag (set by this program)
// and removes every listed lock file that is still this program's: a
// drain's second work.
void releaseAll();

} // namespace pal::heldports
