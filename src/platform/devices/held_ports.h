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
// another: each listed port is worked on by one of them at a time
// (shared_slot.h), so that a lock file is removed once, by whoever removes
// it. The list keeps descriptors of its own for what it lists (a duplicate
// of the port's, and of the lock file's, which keeps the file's number from
// passing to another file), and closes them only while it works on the
// slot for the owner: a descriptor the drain uses is never one that has
// been closed, and never a number reused since. When a drain keeps a slot
// busy past the owner's second of waiting, the owner goes on without it
// (false below) and the list's descriptors stay open until the program
// ends, which it is doing. The owner's steps run as steps on a device
// (platform/stop_signal.h), which a handler never cuts in two.

#include <string>

#include <sys/types.h>

namespace pal::heldports {

// Lists the lock file this program is about to put at `lockPath`, before it
// is there under that name (`lockFd` is the file, which the program keeps
// open while it holds it, so that a file another program put there since is
// never removed), and the port's use in this program ("rig port"); returns
// its slot, -1 when all slots are taken or the path is too long. The first
// call installs the stop signal's handler.
int add(const char *lockPath, int lockFd, const char *use);
// The use of the port whose lock file is `lockPath`, as listed; empty when
// none is.
std::string useOf(const char *lockPath);
// Whether this process lists the lock file `dev`/`ino`.
bool holds(dev_t dev, ino_t ino);
// Lists `fd` as the port's exclusive descriptor once it is open, -1 before
// it closes. False when the list could not take it: a drain kept the slot
// busy, or no descriptor was left for the list's own.
bool setDescriptor(int slot, int fd);
// Removes the lock file if it is still this program's (whether or not a
// drain has removed it already) and takes it off the list; the owner's
// release. False when a drain kept the slot busy (it removes the file).
bool release(int slot);
// Takes a lock file off the list that never got its name (a take that
// failed). False when a drain kept the slot busy.
bool remove(int slot);
// Clears every listed descriptor's exclusive flag (set by this program)
// and removes every listed lock file that is still this program's: a
// drain's second work. A slot that another thread keeps busy for a second
// is left to it.
void releaseAll();

} // namespace pal::heldports
