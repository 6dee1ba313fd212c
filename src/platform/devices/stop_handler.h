#pragma once
// What SIGINT, SIGTERM and SIGHUP do while the program holds a device: no key
// goes down from the moment one arrives (platform/stop_signal.h), every
// keying and push-to-talk line goes up (key_up_guard.h), every port the
// program holds is given back (held_ports.h), and then the signal takes its
// usual course. A signal the program was started ignoring stays ignored.

namespace pal::stophandler {

// Installs the handler (harmless to call more than once).
void install();

} // namespace pal::stophandler
