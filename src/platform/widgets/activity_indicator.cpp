/*
 * Builds a ring of spokes once, then turns the whole group in spoke-sized jumps from a frame
 * callback. Holding the frame subscription is what counts as running: start() takes it and stop()
 * resets it. The angle comes from the clock alone, so no step count is kept between frames.
 */
#include "platform/widgets/activity_indicator.h"

#include <cmath>
#include <numbers>

#include "platform/runtime.h"

namespace platform {

namespace {
constexpr int kSpokes = 12;
constexpr double kTurnMs = 1000;  // one full turn, stepped a spoke at a time
}  // namespace

ActivityIndicator::ActivityIndicator(Runtime& runtime, double radius, Color color) : runtime_(runtime) {
    setSize(radius * 2, radius * 2);
    setAnchor(0.5, 0.5);
    spokes_ = &add(std::make_unique<Group>());
    spokes_->setPosition(radius, radius);
    for (int i = 0; i < kSpokes; ++i) {
        const double a = 2 * std::numbers::pi * i / kSpokes;
        const Point inner{std::cos(a) * radius * 0.45, std::sin(a) * radius * 0.45};
        const Point outer{std::cos(a) * radius, std::sin(a) * radius};
        // Spokes fade behind the leading one, which gives the turning look.
        Color c = color;
        // Replaces the alpha of the given colour: spoke 0 gets 63 (63.75 cut off) and the last one
        // 255.
        c.a = std::uint8_t(255 * (0.25 + 0.75 * double(i) / (kSpokes - 1)));
        spokes_->add(std::make_unique<Line>(inner, outer, c, std::max(2.0, radius / 8)));
    }
    setVisible(false);
}

void ActivityIndicator::start() {
    setVisible(true);
    if (!frames_.active()) frames_ = runtime_.onFrame([this](Millis now) { turn(now); });
}

void ActivityIndicator::stop() {
    frames_.reset();
    setVisible(false);
}

void ActivityIndicator::turn(Millis now) {
    // A step lasts about 83.3 ms, so a clock of 200 ms gives 2.4, cut to step 2, which is 60
    // degrees.
    const auto step = std::int64_t(double(now.count()) / (kTurnMs / kSpokes)) % kSpokes;
    spokes_->setRotation(360.0 * double(step) / kSpokes);
}

}  // namespace platform
