#pragma once

// A list screen of the student records that sends its request itself: without
// the activity indicator where the screen shows none, and again whenever the
// screen asks (the traffic light's filters). A reply always passes through
// validateResponse, so its alerts are shown; it fills the list only while it
// is the latest one sent and the screen is still shown.

#include <cstdint>
#include <optional>

#include "core/list_screen.h"

namespace screens {

class RecordList : public core::ListScreen {
protected:
    using ListScreen::ListScreen;

    // The list's only request, sent after the frame is built.
    [[nodiscard]] virtual core::util::Call call() = 0;
    // Whether the activity indicator turns on for it.
    [[nodiscard]] virtual bool busy() const { return true; }

    // Sends `request`; a reply to an earlier fetch that is still under way is
    // then only validated.
    void fetch(const core::util::Call& request);

private:
    std::optional<core::util::Call> request() final { return std::nullopt; }
    void built() final;
    // Extra nodes after the frame (legends drawn by the screen).
    virtual void decorate() {}

    std::uint64_t latest_ = 0;
    bool latestAnswered_ = false;
};

}  // namespace screens
