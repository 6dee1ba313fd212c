#pragma once
// A stack of its own for the crash handlers of the thread that makes it
// (platform/devices/fault_handler.h). A handler runs on the stack of the
// thread that faulted; when that stack is what ran out (a runaway
// recursion), there is no room for it, and the program would end where it
// stands, with keys down and ports held. With a stack of its own the handler
// runs there and drains first.
//
// Every thread the program starts makes one at its start and keeps it for
// its whole run; the window thread gets one when the handlers are
// installed. Threads that Qt or a library starts (the X connection's reader,
// the sound output's) have none: a stack overflow there ends the program
// without the drain.

#include <cstddef>

namespace pal {

class CrashStack {
public:
    // Gives the calling thread the stack, unless it has one already.
    CrashStack();
    // On the same thread: takes the stack back from it and frees it.
    ~CrashStack();
    CrashStack(const CrashStack &) = delete;
    CrashStack &operator=(const CrashStack &) = delete;

    static constexpr std::size_t Size = 64 * 1024;

private:
    void *m_memory = nullptr;
    std::size_t m_length = 0;
};

} // namespace pal
