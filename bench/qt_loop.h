#pragma once

// The Qt event loop as the benchmarks and probes drive it.

#include <functional>

namespace bench {

// One application for the whole benchmark run: offscreen, with throw-away
// documents and temporary directories; it goes at the end of the run.
void ensureApplication();
// Runs the event loop until `done` holds or `limitSeconds` pass; returns done().
bool runUntil(const std::function<bool()>& done, double limitSeconds = 10);

}  // namespace bench
