#pragma once
// A crash (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, and the other signals
// whose default action dumps core: SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU,
// SIGXFSZ) and an exit() that comes before the program's orderly end (Qt
// exits so when the display's connection breaks) drain the devices first
// (drain.h: every key up, every port given back). A crash then takes its
// default action, so that a core dump is still made.
//
// A signal whose handling someone else (a debugger's, a sanitizer's, a test
// framework's) has already set is left alone. The handlers run on a stack
// of the faulting thread's own (platform/crash_stack.h), so that a stack
// overflow still drains: the installing thread (the window thread) gets
// one here, every other thread of the program makes its own.

#include <csignal>

namespace pal::faulthandler {

inline constexpr int Faults[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ};

// Installs the handlers where the signal takes its default action, and
// the exit's drain (once for the process).
void install();

} // namespace pal::faulthandler
