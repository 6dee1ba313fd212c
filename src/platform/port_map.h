#pragma once
// Serial and parallel ports are numbered in the program's files (COM1 ...,
// and the parallel port's base address). The port map turns a number into a
// device path: the group "Ports" of the program's settings store, keys
// "COM1", "COM2" ... and "LPT" plus the address ("LPT&H378"). An unmapped
// serial port N is /dev/ttyS(N-1); an unmapped parallel address is the
// parport whose base address matches under /proc/sys/dev/parport, else
// /dev/parport0.

#include "platform/registry.h"

#include <QString>

namespace pal {

class PortMap {
public:
    explicit PortMap(Registry &registry) : m_registry(registry) {}

    // The device of serial port `number` (1 and up); empty for 0 or less.
    QString serialDevice(int number) const;
    bool setSerialDevice(int number, const QString &device, QString *error = nullptr);

    // The device of the parallel port at a base address as the files hold it
    // ("&H378", "888", "0x378").
    QString parallelDevice(const QString &address) const;

    // The base address as a number, or -1 when it cannot be read.
    static int parseAddress(const QString &address);
    // Where parport drivers list their base addresses; tests point it elsewhere.
    QString procParportDir = QStringLiteral("/proc/sys/dev/parport");

    static inline const QString Group = QStringLiteral("Ports");

private:
    Registry &m_registry;
};

} // namespace pal
