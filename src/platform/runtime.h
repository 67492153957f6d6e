#pragma once

// The one clock of the app. Only the backend moves it (real time in the Qt
// window, sim.advance(ms) in tests); everything else reads now(), sets
// one-shot timers and registers per-frame callbacks here.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/geometry.h"
#include "platform/subscription.h"

namespace platform {

class Runtime {
public:
    // ---- queries
    [[nodiscard]] Millis now() const { return now_; }
    [[nodiscard]] bool wantsFrames() const;        // a frame callback is registered
    [[nodiscard]] bool hasTimers() const;
    [[nodiscard]] Millis nextTimerDue() const;     // only meaningful with hasTimers()

    // ---- scheduling; the returned guard cancels when it dies (harmless after
    // the runtime itself is gone). Callbacks may schedule and cancel freely,
    // their own registration included.
    [[nodiscard]] Subscription after(Millis delay, std::function<void()> fire);
    [[nodiscard]] Subscription onFrame(std::function<void(Millis now)> frame);
    // Fire-and-forget one-shot (start-up steps that outlive every screen).
    void post(Millis delay, std::function<void()> fire);

    // ---- backend side
    // Moves the clock to `now` (never backwards), firing due timers in due
    // order (each at its own due time), then the frame callbacks once.
    void advanceTo(Millis now);
    void runFrame();  // frame callbacks at the current time plus the frame lead
    // Frame callbacks are given now + `lead`: the time their frame is on
    // screen when the display shows each frame until the next one (a
    // transition's first painted frame then shows its first step, not its
    // starting point). 0 unless the backend sets it; timers keep real time.
    void setFrameLead(Millis lead) { frameLead_ = lead; }
    // Called whenever timers or frame callbacks change, so the backend can
    // (re)arm its timer or start/stop its 60 Hz frame timer.
    std::function<void()> onScheduleChanged;

private:
    struct Timer {
        Millis due;
        std::uint64_t seq;
        std::function<void()> fire;
    };
    void changed();
    [[nodiscard]] Subscription guard(std::uint64_t id, bool frame);
    [[nodiscard]] const Timer* nextDue(Millis limit) const;

    Millis now_{0};
    Millis frameLead_{0};
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, Timer> timers_;
    std::map<std::uint64_t, std::function<void(Millis)>> frames_;
    std::vector<std::uint64_t> frameIds_;  // runFrame's buffer, reused
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // watched by guards
};

}  // namespace platform
