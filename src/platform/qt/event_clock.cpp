/*
 * Drives the runtime from a monotonic timer started at construction.
 */
#include "platform/qt/event_clock.h"

#include <algorithm>

#include "platform/runtime.h"

namespace platform::qt {

EventClock::EventClock(Runtime& runtime) : runtime_(runtime) { timer_.start(); }

Millis EventClock::elapsed() const { return Millis(timer_.elapsed()); }

Millis EventClock::now() const { return runtime_.now(); }

void EventClock::sync() {
    if (syncing_) return;
    syncing_ = true;
    // Never asks for a time before the runtime's own, should it be ahead of the timer.
    runtime_.advanceTo(std::max(elapsed(), runtime_.now()));
    syncing_ = false;
    if (afterSync) afterSync();
}

}  // namespace platform::qt
