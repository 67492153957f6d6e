#include "platform/runtime.h"

#include <algorithm>
#include <utility>

namespace platform {

bool Runtime::wantsFrames() const { return !frames_.empty(); }

bool Runtime::hasTimers() const { return !timers_.empty(); }

Millis Runtime::nextTimerDue() const {
    const Timer* t = nextDue(Millis::max());
    return t ? t->due : now_;
}

Subscription Runtime::after(Millis delay, std::function<void()> fire) {
    const auto id = nextId_++;
    timers_.emplace(id, Timer{now_ + std::max(delay, Millis{0}), id, std::move(fire)});
    changed();
    return guard(id, false);
}

Subscription Runtime::onFrame(std::function<void(Millis now)> frame) {
    const auto id = nextId_++;
    frames_.emplace(id, std::move(frame));
    changed();
    return guard(id, true);
}

void Runtime::post(Millis delay, std::function<void()> fire) {
    const auto id = nextId_++;
    timers_.emplace(id, Timer{now_ + std::max(delay, Millis{0}), id, std::move(fire)});
    changed();
}

Subscription Runtime::guard(std::uint64_t id, bool frame) {
    return Subscription([this, id, frame, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        const auto erased = frame ? frames_.erase(id) : timers_.erase(id);
        if (erased) changed();
    });
}

// Timers are few (a handful of delays and time-outs), so a scan beats keeping
// a second index in step with cancellations.
const Runtime::Timer* Runtime::nextDue(Millis limit) const {
    const Timer* best = nullptr;
    for (const auto& [id, t] : timers_) {
        if (t.due > limit) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
    }
    return best;
}

void Runtime::advanceTo(Millis now) {
    const Millis target = std::max(now, now_);
    // Each timer fires at its own due time, in due order; timers set by a
    // firing timer that fall due before `target` fire in this same pass.
    while (const Timer* t = nextDue(target)) {
        now_ = std::max(now_, t->due);
        auto fire = std::move(timers_.extract(t->seq).mapped().fire);
        changed();
        if (fire) fire();
    }
    now_ = target;
    runFrame();
}

void Runtime::runFrame() {
    if (frames_.empty()) return;
    // The ids of this frame, in a buffer kept across frames so a frame
    // allocates nothing; a nested call (from a callback) gets a fresh one.
    std::vector<std::uint64_t> ids = std::move(frameIds_);
    ids.clear();
    for (const auto& [id, f] : frames_) ids.push_back(id);
    for (const auto id : ids) {
        const auto it = frames_.find(id);
        if (it == frames_.end()) continue;  // cancelled by an earlier callback
        // A copy: the callback may cancel itself and free the stored function.
        const auto frame = it->second;
        frame(now_ + frameLead_);
    }
    frameIds_ = std::move(ids);
}

void Runtime::changed() {
    if (onScheduleChanged) onScheduleChanged();
}

}  // namespace platform
