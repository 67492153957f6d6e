#pragma once

// The vertical scrolling gesture shared by the scroll and table views: it
// turns touches into an offset (0 at the top, growing as content moves up),
// tells a drag beyond the threshold from a tap, and keeps the content moving
// after release with decaying velocity. The frame callback exists only while
// the content moves by momentum.

#include <functional>

#include "platform/geometry.h"
#include "platform/node.h"
#include "platform/subscription.h"

namespace platform {

class Runtime;

class Scroller {
public:
    explicit Scroller(Runtime& runtime);
    Scroller(const Scroller&) = delete;
    Scroller& operator=(const Scroller&) = delete;

    // ---- extent: content height against the view height
    void setExtent(double contentHeight, double viewHeight);
    [[nodiscard]] double maxOffset() const;
    [[nodiscard]] double offset() const { return offset_; }
    void scrollTo(double offset);  // clamped; stops momentum
    // Wheel, touchpad and keys: moves by `dy`, clamped at the ends; false
    // when the content did not move (at an end, or nothing to scroll).
    bool scrollBy(double dy);
    // The same distance covered in a short ease (a wheel's notch), from
    // wherever an earlier glide was heading; false when already at that end.
    bool glideBy(double dy);
    [[nodiscard]] bool moving() const { return momentum_.active(); }

    // ---- gesture: feed every touch phase; began() starts tracking.
    void began(const Touch& touch);
    void moved(const Touch& touch);
    void ended(const Touch& touch);  // releases with momentum when dragging
    void cancelled();
    [[nodiscard]] bool dragging() const { return dragging_; }  // moved beyond the threshold

    std::function<void(double offset)> onOffset;  // after every change
    std::function<void()> onDragStart;            // the touch became a scroll

private:
    void apply(double offset);
    void step(Millis now);
    void glide(Millis now);

    Runtime& runtime_;
    double contentHeight_ = 0, viewHeight_ = 0, offset_ = 0;
    double startOffset_ = 0, velocity_ = 0;  // velocity in units per ms
    Point lastPos_;
    Millis lastTime_{0}, lastFrame_{0};
    bool tracking_ = false, dragging_ = false, gliding_ = false;
    double glideFrom_ = 0, glideTo_ = 0;
    Millis glideStart_{0};
    Subscription momentum_;  // coasting after a fling, or a glide
};

}  // namespace platform
