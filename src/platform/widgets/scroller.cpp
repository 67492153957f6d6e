/*
 * Keeps one offset and moves it directly, under a dragging finger, or from a frame callback. Every
 * change goes through apply(), which clamps it and reports it only if it differs. momentum_ holds
 * the frame subscription for both coasting, run by step(), and the eased wheel move, run by
 * glide(); gliding_ tells the two apart. A touch has to enter through began() before moved() or
 * ended() act on it.
 */
#include "platform/widgets/scroller.h"

#include <algorithm>
#include <cmath>

#include "platform/animation.h"
#include "platform/metrics.h"
#include "platform/runtime.h"

namespace platform {

namespace {
constexpr double kFrictionPerMs = 0.996;   // velocity kept per millisecond of coasting
constexpr double kStopVelocity = 0.02;     // units per ms below which coasting ends
constexpr double kMaxVelocity = 6;         // units per ms
constexpr double kVelocitySmoothing = 0.6; // weight of the newest sample
constexpr Millis kStaleMove{100};          // a pause this long before release means no fling
constexpr Millis kGlide{120};              // a wheel notch's ease
}  // namespace

Scroller::Scroller(Runtime& runtime) : runtime_(runtime) {}

void Scroller::setExtent(double contentHeight, double viewHeight) {
    contentHeight_ = contentHeight;
    viewHeight_ = viewHeight;
    if (offset_ > maxOffset()) apply(maxOffset());
}

double Scroller::maxOffset() const { return std::max(0.0, contentHeight_ - viewHeight_); }

void Scroller::scrollTo(double offset) {
    momentum_.reset();
    gliding_ = false;
    apply(offset);
}

bool Scroller::glideBy(double dy) {
    // Notches add up: at offset 20 on the way to 50, another 50 aims at 100, not 70, and eases
    // there from 20.
    const double base = gliding_ ? glideTo_ : offset_;
    const double to = std::clamp(base + dy, 0.0, maxOffset());
    if (to == base) return false;
    glideFrom_ = offset_;
    glideTo_ = to;
    glideStart_ = runtime_.now();
    gliding_ = true;
    momentum_ = runtime_.onFrame([this](Millis now) { glide(now); });
    return true;
}

void Scroller::glide(Millis now) {
    const double t = std::clamp(double((now - glideStart_).count()) / double(kGlide.count()), 0.0, 1.0);
    apply(glideFrom_ + (glideTo_ - glideFrom_) * easeOutQuad(t));
    if (t < 1) return;
    gliding_ = false;
    momentum_.reset();
}

bool Scroller::scrollBy(double dy) {
    const double before = offset_;
    // Goes through scrollTo() rather than apply() so that a running glide or coast ends and cannot
    // overwrite the new offset on the next frame.
    scrollTo(offset_ + dy);
    return offset_ != before;
}

void Scroller::apply(double offset) {
    offset = std::clamp(offset, 0.0, maxOffset());
    if (offset == offset_) return;
    offset_ = offset;
    if (onOffset) onOffset(offset_);
}

void Scroller::began(const Touch& touch) {
    // A finger on moving content stops it, as on a phone.
    momentum_.reset();
    gliding_ = false;
    tracking_ = true;
    dragging_ = false;
    startOffset_ = offset_;
    velocity_ = 0;
    lastPos_ = touch.pos;
    lastTime_ = touch.time;
}

void Scroller::moved(const Touch& touch) {
    if (!tracking_) return;
    const double dy = touch.pos.y - touch.start.y;
    // The distance counts both axes, so a sideways movement also turns the touch into a drag.
    if (!dragging_ && std::hypot(touch.pos.x - touch.start.x, dy) > metrics::kDragThreshold) {
        dragging_ = true;
        if (onDragStart) onDragStart();
    }
    if (!dragging_) return;
    const double dt = double((touch.time - lastTime_).count());
    // Moves that share a timestamp would divide by zero, so they leave the velocity as it was.
    if (dt > 0) {
        // Negated because a finger moving up makes the offset grow.
        const double sample = -(touch.pos.y - lastPos_.y) / dt;
        velocity_ = kVelocitySmoothing * sample + (1 - kVelocitySmoothing) * velocity_;
    }
    lastPos_ = touch.pos;
    lastTime_ = touch.time;
    // Measured from the start of the touch, not from the last move: from offset 100, a finger 30
    // units higher gives 130. The distance covered before the threshold is therefore made up when
    // the drag begins.
    apply(startOffset_ - dy);
}

void Scroller::ended(const Touch& touch) {
    if (!tracking_) return;
    // Taken before moved() below, which sets lastTime_ to this touch's time and would make every
    // pause look like zero.
    const Millis sinceMove = touch.time - lastTime_;
    if (touch.pos != lastPos_) moved(touch);
    tracking_ = false;
    const bool fling = dragging_ && sinceMove < kStaleMove && std::abs(velocity_) > kStopVelocity;
    dragging_ = false;
    if (!fling || maxOffset() <= 0) return;
    velocity_ = std::clamp(velocity_, -kMaxVelocity, kMaxVelocity);
    lastFrame_ = runtime_.now();
    gliding_ = false;
    momentum_ = runtime_.onFrame([this](Millis now) { step(now); });
}

void Scroller::cancelled() {
    tracking_ = false;
    dragging_ = false;
}

void Scroller::step(Millis now) {
    const double dt = double((now - lastFrame_).count());
    lastFrame_ = now;
    // A frame without elapsed time moves nothing, and the check at the end would take that for
    // reaching an edge and stop the coast.
    if (dt <= 0) return;
    const double before = offset_;
    apply(offset_ + velocity_ * dt);
    // Using dt as the exponent makes the decay independent of the frame rate: 16 ms keep about
    // 0.94 of the velocity, as one frame or as two of 8 ms.
    velocity_ *= std::pow(kFrictionPerMs, dt);
    // Coasting ends when slow enough or when an edge stopped the content.
    if (std::abs(velocity_) < kStopVelocity || offset_ == before) momentum_.reset();
}

}  // namespace platform
