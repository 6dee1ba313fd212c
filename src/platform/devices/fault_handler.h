#pragma once
// A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, and the other signals
// whose default action dumps core: SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU,
// SIGXFSZ) and an exit() that comes before the program's orderly end (Qt
// exits so when the display's connection breaks) drain the devices first
// (drain.h: every key up, every port given back). A crash then takes its
// default action, so that a core dump is still made.
//
// A signal whose handling someone else (a debugger's, a sanitizer's, a test
// framework's) has already set is left alone. The window thread gets a
// stack of its own for these handlers, so that a stack overflow there still
// drains.

namespace pal::faulthandler {

// Installs the handlers where the signal takes its default action, and
// the exit's drain (once for the process).
void install();

} // namespace pal::faulthandler
