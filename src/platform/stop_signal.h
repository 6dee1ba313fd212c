#pragma once
// The signals that end the program (SIGINT, SIGTERM, SIGHUP), and every other
// way it may end before its close has run (a crash, the time limit, an exit
// while the display is lost), as seen by code that keys a transmitter or
// takes hold of a port. Whichever way it ends, the devices library first
// drains the devices (stop_handler.h): it calls beginStop(), then puts every
// key up and gives every port back. From that moment no key goes down and no
// port is taken, on any thread, so that the drain is the last word on every
// line and every port.
//
// Each such step (a key-down, the take of a port's lock or exclusive hold)
// and each step that gives one back runs inside a DeviceStep. For its length
// the stop signals are blocked in the calling thread, so that a handler never
// cuts it in two on that thread, and a drain on another thread waits for it
// to end before it drops the lines and scans the ports. A step that engages
// is refused once a stop has begun, or while a stop signal waits for
// delivery; one that found no stop re-checks with stopRequested() once its
// work is done and undoes it should a stop have come meanwhile (a drain
// waits only so long for a step under way).
//
// A keying thread blocks the stop signals for good (blockInThisThread), so
// that a signal still waiting for another thread shows in stopRequested().

#include <csignal>

namespace pal::stopsignal {

inline constexpr int Signals[] = {SIGINT, SIGTERM, SIGHUP};

// Blocks the stop signals in the calling thread.
void blockInThisThread();

// True once a drain has begun, or while a stop signal waits for delivery
// and is blocked in the calling thread.
bool stopRequested();

// A drain's first step (async-signal-safe): from now on no step engages;
// waits (at most 100 ms) for the steps under way on other threads to end.
// A step of the calling thread itself (one a fault interrupted) is not
// waited for: it never ends.
void beginStop();

// What a step does.
enum class Step {
    Engage,  // puts a key down or takes hold of a port: refused once stopping
    Release, // puts a key up or gives a port back: always runs
    Record,  // makes a file and lists it for the drain (a lock's temporary) in one: always runs
};

// Brackets one step on a device (see above).
class DeviceStep {
public:
    explicit DeviceStep(Step step);
    ~DeviceStep();
    DeviceStep(const DeviceStep &) = delete;
    DeviceStep &operator=(const DeviceStep &) = delete;

    // For an engaging step: no stop had begun when it began. A release or a
    // record is always granted.
    bool granted() const { return m_granted; }

private:
    sigset_t m_savedMask;
    int m_slot = -1;
    bool m_granted = true;
};

} // namespace pal::stopsignal
