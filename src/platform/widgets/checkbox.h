#pragma once

// A two-state switch drawn from an image sheet of two frames: off, then on.
// A tap (touch ending inside) on an enabled checkbox flips it and reports the
// new state; setOn() changes it silently, turn() silently and animated.

#include <functional>
#include <string>

#include "platform/node.h"

namespace platform {

class Runtime;

class Checkbox : public Group {
public:
    // ---- construction: a 0 × 0 size takes one frame of the sheet.
    explicit Checkbox(std::string sheet, bool on = false, double width = 0, double height = 0);

    // ---- state
    void setOn(bool on);  // no event
    // No event either: the two frames cross-fade over metrics::kCheckboxFade of
    // the runtime's clock, while on() is the new state at once.
    void turn(bool on, Runtime& runtime);
    [[nodiscard]] bool on() const { return on_; }
    void setEnabled(bool enabled);  // a disabled checkbox ignores touches
    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] Image& image() { return *image_; }
    [[nodiscard]] bool actionable() const override { return enabled_; }

    // ---- events
    std::function<void(bool on)> onChange;

    // ---- geometry
    [[nodiscard]] Size size() const override;

private:
    bool handle(const Touch& touch);
    void settle();  // a fade under way ends at once on the current state's frame

    Image* image_;
    Image* incoming_ = nullptr;  // the new frame fading in over image_, only during a fade
    bool on_, enabled_ = true, explicitSize_;
};

}  // namespace platform
