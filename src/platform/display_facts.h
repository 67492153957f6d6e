#pragma once

// What a backend's window or page knows of the display it is on, and the
// device facts that follow from it, the same way on every backend.

#include <string>

#include "platform/interfaces.h"

namespace platform {

struct DisplayFacts {
    double pixelsPerUnit = 1;  // device pixels per content unit (scale × device pixel ratio)
    int pixelWidth = 768;      // window or page width in device pixels
    double dotsPerInch = 96;
};

// The device's facts: its own (identifier, names, keyboard) and the
// display's (pixel width, density, content units per device pixel; the
// whole content area is visible).
[[nodiscard]] DeviceInfo deviceInfoOf(std::string identifier, std::string platformName, std::string model,
                                      const DisplayFacts& display, bool onScreenKeyboard);

}  // namespace platform
