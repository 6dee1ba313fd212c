#pragma once
// A device's lock file in the system's lock folder ("LCK..ttyUSB0"), the
// convention by which programs that share serial ports keep out of each
// other's way.
//
// Another program's lock is respected for as long as the process it names
// runs, whatever its age or form: the UUCP form (the process number as
// "%10d\n", as most programs write it) and the form of Qt's lock files
// (number, program name, host, machine and boot, a line each). A lock in
// Qt's form is stale too, as Qt's lock files judge it, when it was written
// in an earlier boot of this machine, or when its number now runs another
// program than the one it names; a process whose program cannot be read
// (another user's) is taken to be the lock's. A stale lock is taken over,
// unless the lock folder will not let it be removed (another user's, in a
// sticky folder): that is a refusal that names it.
//
// Deciding that a lock is stale and removing it is one step for every
// taker that keeps to Qt's lock files, this program included: the holder
// keeps its lock file open and flock()ed for as long as it holds it, a
// lock whose flock is held is live whatever it says, and a stale one is
// removed only under its flock and while `<lock>.rmlock` is held (a lock
// file taken the same way), as Qt's lock files remove one; while another
// program holds that, the take waits for it, a second at most. The
// program's own lock file is written whole (in a file without a name, else
// under a random name of its own beside the lock) and listed for the stop
// signal before it appears under its name, and removed before its
// descriptor closes. Where the lock folder cannot flock, a lock is held by
// its name alone, and standard error says so once (lock_file.h).
//
// The lock folder is writable by every user: what lies at a lock path may
// be anything. Only a regular file is read as a lock, never with a call
// that could wait, and only as far as a lock goes; anything else there is
// a refusal that says what it is and whose. Where the folder cannot be
// written, a live lock there is named all the same; only where nothing
// live lies is the refusal that the lock file cannot be made.
//
// The lock this program writes is in Qt's form, which programs of either
// kind read: the process number on its first line, and the program's name
// that Qt's lock files check a running process against.

#include "platform/devices/lock_file.h"
#include "platform/status.h"

#include <QString>

namespace pal {

// The lock file of a device, in the first lock folder that can hold it;
// empty when none can. When the system's lock folder cannot be written and
// another one is taken, standard error says so, once.
QString serialLockFilePath(const QString &device);

class PortLock {
public:
    PortLock() = default;

    // Takes the lock file of `device` (its path with links followed) for
    // the port's `use` in this program ("rig port"), which another of its
    // uses is told when it finds the port held: Ok, DeviceBusy while
    // another process or use holds it, PermissionDenied when the lock
    // folder refuses or something other than a lock file lies in the way.
    Status take(const QString &device, const QString &use = {});
    // Removes the lock file, when it is still this one.
    void release() { m_file.release(); }
    // The slot of the held ports' list (held_ports.h), -1 when not listed.
    int slot() const { return m_file.slot(); }

private:
    LockFile m_file;
};

} // namespace pal
