#pragma once

// A button drawn from two images: the default one, and the pressed one while
// a finger that went down on the button stays inside it. A tap is a touch
// that ends inside the button.

#include <functional>
#include <string>

#include "platform/node.h"

namespace platform {

class ImageButton : public Group {
public:
    // ---- construction: a 0 × 0 size takes the default image's size.
    ImageButton(std::string defaultImage, std::string pressedImage, double width = 0, double height = 0);

    // ---- events
    std::function<void()> onTap;
    std::function<void()> onPress;  // finger down on the button (optional)

    // ---- state
    void setEnabled(bool enabled);
    [[nodiscard]] bool enabled() const { return enabled_; }
    [[nodiscard]] bool pressed() const { return pressed_; }
    void setImages(std::string defaultImage, std::string pressedImage);
    [[nodiscard]] const std::string& defaultImage() const { return default_; }
    [[nodiscard]] const std::string& pressedImage() const { return pressedFile_; }
    [[nodiscard]] Image& image() { return *image_; }
    // A focus stop while it is enabled and something listens to it.
    [[nodiscard]] bool actionable() const override { return enabled_ && (onTap || onPress || Node::actionable()); }

    // ---- geometry: the default image's box, whichever image shows.
    [[nodiscard]] Size size() const override;

protected:
    void attachedTo(Stage* stage) override;

private:
    void fitImage();
    bool handle(const Touch& touch);
    void setPressed(bool pressed);

    std::string default_, pressedFile_;
    Image* image_;
    bool enabled_ = true, pressed_ = false, explicitSize_;
};

}  // namespace platform
