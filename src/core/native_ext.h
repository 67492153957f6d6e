#pragma once

// Native text fields sized for a line of text at a given font size, on any
// device: the field's height is the line box of a text "X" plus a margin, both
// corrected by the device factor.

#include <memory>

#include "platform/node.h"

namespace platform {
struct Services;
}

namespace core::nativeExt {

struct ScaledTextField {
    std::unique_ptr<platform::TextField> field;  // centred at (x, y): anchor 0.5, 0.5
    double fontSize = 0;                          // f: the native font size (size ÷ content scale ÷ device factor)
};

// Device factor: "iPhone OS" → pixel width ÷ 768 on "iPad"/"iPad Simulator",
// pixel width ÷ 320 otherwise; "Android" → density ÷ 160; other platforms 1.
[[nodiscard]] double deviceFactor(const platform::DeviceInfo& device);

[[nodiscard]] ScaledTextField newScaledTextField(platform::Services& services, double x, double y, double width,
                                                 double size);

}  // namespace core::nativeExt
