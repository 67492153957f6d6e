#pragma once

// The real clock behind the runtime. The runtime only moves when the backend
// advances it, so every event that reaches the app (touch, key, reply, alert
// button, field edit, timer) first brings it up to real time: a delay set
// while handling the event then counts from the event, not from the last
// frame before an idle stretch.

#include <functional>

#include <QElapsedTimer>

#include "platform/geometry.h"

namespace platform {
class Runtime;
}

namespace platform::qt {

class EventClock {
public:
    explicit EventClock(Runtime& runtime);

    [[nodiscard]] Millis elapsed() const;  // since construction, monotonic
    [[nodiscard]] Millis now() const;      // the runtime's clock
    [[nodiscard]] Runtime& runtime() const { return runtime_; }
    // Advances the runtime to now, firing what fell due. Re-entrant calls
    // (a timer callback that ends up here again) are ignored.
    void sync();
    std::function<void()> afterSync;  // the frame scheduler re-arms its timers

private:
    Runtime& runtime_;
    QElapsedTimer timer_;
    bool syncing_ = false;
};

}  // namespace platform::qt
