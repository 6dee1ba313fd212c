#pragma once
// The signals that end the program (SIGINT, SIGTERM, SIGHUP) as seen by a
// thread that keys a transmitter. Such a signal is handled on the window
// thread (the devices library's key-up guard drops every line); a keying
// thread must not key a new element from the moment the signal arrives,
// even while the window thread has not yet got to run its handler.
//
// A keying thread blocks the stop signals (blockInThisThread), so that the
// handler never runs on it and a signal still waiting for the window thread
// shows in stopRequested(). Each key-down goes through a KeyDownPass, and the
// handler calls beginStop() before it drops the lines: a key-down that is
// under way finishes first, and none starts afterwards, so the drop is the
// last word on every line.

#include <csignal>

namespace pal::stopsignal {

inline constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

// Blocks the stop signals in the calling thread.
void blockInThisThread();

// True once the handler has begun, or while a stop signal waits for delivery
// and is blocked in the calling thread.
bool stopRequested();

// The handler's first step (async-signal-safe): from now on no key goes
// down; waits (at most 100 ms) for key-downs under way to finish.
void beginStop();

// Brackets one key-down write. Write the line down only when granted();
// otherwise the program is stopping and the key stays up.
class KeyDownPass {
public:
    KeyDownPass();
    ~KeyDownPass();
    KeyDownPass(const KeyDownPass &) = delete;
    KeyDownPass &operator=(const KeyDownPass &) = delete;

    bool granted() const { return m_granted; }

private:
    bool m_granted = false;
};

} // namespace pal::stopsignal
