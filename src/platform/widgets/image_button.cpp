/*
 * Turns touch phases into a pressed state, an image choice and two callbacks. handle() passes the
 * state through setPressed(), which swaps the file on a single Image child, while size() depends
 * on the default image alone. Without an explicit size the box can be measured only on a stage, so
 * the image is fitted on attaching and again when the files change.
 */
#include "platform/widgets/image_button.h"

#include <utility>

#include "platform/stage.h"

namespace platform {

ImageButton::ImageButton(std::string defaultImage, std::string pressedImage, double width, double height)
    : default_(std::move(defaultImage)), pressedFile_(std::move(pressedImage)), explicitSize_(width > 0 || height > 0) {
    setSize(width, height);
    image_ = &add(std::make_unique<Image>(default_, width, height));
    onTouch = [this](const Touch& t) { return handle(t); };
}

void ImageButton::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    // A finger may be down now, and handle() ignores touches while disabled, so no later phase
    // would bring the default image back.
    if (!enabled) setPressed(false);
    markDirty();  // nothing to repaint, but assistive tools read it
}

void ImageButton::setImages(std::string defaultImage, std::string pressedImage) {
    default_ = std::move(defaultImage);
    pressedFile_ = std::move(pressedImage);
    image_->setFile(pressed_ ? pressedFile_ : default_);
    fitImage();
}

Size ImageButton::size() const {
    if (explicitSize_) return Group::size();
    const Stage* s = stage();
    return s ? s->images().imageSize(default_) : Size{};
}

void ImageButton::attachedTo(Stage*) { fitImage(); }

// Both images draw into the default image's box, so pressing never moves the
// edges the finger is judged against.
void ImageButton::fitImage() {
    const Size s = size();
    // Zero in both means there is nothing to fit to, as before a stage is attached, so the image
    // keeps the size it has.
    if (s.width > 0 || s.height > 0) image_->setSize(s.width, s.height);
}

void ImageButton::setPressed(bool pressed) {
    if (pressed == pressed_) return;
    pressed_ = pressed;
    image_->setFile(pressed && !pressedFile_.empty() ? pressedFile_ : default_);
}

bool ImageButton::handle(const Touch& touch) {
    if (!enabled_) return false;
    const bool inside = hitTest(fromStage(touch.pos));
    switch (touch.phase) {
        case TouchPhase::Began: {
            setPressed(true);
            // Copied and called last: the handler may destroy this button.
            if (auto press = onPress) press();
            return true;
        }
        case TouchPhase::Moved: setPressed(inside); return true;
        case TouchPhase::Ended: {
            // Read before setPressed(false) clears it. Both parts are needed: a finger last seen
            // outside has already dropped pressed_.
            const bool tapped = pressed_ && inside;
            setPressed(false);
            if (auto tap = onTap; tapped && tap) tap();
            return true;
        }
        case TouchPhase::Cancelled: setPressed(false); return true;
    }
    return true;
}

}  // namespace platform
