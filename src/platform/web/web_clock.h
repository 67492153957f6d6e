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
    // When a page event happened, on the runtime's clock, from its time stamp (milliseconds on the
    // page's clock, as telva_now): a busy page hands over a drag's moves late and bunched, and timed on
    // arrival they would make a slow drag a flick. A stamp off the page's clock (none, or another
    // origin's) counts as now; the times handed out never go back.
    [[nodiscard]] Millis eventTime(double stamp);
    std::function<void()> afterSync;  // the page re-arms its timer and frames

private:
    Runtime& runtime_;
    double start_;
    bool syncing_ = false;
    Millis lastEvent_{0};
};

}  // namespace platform::web
