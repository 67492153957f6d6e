#pragma once

// The browser's clock behind the runtime, as the desktop has its own: every
// page event first brings the runtime up to real time, so a delay set while
// handling it counts from the event.

#include <functional>

#include "platform/geometry.h"

namespace platform {
class Runtime;
}

namespace platform::web {

class WebClock {
public:
    explicit WebClock(Runtime& runtime);

    [[nodiscard]] Millis elapsed() const;  // since construction
    [[nodiscard]] Millis now() const;      // the runtime's clock
    // Advances the runtime to now, firing what fell due; re-entrant calls are ignored.
    void sync();
    std::function<void()> afterSync;  // the page re-arms its timer and frames

private:
    Runtime& runtime_;
    double start_;
    bool syncing_ = false;
};

}  // namespace platform::web
