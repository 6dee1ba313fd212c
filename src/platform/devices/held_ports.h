#pragma once
// The ports this program holds, as a signal handler can give them back: each
// lock file it owns and, while the port is open, the descriptor it made
// exclusive. A stop signal (SIGINT, SIGTERM, SIGHUP) first puts every key
// up (key_up_guard.h), then clears each exclusive flag and removes each lock
// file (releaseAll, async-signal-safe), so that the next start, this
// program's or another's, finds the ports free. On a pseudo-terminal the
// exclusive flag outlives the program while the other end stays open;
// cleared here, an ordinary user can open the port again.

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
// The exclusive descriptor of the port while it is open; -1 once it is not.
void setDescriptor(int slot, int fd);
// Takes a lock file off the list (after it has been removed).
void remove(int slot);
// Clears every listed descriptor's exclusive flag (set by this program)
// and removes every listed lock file that is still this program's; what the
// stop signal's handler does.
void releaseAll();

} // namespace pal::heldports
