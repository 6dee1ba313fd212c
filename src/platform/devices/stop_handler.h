#pragma once
// What SIGINT, SIGTERM and SIGHUP do. The moment the first one arrives, on
// whichever thread, the devices are drained (drain.h): no key goes down any
// more, every keying and push-to-talk line goes up and every port the
// program holds is given back. A signal the program was started ignoring
// stays ignored.
//
// Then, while the window thread listens (listen(), stop_notice.h), the
// program ends in order: the handler makes the listener's descriptor
// readable and starts the time limit (time_limit.h), and the window thread
// closes the program as the operator would; once that close has run,
// endIfReceived() ends the program by the signal. Should the program still
// run when the time limit is over, the devices are drained again (a port
// taken meanwhile is given back too) and the signal ends the program by its
// default action. While nothing listens, the signal takes that course at
// once.
//
// A stop signal that comes while a stop is under way joins it: a session's
// end sends SIGTERM, SIGCONT and SIGHUP back to back, and an operator may
// press Ctrl+C twice; the orderly end goes on, within the same time limit.
//
// The first call to install() also installs the crash handlers and the
// exit's drain (fault_handler.h).

namespace pal::stophandler {

// Installs the handlers (harmless to call more than once).
void install();

// From now on the first stop signal asks the window thread for an orderly
// end: the returned descriptor (non-blocking, made once for the process and
// kept open) becomes readable, and the program has `limitSeconds` to end.
// Installs the handlers; -1 when no descriptor or no time limit can be
// made (the signal then ends the program at once).
int listen(unsigned limitSeconds);
// Nothing listens any more: a first stop signal ends the program at once
// again.
void stopListening();

// The first stop signal that came, 0 while none has.
int received();
// Ends the program by the stop signal that came, as that signal's default
// action ends it, once the devices are drained; returns when none has come.
void endIfReceived();

} // namespace pal::stophandler
