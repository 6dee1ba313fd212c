#pragma once
// What comes first whichever way the program ends (a stop signal, a crash,
// the time limit, an exit without the window's close): from now on no key
// goes down and no port is taken (platform/stop_signal.h), every keying and
// push-to-talk line goes up (key_up_guard.h) and every port the program
// holds is given back (held_ports.h).
//
// Async-signal-safe, for any thread. One drain runs at a time: one that
// finds another under way on another thread waits for it (a second at most
// by the monotonic clock, then goes on beside it: each line and each port
// is worked on by one of them at a time), so that two endings at once, on
// two threads, both end with the keys up and the ports given back. One that
// finds a drain under way on its own thread (a fault inside the drain)
// leaves it at that.

namespace pal::drain {

void run();

} // namespace pal::drain
