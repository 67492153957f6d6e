#pragma once

// Tweens: a value that is a pure function of (now - start). An animation is
// owned by the node it moves (Node::addAnimation), registers a frame callback
// only while live, and runs its completion callback once, after the final
// value has been applied. The completion may start new animations.

#include <functional>
#include <memory>
#include <optional>

#include "platform/geometry.h"
#include "platform/subscription.h"

namespace platform {

class Node;
class Runtime;

using Easing = double (*)(double t);
double easeLinear(double t);
double easeOutQuad(double t);
double easeInOutQuad(double t);

struct TweenSpec {
    Millis duration{200};
    std::optional<Point> moveTo{};      // position
    std::optional<double> alphaTo{};
    std::optional<double> rotateTo{};   // degrees
    Easing easing = easeOutQuad;
    std::function<void()> onComplete{};
};

class Animation {
public:
    virtual ~Animation() = default;
    [[nodiscard]] virtual bool finished() const = 0;
    virtual void cancel() = 0;  // stops where it is; no completion
};

// Starts a tween of `node` from its current values; returns the animation,
// owned by the node. A zero duration applies the end values on the next frame.
Animation& tween(Runtime& runtime, Node& node, TweenSpec spec);

}  // namespace platform
