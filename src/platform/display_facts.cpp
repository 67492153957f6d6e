/*
 * Turns the display figures a backend supplies into a DeviceInfo, keeping no state of its own.
 */
#include "platform/display_facts.h"

#include <utility>

namespace platform {

DeviceInfo deviceInfoOf(std::string identifier, std::string platformName, std::string model,
                        const DisplayFacts& display, bool onScreenKeyboard) {
    // DeviceInfo wants the inverse scale: 2 pixels per unit become 0.5. A zero or negative scale
    // gives 1, which avoids dividing by zero.
    const double unitsPerPixel = display.pixelsPerUnit > 0 ? 1 / display.pixelsPerUnit : 1;
    return DeviceInfo{
        .identifier = std::move(identifier),
        .platformName = std::move(platformName),
        .model = std::move(model),
        .pixelWidth = display.pixelWidth,
        .density = display.dotsPerInch,
        .contentScaleX = unitsPerPixel,
        .contentScaleY = unitsPerPixel,
        .visibleArea = RectF{0, 0, kContentWidth, kContentHeight},
        .onScreenKeyboard = onScreenKeyboard,
    };
}

}  // namespace platform
