#pragma once
// A keying or push-to-talk line: one output line of a serial or parallel port
// that closes the transmitter's key (down) or opens it (up). The CW engine
// keys Morse elements on it; the voice keyer uses it for push-to-talk.
//
// A line is opened with the line up and is put up again before it closes.
// The real lines (serial RTS, serial DTR, parallel port control register)
// live in the devices library; tests use a recording fake
// (tests/support/recording_key_line.h).
//
// Every key-down, whoever keys the line, is a step on the device
// (platform/stop_signal.h): once a stop has begun, no line goes down again,
// whichever thread keys it.
//
// A line whose change fails (the device has gone: an adapter unplugged or
// reset) closes itself, so that its next use opens it again or says why it
// cannot.
//
// Threads: a line is not locked inside. Its owner opens and closes it and
// makes sure no two calls on it run at once (the CW engine calls setDown()
// from its keying thread under its own lock).

#include "platform/status.h"

#include <QString>
#include <memory>
#include <utility>

namespace pal {

// Which line of which port.
enum class KeyLineKind {
    SerialRts, // RTS of a serial port: on = down
    SerialDtr, // DTR of a serial port: on = down
    Parallel,  // the parallel port's control register: 3 = down, 2 = up
};

// The values written to the parallel port's control register.
constexpr quint8 ParallelKeyDown = 3;
constexpr quint8 ParallelKeyUp = 2;

class KeyLine {
public:
    virtual ~KeyLine() = default;

    // Opens the device and puts the line up (both modem lines idle on a
    // serial port). A line the device cannot carry (a pseudo-terminal) gives
    // a warning status and the line counts as open. On a failure the line
    // stays closed.
    virtual Status open() = 0;
    // Puts the line up and closes the device. Harmless when closed.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Key down (transmitter keyed) or up. NotOpen while closed. A key-down
    // refused because the program is being stopped leaves the line up and
    // gives Stopping.
    Status setDown(bool down);

    virtual KeyLineKind kind() const = 0;
    // The device path, for messages.
    virtual QString device() const = 0;

    // What the line serves in this program ("CW keying line"), for the
    // message of another use that finds its port held.
    void setUse(QString use) { m_use = std::move(use); }
    const QString &use() const { return m_use; }

protected:
    // Puts the line down or up on the device.
    virtual Status write(bool down) = 0;

private:
    QString m_use;
};

// Makes lines; the real one lives in the devices library.
class KeyLineFactory {
public:
    virtual ~KeyLineFactory() = default;
    // `device` is a path as the port map gives it (/dev/ttyS0, /dev/parport0).
    virtual std::unique_ptr<KeyLine> makeKeyLine(KeyLineKind kind, const QString &device) = 0;
};

} // namespace pal
