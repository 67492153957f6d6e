#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// Every duration in the app is in milliseconds of the runtime clock.
using Millis = std::chrono::milliseconds;

// Content units: the portrait content area is kContentWidth × kContentHeight,
// scaled into the window by the backend with letterboxing.
inline constexpr double kContentWidth = 768.0;
inline constexpr double kContentHeight = 1366.0;

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

struct RectF {
    double x = 0, y = 0, width = 0, height = 0;
    [[nodiscard]] bool contains(Point p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const RectF&) const = default;
};

// Colour channels 0–255, alpha 0–255.
struct Color {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    bool operator==(const Color&) const = default;
    [[nodiscard]] static constexpr Color rgb(int r, int g, int b, int a = 255) {
        return {std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), std::uint8_t(a)};
    }
};

}  // namespace platform
