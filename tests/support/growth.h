#pragma once

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

// How the cost of some work grows with the size of its input, measured so that
// a busy machine cannot change the verdict: the processor time of this thread
// (not the wall clock, which counts the time others hold the processor), the
// least of several alternated runs for each size, and the ratio of the two.
// Work linear in its input gives about 4 from n to 4n; quadratic work about 16.
namespace growth {

inline double threadSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// The ratio of the cost of work(4n) to that of work(n).
inline double ratioFromNTo4N(const std::function<void(int)> &work, int n, int runs = 7)
{
    double small = std::numeric_limits<double>::max(), large = small;
    for (int i = 0; i < runs; ++i) {
        double t0 = threadSeconds();
        work(n);
        small = std::min(small, threadSeconds() - t0);
        t0 = threadSeconds();
        work(4 * n);
        large = std::min(large, threadSeconds() - t0);
    }
    return large / std::max(small, 1e-6);
}

// True when the work grows no faster than linearly: the ratio stays below 8,
// half way between linear and quadratic in the exponent. A measurement that
// comes out above is taken again, up to three times, before it counts: a slow
// algorithm is slow every time, a disturbance of the machine is not.
inline bool growsLinearly(const std::function<void(int)> &work, int n, double *ratio = nullptr)
{
    double r = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
        r = ratioFromNTo4N(work, n);
        if (r < 8.0)
            break;
    }
    if (ratio)
        *ratio = r;
    return r < 8.0;
}

} // namespace growth
