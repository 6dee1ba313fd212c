#pragma once
// One lock file at a path in the lock folder, taken the way Qt's lock files
// are, so that this program and every program on Qt's lock files see each
// other's.
//
// The file is written whole, flock()ed, and listed for the stop signal's
// handler (held_ports.h) before it appears under its name by an exclusive
// link; the holder keeps it open and flock()ed until it is removed. A lock
// at the path whose flock is held is live whatever it says; one that is not
// is judged by what it says of its process (lock_owner.h). A stale one is
// removed only under its flock and while `<path>.rmlock` is held, itself a
// lock file taken the same way, as Qt's lock files remove one: their remover
// removes by the path once it has the flock of the file it opened, and
// could otherwise remove a lock put there since. While another program
// holds `<path>.rmlock`, the take waits for it (a second at most) and looks
// again: the remover has taken the path by then, or left the stale lock for
// this program to remove; only a `.rmlock` held longer counts as busy.
//
// Where the folder's file system cannot flock, the exclusive link alone
// holds the lock, and a stale lock there is judged by its process alone
// (own_lock.h says how this program's own is written).

#include "platform/status.h"

#include <QString>

#include <sys/types.h>

namespace pal {

class LockFile {
public:
    LockFile() = default;
    ~LockFile() { release(); }
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Takes the lock file at `path` for `device`'s `use` in this program,
    // which the messages name: Ok, DeviceBusy while another process or use
    // holds it, PermissionDenied when the lock folder refuses or something
    // other than a lock file lies in the way. `guards` counts the removals
    // this take serves (the take of `<lock>.rmlock` is one), which bounds a
    // chain of them.
    Status take(const QString &device, const QString &path, const QString &use, int guards = 0);
    // Removes the lock file, when it is still this one.
    void release();
    // The slot of the held ports' list, -1 when not listed.
    int slot() const { return m_slot; }

private:
    QString m_path;
    int m_fd = -1; // the lock file, open (and flock()ed where the folder can) while held
    int m_slot = -1;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
};

} // namespace pal
