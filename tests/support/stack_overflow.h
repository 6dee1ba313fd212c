#pragma once
// A real stack overflow, for the crash tests: a recursion that runs until
// the calling thread's stack is exhausted and the thread faults.

namespace pal::test {

inline volatile int g_stackDepthSink = 0;

// Recurses until the stack runs out (the pad and the sum keep each frame).
inline int exhaustTheStack(int depth)
{
    volatile char pad[512];
    pad[0] = char(depth);
    if (g_stackDepthSink < 0)
        return pad[0];
    return exhaustTheStack(depth + 1) + pad[0];
}

// As a signal handler (installed without a stack of its own), the
// overflow comes on the thread that takes the signal.
inline void exhaustThisThreadsStack(int = 0) { g_stackDepthSink = exhaustTheStack(0); }

} // namespace pal::test
