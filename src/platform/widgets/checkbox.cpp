#include "platform/widgets/checkbox.h"

#include <utility>

namespace platform {

Checkbox::Checkbox(std::string sheet, bool on, double width, double height)
    : on_(on), explicitSize_(width > 0 || height > 0) {
    setSize(width, height);
    image_ = &add(std::make_unique<Image>(std::move(sheet), width, height));
    image_->setSheet(2, on ? 1 : 0);
    onTouch = [this](const Touch& t) { return handle(t); };
}

void Checkbox::setOn(bool on) {
    on_ = on;
    image_->setFrame(on ? 1 : 0);
}

void Checkbox::setEnabled(bool enabled) { enabled_ = enabled; }

Size Checkbox::size() const { return explicitSize_ ? Group::size() : image_->size(); }

bool Checkbox::handle(const Touch& touch) {
    if (!enabled_) return false;
    if (touch.phase != TouchPhase::Ended || !hitTest(fromStage(touch.pos))) return true;
    setOn(!on_);
    // Copied and called last: the handler may rebuild the row holding us.
    if (auto change = onChange) change(on_);
    return true;
}

}  // namespace platform
