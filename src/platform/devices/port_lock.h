#pragma once
// A device's lock file in the system's lock folder ("LCK..ttyUSB0"), the
// convention by which programs that share serial ports keep out of each
// other's way.
//
// Another program's lock is respected for as long as the process it names
// runs, whatever its age or form: the UUCP form (the process number as
// "%10d\n", as most programs write it) and the form of Qt's lock files
// (number, program name, host, machine and boot, a line each). A lock whose
// process has ended is stale and taken over, unless the lock folder will
// not let it be removed (another user's, in a sticky folder): that is a
// refusal that names it.
//
// The lock this program writes is in Qt's form, which programs of either
// kind read: the process number on its first line, and the program's name
// that Qt's lock files check a running process against.

#include "platform/status.h"

#include <QString>

#include <sys/types.h>

namespace pal {

// The lock file of a device, in the first lock folder that can hold it;
// empty when none can.
QString serialLockFilePath(const QString &device);

class PortLock {
public:
    PortLock() = default;
    ~PortLock() { release(); }
    PortLock(const PortLock &) = delete;
    PortLock &operator=(const PortLock &) = delete;

    // Takes the lock file of `device` (its path with links followed): Ok,
    // DeviceBusy while another process holds it, PermissionDenied when the
    // lock folder refuses.
    Status take(const QString &device);
    // Removes the lock file, when it is still this one.
    void release();
    // The slot of the held ports' list (held_ports.h), -1 when not listed.
    int slot() const { return m_slot; }

private:
    QString m_path;
    dev_t m_dev = 0;
    ino_t m_ino = 0;
    int m_slot = -1;
};

} // namespace pal
