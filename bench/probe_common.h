#pragma once

// What the probe programs share: the window size both start probes use, and
// the line a probe prints when its measured moment comes (read by the
// benchmarks that spawn it).

#include <cstdio>
#include <string_view>

namespace probe {

// A phone-like window at the content aspect, the same for the app and the floor.
inline constexpr int kWindowWidth = 432, kWindowHeight = 768;

// Prints one line and flushes it at once: the parent times its arrival.
inline void report(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace probe
