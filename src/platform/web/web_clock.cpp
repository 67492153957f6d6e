/*
 * Measures real time from construction and moves the runtime up to it in sync(). Event stamps are
 * turned into runtime times against the same start.
 */
#include "platform/web/web_clock.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime.h"
#include "platform/web/browser.h"

namespace platform::web {

namespace {
constexpr double kTrustedMs = 60'000;  // further than this from now, a stamp is not on our clock
}  // namespace

WebClock::WebClock(Runtime& runtime) : runtime_(runtime), start_(telva_now()) {}

Millis WebClock::elapsed() const { return Millis(Millis::rep(telva_now() - start_)); }

Millis WebClock::now() const { return runtime_.now(); }

Millis WebClock::eventTime(double stamp) {
    const Millis current = runtime_.now();
    Millis at = current;
    const double since = stamp - start_;
    // With a start of 1000 and the runtime at 5100, a stamp of 6000.7 is 5000.7 after the start,
    // near enough, and gives 5000.
    if (std::isfinite(stamp) && stamp > 0 && std::abs(since - double(current.count())) < kTrustedMs) {
        at = Millis(Millis::rep(std::floor(since)));
    }
    lastEvent_ = std::max(lastEvent_, at);
    return lastEvent_;
}

void WebClock::sync() {
    if (syncing_) return;
    syncing_ = true;
    // The runtime may already be ahead of the measured time; the larger value keeps it from going
    // back.
    runtime_.advanceTo(std::max(elapsed(), runtime_.now()));
    syncing_ = false;
    if (afterSync) afterSync();
}

}  // namespace platform::web
