#pragma once

// Two stand-in screens built only from the neutral layer, so the window has
// something to show (and the window test something to click) until the
// start-up chain opens the real ones: a header band with "TELVA" and a button
// that goes to the other screen.

namespace platform {
class ScreenRegistry;
struct Services;
}  // namespace platform

namespace platform::qt {

inline constexpr const char* kPlaceholderScreen = "placeholder";
inline constexpr const char* kPlaceholderSecondScreen = "placeholder2";
inline constexpr double kPlaceholderButtonX = 384, kPlaceholderButtonY = 760;  // centre, content units

void registerPlaceholderScreens(ScreenRegistry& registry, Services& services);

}  // namespace platform::qt
