#include "platform/animation.h"

#include <algorithm>
#include <utility>

#include "platform/node.h"
#include "platform/runtime.h"

namespace platform {

double easeLinear(double t) { return t; }
double easeOutQuad(double t) { return t * (2 - t); }
double easeInOutQuad(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }

namespace {

// Every value is a pure function of (now - start), so a late or skipped
// frame never changes where the tween ends.
class Tween final : public Animation {
public:
    Tween(Runtime& runtime, Node& node, TweenSpec spec)
        : node_(node), spec_(std::move(spec)), start_(runtime.now()),
          from_{node.x(), node.y()}, alphaFrom_(node.alpha()), rotationFrom_(node.rotation()) {
        frames_ = runtime.onFrame([this](Millis now) { step(now); });
    }

    [[nodiscard]] bool finished() const override { return finished_; }
    void cancel() override {
        finished_ = true;
        frames_.reset();
    }

private:
    void step(Millis now) {
        const double total = double(spec_.duration.count());
        const double t = total <= 0 ? 1.0 : std::clamp(double((now - start_).count()) / total, 0.0, 1.0);
        apply(spec_.easing ? spec_.easing(t) : t);
        if (t < 1.0) return;
        finished_ = true;
        // Exchanged, not moved: a moved-from std::function may keep its
        // callable (libc++ does), and the completion must run only once.
        auto done = std::exchange(spec_.onComplete, nullptr);
        frames_.reset();
        // Last: the completion may start tweens on this node, which drops
        // finished ones like this, or destroy the node altogether.
        if (done) done();
    }

    void apply(double k) {
        const auto mix = [k](double a, double b) { return a + (b - a) * k; };
        if (spec_.moveTo) node_.setPosition(mix(from_.x, spec_.moveTo->x), mix(from_.y, spec_.moveTo->y));
        if (spec_.alphaTo) node_.setAlpha(mix(alphaFrom_, *spec_.alphaTo));
        if (spec_.rotateTo) node_.setRotation(mix(rotationFrom_, *spec_.rotateTo));
    }

    Node& node_;
    TweenSpec spec_;
    Millis start_;
    Point from_;
    double alphaFrom_, rotationFrom_;
    bool finished_ = false;
    Subscription frames_;
};

}  // namespace

Animation& tween(Runtime& runtime, Node& node, TweenSpec spec) {
    return node.addAnimation(std::make_unique<Tween>(runtime, node, std::move(spec)));
}

}  // namespace platform
