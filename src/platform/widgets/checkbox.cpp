#include "platform/widgets/checkbox.h"

#include <utility>

#include "platform/metrics.h"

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
    settle();
}

void Checkbox::turn(bool on, Runtime& runtime) {
    settle();
    if (on == on_) return;
    on_ = on;
    // The old frame fades out while the new one fades in over it.
    incoming_ = &add(std::make_unique<Image>(image_->file(), image_->size().width, image_->size().height));
    incoming_->setSheet(2, on ? 1 : 0);
    incoming_->setAlpha(0);
    tween(runtime, *image_, {.duration = metrics::kCheckboxFade, .alphaTo = 0, .easing = easeLinear});
    tween(runtime, *incoming_,
          {.duration = metrics::kCheckboxFade, .alphaTo = 1, .easing = easeLinear, .onComplete = [this] { settle(); }});
}

void Checkbox::settle() {
    image_->cancelAnimations();
    image_->setFrame(on_ ? 1 : 0);
    image_->setAlpha(1);
    if (incoming_) (void)remove(*incoming_);  // may be running its own completion: allowed
    incoming_ = nullptr;
}

void Checkbox::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    markDirty();  // nothing to repaint, but assistive tools read it
}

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
