/*
 * Drives the runtime's timers and frame callbacks, and the tweens built on them, with a simulated
 * clock that the tests step through sim.advance. The timer tests hold or drop the handle that
 * after returns, because dropping it cancels the timer. The tween tests share one Group, added to
 * the screen layer in SetUp, and read its position and alpha after chosen steps. hasTimers and
 * wantsFrames then tell whether finished or cancelled work is still registered.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/node.h"
#include "platform/runtime.h"
#include "sim/sim_fixture.h"

namespace {

using platform::Millis;
using platform::Point;
using platform::TweenSpec;

// Callbacks append to fired, so its order is the order in which they ran. GoogleTest builds a new
// fixture for each test, so the list starts empty.
class RuntimeTest : public sim::SimFixture {
protected:
    platform::Runtime& rt() { return sim.runtime(); }
    std::vector<std::string> fired;
};

TEST_F(RuntimeTest, TimersFireInDueOrderAtTheirOwnTime) {
    std::vector<long> at;
    // The handles must stay in scope until the advance is over, or their timers would be
    // cancelled. The two timers at 400 show that equal due times fire in the order they were set.
    auto a = rt().after(Millis{2500}, [&] { fired.push_back("2500"), at.push_back(sim.now()); });
    auto b = rt().after(Millis{400}, [&] { fired.push_back("400"), at.push_back(sim.now()); });
    auto c = rt().after(Millis{1}, [&] { fired.push_back("1"), at.push_back(sim.now()); });
    auto d = rt().after(Millis{400}, [&] { fired.push_back("400 second"), at.push_back(sim.now()); });
    sim.advance(3000);
    EXPECT_EQ(fired, (std::vector<std::string>{"1", "400", "400 second", "2500"}));
    // One advance covers all 3000, yet each callback reads its own due time from the clock, so the
    // advance has to stop at 1, 400 and 2500 on its way.
    EXPECT_EQ(at, (std::vector<long>{1, 400, 400, 2500}));
}

TEST_F(RuntimeTest, TimerDoesNotFireEarlyOrTwice) {
    int count = 0;
    auto t = rt().after(Millis{400}, [&] { ++count; });
    sim.advance(399);
    EXPECT_EQ(count, 0);
    sim.advance(1);
    EXPECT_EQ(count, 1);
    sim.advance(10000);
    EXPECT_EQ(count, 1);
}

TEST_F(RuntimeTest, DroppedGuardCancelsTheTimer) {
    int count = 0;
    {
        auto t = rt().after(Millis{10}, [&] { ++count; });
    }
    auto kept = rt().after(Millis{10}, [&] { ++count; });
    kept.reset();
    sim.advance(100);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(rt().hasTimers());
}

TEST_F(RuntimeTest, TimerSetByATimerFiresInTheSameAdvanceWhenDue) {
    // Unlike after, post needs no handle to be kept. The inner timer is set at 1 and is due at 1 +
    // 1 = 2, still inside the advance of 5.
    rt().post(Millis{1}, [&] {
        fired.push_back("step 1 at " + std::to_string(sim.now()));
        rt().post(Millis{1}, [&] { fired.push_back("step 2 at " + std::to_string(sim.now())); });
    });
    sim.advance(5);
    EXPECT_EQ(fired, (std::vector<std::string>{"step 1 at 1", "step 2 at 2"}));
}

TEST_F(RuntimeTest, FrameCallbacksRunOnlyWhileRegistered) {
    int frames = 0;
    auto f = rt().onFrame([&](Millis) { ++frames; });
    EXPECT_TRUE(rt().wantsFrames());
    sim.advance(160);
    EXPECT_GE(frames, 10);
    f.reset();
    EXPECT_FALSE(rt().wantsFrames());
    const int before = frames;
    sim.advance(160);
    EXPECT_EQ(frames, before);
}

TEST_F(RuntimeTest, GuardOutlivingTheRuntimeIsHarmless) {
    // Declared outside the block so that it outlives the runtime, and its reset then runs with no
    // runtime behind it.
    platform::Subscription late;
    {
        platform::Runtime local;
        late = local.after(Millis{5}, [] {});
    }
    late.reset();  // must not touch the destroyed runtime
    SUCCEED();
}

TEST_F(RuntimeTest, ScheduleChangesAreReported) {
    int changes = 0;
    rt().onScheduleChanged = [&] { ++changes; };
    auto t = rt().after(Millis{5}, [] {});
    EXPECT_EQ(changes, 1);
    t.reset();
    EXPECT_EQ(changes, 2);
    // The callback refers to a local variable while the runtime lives on in the fixture, so it is
    // removed before that variable goes away.
    rt().onScheduleChanged = nullptr;
}

// ---- tweens ------------------------------------------------------------------------------

class TweenTest : public RuntimeTest {
protected:
    platform::Group& node() { return *node_; }
    // The layer owns the Group and node_ only borrows it, so a test that removes the layer's
    // children must also clear node_.
    void SetUp() override { node_ = &sim.stage().screenLayer().add(std::make_unique<platform::Group>()); }
    platform::Group* node_ = nullptr;
};

TEST_F(TweenTest, ValuesFollowTheClockAndEndExactly) {
    // Half of the 200 ms linear move to (100, 50) gives (50, 25). A value the spec leaves out must
    // stay as the loop reset it: alpha 1 in the moves, position (0, 0) in the fade.
    const struct {
        const char* name;
        TweenSpec spec;
        long at;
        Point pos;
        double alpha;
    } cases[] = {
        {"half way, linear", {.duration = Millis{200}, .moveTo = Point{100, 50}, .easing = platform::easeLinear}, 100, {50, 25}, 1},
        {"end", {.duration = Millis{200}, .moveTo = Point{100, 50}}, 200, {100, 50}, 1},
        {"long after the end", {.duration = Millis{200}, .alphaTo = 0.0}, 5000, {0, 0}, 0},
        {"zero duration applies on the next frame", {.duration = Millis{0}, .moveTo = Point{7, 8}}, 0, {7, 8}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node().setPosition(0, 0);
        node().setAlpha(1);
        platform::tween(rt(), node(), c.spec);
        sim.advance(c.at);
        EXPECT_DOUBLE_EQ(node().x(), c.pos.x);
        EXPECT_DOUBLE_EQ(node().y(), c.pos.y);
        EXPECT_DOUBLE_EQ(node().alpha(), c.alpha);
        // The cases share one node, and the half way case still has 100 ms to run, which would
        // move the node during the next case.
        node().cancelAnimations();
    }
}

TEST_F(TweenTest, CompletionRunsOnceAfterTheFinalValue) {
    int done = 0;
    double xAtCompletion = -1;
    platform::tween(rt(), node(), {.duration = Millis{200}, .moveTo = Point{300, 0}, .onComplete = [&] {
                                       ++done;
                                       // Reading x inside the callback shows that the final value
                                       // is set before completion is reported.
                                       xAtCompletion = node().x();
                                   }});
    sim.advance(199);
    EXPECT_EQ(done, 0);
    sim.advance(1);
    sim.advance(1000);
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(xAtCompletion, 300);
    EXPECT_FALSE(rt().wantsFrames()) << "a finished tween asks for no more frames";
}

TEST_F(TweenTest, CompletionMayChainTheNextTween) {
    std::vector<long> ends;
    platform::tween(rt(), node(), {.duration = Millis{200}, .alphaTo = 0.0, .onComplete = [&] {
                                       ends.push_back(sim.now());
                                       platform::tween(rt(), node(), {.duration = Millis{400}, .alphaTo = 1.0,
                                                                      .onComplete = [&] { ends.push_back(sim.now()); }});
                                   }});
    sim.advance(200);
    ASSERT_EQ(ends.size(), 1u);
    const long end = ends[0];
    EXPECT_DOUBLE_EQ(node().alpha(), 0.0);
    sim.advance(200);
    // The second tween runs from 0 to 1 over 400 ms, so 200 ms is its half. It names no easing,
    // and the value expected is that of easeOutQuad.
    EXPECT_NEAR(node().alpha(), platform::easeOutQuad(0.5), 1e-9) << "the second tween starts from the first one's end";
    sim.advance(1000);
    EXPECT_DOUBLE_EQ(node().alpha(), 1.0);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_GE(ends[1], end + 400);
    EXPECT_LT(ends[1], end + 400 + 17) << "on the first frame at or after its end";
}

TEST_F(TweenTest, CancelledTweenStopsWhereItIsWithoutCompletion) {
    int done = 0;
    auto& a = platform::tween(rt(), node(), {.duration = Millis{200}, .moveTo = Point{200, 0}, .easing = platform::easeLinear,
                                             .onComplete = [&] { ++done; }});
    sim.advance(100);
    a.cancel();
    const double x = node().x();
    sim.advance(500);
    EXPECT_DOUBLE_EQ(node().x(), x);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(a.finished());
    EXPECT_FALSE(rt().wantsFrames());
}

TEST_F(TweenTest, NodeDestroyedMidTweenStopsItsFramesSafely) {
    int done = 0;
    platform::tween(rt(), node(), {.duration = Millis{200}, .moveTo = Point{200, 0}, .onComplete = [&] { ++done; }});
    sim.advance(50);
    sim.stage().screenLayer().removeAllChildren();
    node_ = nullptr;
    // Asked before the clock moves again: removing the node must itself end the request for
    // frames.
    EXPECT_FALSE(rt().wantsFrames());
    sim.advance(500);
    EXPECT_EQ(done, 0);
}

TEST_F(TweenTest, CompletionMayDestroyTheNodeItMoved) {
    platform::tween(rt(), node(), {.duration = Millis{100}, .alphaTo = 0.0, .onComplete = [&] {
                                       // This destroys the node while its own tween is still
                                       // calling back, so nothing may touch the node once the
                                       // callback returns.
                                       sim.stage().screenLayer().removeAllChildren();
                                       node_ = nullptr;
                                   }});
    sim.advance(200);
    EXPECT_EQ(node_, nullptr);
    EXPECT_TRUE(sim.stage().screenLayer().children().empty());
}

}  // namespace
