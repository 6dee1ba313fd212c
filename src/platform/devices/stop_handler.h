#pragma once
// What SIGINT, SIGTERM and SIGHUP do. The moment one arrives, no key goes
// down any more (platform/stop_signal.h), every keying and push-to-talk line
// goes up (key_up_guard.h) and every port the program holds is given back
// (held_ports.h). A signal the program was started ignoring stays ignored.
//
// Then, while the window thread listens (listen(), stop_notice.h), the
// program ends in order: the handler makes the listener's descriptor
// readable, and the window thread closes the program as the operator would;
// once that close has run, endIfReceived() ends the program by the signal.
// Should the program still run after the time limit, or should a second
// stop signal come, it ends at once by the signal's default action. While
// nothing listens, the signal takes that course at once.

namespace pal::stophandler {

// Installs the handler (harmless to call more than once).
void install();

// From now on the first stop signal asks the window thread for an orderly
// end: the returned descriptor (non-blocking, made once for the process and
// kept open) becomes readable, and the program has `limitSeconds` to end.
// Installs the handler; -1 when no descriptor can be made (the signal then
// ends the program at once).
int listen(unsigned limitSeconds);
// Nothing listens any more: a stop signal ends the program at once again.
void stopListening();

// The first stop signal that came, 0 while none has.
int received();
// Ends the program by the stop signal that came, as that signal's default
// action ends it; returns when none has come.
void endIfReceived();

} // namespace pal::stophandler
