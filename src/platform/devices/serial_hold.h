#pragma once
// A serial port held for this program alone while it is open, so that every
// opener in this program and every other program that keeps to the lock
// convention see each other: a lock file in the system's lock folder
// (port_lock.h), which holds against every opener that looks for it, the
// superuser included, and an exclusive descriptor (TIOCEXCL), which the
// kernel holds against all other openers but the superuser.
//
// The superuser passes another program's exclusive hold, so the hold asks
// for it itself, right after the open and before anything on the port is
// touched: a port already exclusive is another program's, and is let go
// with its flag as it was.
//
// The lock file is there before the device opens and until its descriptor
// has really closed, so that there is no moment in which another program
// could take the port while this one still has it. The exclusive flag this
// program set goes just before the close: on a pseudo-terminal it would
// outlive the close while the other end stays open, and refuse this
// program's next open as well as anyone's.

#include "platform/devices/port_lock.h"
#include "platform/status.h"

#include <QString>

namespace pal {

// The device a path names, links followed ("/dev/serial/by-id/..." is
// "/dev/ttyUSB0"); the path as given when it names nothing.
QString serialDeviceOf(const QString &path);

class SerialHold {
public:
    SerialHold() = default;
    ~SerialHold() { unlock(); }
    SerialHold(const SerialHold &) = delete;
    SerialHold &operator=(const SerialHold &) = delete;

    // Takes the device's lock file for the port's `use` in this program
    // ("rig port"); DeviceBusy while another opener holds it.
    Status lock(const QString &device, const QString &use);
    // Opens the locked device (O_NONBLOCK, no controlling terminal) and
    // makes it exclusive: DeviceBusy, with nothing opened, when another
    // program holds it exclusively; Stopping once the program is ending.
    Status open(int &fd);
    // Clears the exclusive flag this program set, closes the descriptor
    // (which may wait in the kernel for output still queued), then lets the
    // lock file go.
    void close(int fd);
    // Lets the lock file go (nothing open).
    void unlock() { m_lock.release(); }

private:
    // Makes the open descriptor exclusive, unless another program has.
    Status makeExclusive(int fd);
    // Clears the exclusive flag this program set, and the listing.
    void clearExclusive(int fd);

    PortLock m_lock;
    QString m_device;
    bool m_exclusive = false; // this program set the flag
};

} // namespace pal
