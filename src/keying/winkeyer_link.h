#pragma once
// What the CW engine needs of the WinKeyer device when the keying option is
// WinKey (5). The WinKeyer's own controller implements it.

#include <QString>
#include <functional>

namespace pal {

class WinKeyerLink {
public:
    virtual ~WinKeyerLink() = default;
    // The firmware version while the device is open, 0 while it is closed.
    virtual int version() const = 0;
    // The device status; above 0 while characters are still to be sent.
    virtual int status() = 0;
    // Hands text to the device ("!" included, the device skips it).
    virtual void transmit(const QString &text) = 0;
    // Empties the device's own send buffer.
    virtual void clearBuffer() = 0;
    // Takes back the last character of the device's buffer.
    virtual void backspace() = 0;
    // Drops text handed over by transmit() that has not reached the device
    // yet: a new message replaces what is still to be sent.
    virtual void dropPending() {}
    // Runs `fn` once the text handed over so far has reached the device (or
    // has been dropped); at once when nothing is waiting. A later call
    // replaces an earlier one still waiting.
    virtual void afterHandOver(std::function<void()> fn) { fn(); }
};

} // namespace pal
