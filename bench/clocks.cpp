/*
 * Reads the POSIX CPU and monotonic clocks as seconds, and picks percentiles from a sorted copy of
 * the samples.
 */
#include "clocks.h"

#include <algorithm>
#include <ctime>

namespace bench {

namespace {
double seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
}  // namespace

double threadSeconds() { return seconds(CLOCK_THREAD_CPUTIME_ID); }
double processSeconds() { return seconds(CLOCK_PROCESS_CPUTIME_ID); }
double wallSeconds() { return seconds(CLOCK_MONOTONIC); }

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // Rounds to the nearest index: ten values at p = 0.99 give 8.91 + 0.5, so index 9.
    const auto rank = std::size_t(p * double(values.size() - 1) + 0.5);
    return values[std::min(values.size() - 1, rank)];
}

}  // namespace bench
