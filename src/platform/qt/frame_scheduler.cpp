#include "platform/qt/frame_scheduler.h"

#include <algorithm>

#include "platform/qt/content_window.h"
#include "platform/qt/event_clock.h"
#include "platform/runtime.h"
#include "platform/stage.h"

namespace platform::qt {

FrameScheduler::FrameScheduler(Runtime& runtime, EventClock& clock, Stage& stage, ContentWindow& window)
    : runtime_(runtime), clock_(clock), stage_(stage) {
    frames_.setInterval(kFrameIntervalMs);
    frames_.setTimerType(Qt::PreciseTimer);
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&frames_, &QTimer::timeout, [this] { clock_.sync(); });
    QObject::connect(&due_, &QTimer::timeout, [this] { clock_.sync(); });
    // A frame painted now stays up until the next tick: it shows the state
    // of one frame ahead, so the first frame of a fade is already visible.
    runtime_.setFrameLead(Millis{kFrameIntervalMs});
    runtime_.onScheduleChanged = [this] { reschedule(); };
    clock_.afterSync = [this] { reschedule(); };
    stage_.onDirty = [&window] { window.requestFrame(); };
    reschedule();
    if (stage_.dirty()) window.requestFrame();
}

FrameScheduler::~FrameScheduler() {
    runtime_.setFrameLead(Millis{0});
    runtime_.onScheduleChanged = nullptr;
    clock_.afterSync = nullptr;
    stage_.onDirty = nullptr;
}

void FrameScheduler::reschedule() {
    if (runtime_.wantsFrames()) {
        if (!frames_.isActive()) frames_.start();
    } else if (frames_.isActive()) {
        frames_.stop();
        if (onStill) onStill();
    }
    if (!runtime_.hasTimers()) {
        due_.stop();
        return;
    }
    // The runtime may lag real time (it moves only on events): count from now.
    const auto wait = std::max(Millis{0}, runtime_.nextTimerDue() - clock_.elapsed());
    due_.start(int(std::min<Millis::rep>(wait.count(), 24 * 3600 * 1000)));
}

}  // namespace platform::qt
