#pragma once
// A serial port held for this program alone while it is open, the way the
// serial port class (QSerialPort) holds its ports, so that the two kinds of
// opener in this program and other programs all see each other: a lock file
// in the system's lock folder named after the device ("LCK..ttyUSB0"), which
// holds against every opener that looks for it, the superuser included, and
// an exclusive descriptor (TIOCEXCL), which the kernel holds against all
// other openers but the superuser.

#include "platform/status.h"

#include <QString>
#include <memory>

class QLockFile;

namespace pal {

// The device a path names, links followed ("/dev/serial/by-id/..." is
// "/dev/ttyUSB0"); the path as given when it names nothing.
QString serialDeviceOf(const QString &path);

// The lock file of a device, in the first lock folder that can hold it;
// empty when none can.
QString serialLockFilePath(const QString &device);

class SerialHold {
public:
    SerialHold();
    ~SerialHold();
    SerialHold(const SerialHold &) = delete;
    SerialHold &operator=(const SerialHold &) = delete;

    // Takes the device's lock file; DeviceBusy while another opener holds it.
    Status lock(const QString &device);
    // Makes the open descriptor exclusive.
    Status makeExclusive(int fd);
    // Lets the descriptor and the lock file go (before the descriptor closes).
    void release(int fd);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_device;
};

} // namespace pal
