#pragma once
// A pipe by which a signal handler wakes a thread of its own process: made
// once a process, non-blocking and closed at exec. A forked child inherits
// its parent's descriptors, whose other end is the parent's: one that asks
// for the pipe gets one of its own instead, so that its handler never wakes
// its parent.

#include <sys/types.h>

namespace pal {

class ProcessPipe {
public:
    // Makes the pipe, unless this process has made it; false when it cannot.
    // Not for handlers; the caller keeps two threads from making it at once.
    bool make();
    int readEnd() const { return m_fds[0]; }
    int writeEnd() const { return m_fds[1]; }

private:
    pid_t m_madeBy = 0;
    int m_fds[2] = {-1, -1};
};

} // namespace pal
