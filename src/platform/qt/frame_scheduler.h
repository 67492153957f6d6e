#pragma once

#include <functional>

#include <QTimer>

namespace platform {
class Runtime;
class Stage;
}  // namespace platform

namespace platform::qt {

class ContentWindow;
class EventClock;

// Drives the runtime from real time with as little waking as possible: a
// 60 Hz frame timer only while something asks for frames (a tween, momentum,
// a spinner), one single-shot timer for the next one-shot due, and a repaint
// only when the stage changed. With nothing moving the app sleeps.
class FrameScheduler {
public:
    static constexpr int kFrameIntervalMs = 16;

    FrameScheduler(Runtime& runtime, EventClock& clock, Stage& stage, ContentWindow& window);
    ~FrameScheduler();
    FrameScheduler(const FrameScheduler&) = delete;
    FrameScheduler& operator=(const FrameScheduler&) = delete;

    [[nodiscard]] bool framesRunning() const { return frames_.isActive(); }
    // Runs each time the frames stop: nothing moves any more (a transition
    // has ended and its old screen is gone).
    std::function<void()> onStill;
    [[nodiscard]] bool timerArmed() const { return due_.isActive(); }

private:
    void reschedule();

    Runtime& runtime_;
    EventClock& clock_;
    Stage& stage_;
    QTimer frames_, due_;
};

}  // namespace platform::qt
