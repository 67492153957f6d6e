/*
 * Exercises an image button, a checkbox, a scroll view and an activity indicator by placing each
 * in the stage's screen layer and sending it simulated touches. Results are read from the image
 * file or frame shown, from offsets and visibility, and from callbacks that append to a list.
 * Fades, rotation and scroll momentum depend on the runtime clock, which the tests move with
 * sim.advance().
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/metrics.h"
#include "platform/widgets/activity_indicator.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/scroll_view.h"
#include "sim/sim_fixture.h"

namespace {

using platform::Point;

// The layer owns each widget, and a test keeps just the reference that add() returns. A widget
// given no position lies at the layer's origin, which is why a tap at {30, 30} hits a 60 by 60
// checkbox.
class WidgetsTest : public sim::SimFixture {
protected:
    platform::Group& layer() { return sim.stage().screenLayer(); }
    std::vector<std::string> events;
};

// ---- image button ---------------------------------------------------------------------------

TEST_F(WidgetsTest, ButtonShowsPressedImageWhileTheFingerIsDownInside) {
    auto& b = layer().add(std::make_unique<platform::ImageButton>("images/volver.png", "images/volver2.png", 100, 60));
    // The button now covers x 10 to 110 and y 10 to 70, so {50, 40} and {60, 30} are inside it and
    // {300, 40} is outside.
    b.setPosition(10, 10);
    b.onTap = [&] { events.push_back("tap"); };
    const struct {
        const char* name;
        std::vector<Point> path;  // down, moves..., up at the last
        std::vector<std::string> pressedAlong;  // image after each step but the last
        bool tapped;
    } cases[] = {
        {"tap", {{50, 40}, {50, 40}}, {"images/volver2.png"}, true},
        {"slide out and back in", {{50, 40}, {300, 40}, {60, 30}, {60, 30}}, {"images/volver2.png", "images/volver.png", "images/volver2.png"}, true},
        {"released outside", {{50, 40}, {300, 300}, {300, 300}}, {"images/volver2.png", "images/volver.png"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        sim.press(c.path.front());
        // The first entry is the image just after the press, and each move adds one more. The last
        // point belongs to the release, so a path of four points gives three entries.
        std::vector<std::string> seen{b.image().file()};
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            sim.moveTo(c.path[i]);
            seen.push_back(b.image().file());
        }
        sim.release(c.path.back());
        EXPECT_EQ(seen, c.pressedAlong);
        EXPECT_EQ(b.image().file(), "images/volver.png");
        EXPECT_EQ(events.size(), c.tapped ? 1u : 0u);
    }
}

TEST_F(WidgetsTest, ButtonTakesItsImageSizeAndIgnoresTouchesWhenDisabled) {
    sim.images.setSize("images/volver.png", {120, 80});
    // No size is passed, so the button takes that of its image, which is why the image's size is
    // set first.
    auto& b = layer().add(std::make_unique<platform::ImageButton>("images/volver.png", "images/volver2.png"));
    b.onTap = [&] { events.push_back("tap"); };
    EXPECT_EQ(b.size(), (platform::Size{120, 80}));
    sim.tapAt({110, 70});
    b.setEnabled(false);
    sim.tapAt({110, 70});
    EXPECT_EQ(events, (std::vector<std::string>{"tap"}));
    sim.tapImage("images/volver.png");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(WidgetsTest, ButtonTapMayDestroyTheButton) {
    auto& b = layer().add(std::make_unique<platform::ImageButton>("images/x.png", "", 50, 50));
    // This destroys the button while its own tap handler is running, so the button must not touch
    // its members after the call. The reference b dangles from then on, and the check below goes
    // through the layer.
    b.onTap = [&] { layer().removeAllChildren(); };
    sim.tapImage("images/x.png");
    EXPECT_TRUE(layer().children().empty());
}

// ---- checkbox ---------------------------------------------------------------------------------

TEST_F(WidgetsTest, CheckboxFlipsOnTapAndReportsTheNewState) {
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/check.png", false, 60, 60));
    std::vector<bool> changes;
    box.onChange = [&](bool on) { changes.push_back(on); };
    // Frame 0 of the two-frame sheet is the off state and frame 1 the on state.
    EXPECT_EQ(box.image().frame(), 0);
    EXPECT_EQ(box.image().frameCount(), 2);
    sim.tapAt({30, 30});
    EXPECT_TRUE(box.on());
    EXPECT_EQ(box.image().frame(), 1);
    sim.tapAt({30, 30});
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // Two taps have brought the box back to off, so this is a real change of state, yet onChange
    // is not called.
    box.setOn(true);
    EXPECT_EQ(box.image().frame(), 1);
    EXPECT_EQ(changes.size(), 2u) << "setting it is silent";

    box.setEnabled(false);
    sim.tapAt({30, 30});
    EXPECT_TRUE(box.on());
    EXPECT_EQ(changes.size(), 2u);

    sim.press({30, 30});
    sim.release({300, 300});
    EXPECT_TRUE(box.on()) << "released outside: no change";
}

TEST_F(WidgetsTest, CheckboxTurnsByCrossFadingItsFramesOnTheRuntimeClock) {
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/check.png", false, 60, 60));
    std::vector<bool> changes;
    box.onChange = [&](bool on) { changes.push_back(on); };
    // Lists only images with some opacity, so one that is fully transparent does not appear. Right
    // after turn() that leaves the old frame alone.
    const auto shown = [&] {
        std::vector<std::pair<int, double>> frames;  // (frame, alpha) of each image drawn, bottom first
        for (const auto& child : box.children())
            if (const auto* image = dynamic_cast<const platform::Image*>(child.get()); image && image->alpha() > 0)
                frames.emplace_back(image->frame(), image->alpha());
        return frames;
    };
    using Frames = std::vector<std::pair<int, double>>;
    box.turn(true, sim.runtime());
    EXPECT_TRUE(box.on()) << "the new state counts at once";
    EXPECT_EQ(shown(), (Frames{{0, 1.0}}));
    // A fade takes 150 ms, so after 50 ms the old frame at the bottom has dropped to 2/3 and the
    // new one above it has risen to 1/3. Another 100 ms completes it, and the extra image is
    // removed.
    sim.advance(50);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_NEAR(shown()[0].second, 2.0 / 3, 1e-9);
    EXPECT_NEAR(shown()[1].second, 1.0 / 3, 1e-9);
    EXPECT_EQ(shown()[1].first, 1);
    sim.advance(100);
    EXPECT_EQ(shown(), (Frames{{1, 1.0}}));
    EXPECT_EQ(box.children().size(), 1u);

    box.turn(true, sim.runtime());  // already on: nothing moves
    sim.advance(10);
    EXPECT_EQ(box.children().size(), 1u);

    box.turn(false, sim.runtime());
    sim.advance(50);
    box.setOn(true);  // a fade under way ends at once
    EXPECT_EQ(shown(), (Frames{{1, 1.0}}));
    box.turn(false, sim.runtime());
    sim.advance(50);
    box.turn(true, sim.runtime());  // back again: the first fade ends, the second starts from its end
    EXPECT_EQ(shown(), (Frames{{0, 1.0}}));
    // The second fade needs its full 150 ms, although the first was interrupted after 50, because
    // it starts from a fully shown frame 0.
    sim.advance(150);
    EXPECT_EQ(shown(), (Frames{{1, 1.0}}));
    EXPECT_TRUE(changes.empty()) << "turning is silent";
}

TEST_F(WidgetsTest, CheckboxTakesOneFrameOfItsSheet) {
    // Two frames side by side in a sheet 80 wide make each one 40 by 40, and that becomes the size
    // of the box.
    sim.images.setSize("images/check.png", {80, 40});
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/check.png", true));
    EXPECT_EQ(box.size(), (platform::Size{40, 40}));
    EXPECT_EQ(box.image().frame(), 1);
}

// ---- scroll view ------------------------------------------------------------------------------

TEST_F(WidgetsTest, ScrollViewScrollsItsContentAndClipsIt) {
    auto& view = layer().add(std::make_unique<platform::ScrollView>(sim.runtime(), 768, 400));
    view.setPosition(0, 200);
    for (int i = 0; i < 10; ++i) {
        view.content()
            .add(std::make_unique<platform::Text>("Campo " + std::to_string(i), platform::Font{24, false}, platform::metrics::kBlack))
            .setPosition(20, i * 100.0);
    }
    // The lowest text starts at 900 and is 24 * 1.2 = 28.8 tall, so the content is 928.8 tall.
    // "Campo 5" at 500 lies beyond the 400 that the view shows.
    view.fitContentHeight();
    EXPECT_NEAR(view.contentHeight(), 900 + 24 * 1.2, 1e-9);
    EXPECT_TRUE(sim.showsText("Campo 0"));
    EXPECT_FALSE(sim.showsText("Campo 5")) << "clipped below the view";

    sim.press({300, 550});
    sim.advance(50);
    sim.moveTo({300, 350});
    // The pause removes any momentum, so the offset stays at the dragged distance, 550 - 350 =
    // 200. That moves "Campo 0" above the view and brings "Campo 5" to 300 within it.
    sim.advance(300);
    sim.release({300, 350});
    EXPECT_DOUBLE_EQ(view.contentOffset(), 200);
    EXPECT_FALSE(sim.showsText("Campo 0"));
    EXPECT_TRUE(sim.showsText("Campo 5"));

    // Clamped to the largest offset, 928.8 - 400 = 528.8.
    view.scrollTo(1e9);
    EXPECT_DOUBLE_EQ(view.contentOffset(), view.contentHeight() - 400);
}

TEST_F(WidgetsTest, ButtonInsideAScrollViewStillGetsItsTap) {
    auto& view = layer().add(std::make_unique<platform::ScrollView>(sim.runtime(), 768, 400));
    auto& b = view.content().add(std::make_unique<platform::ImageButton>("images/ok.png", "", 100, 50));
    b.setPosition(50, 500);
    b.onTap = [&] { events.push_back("ok"); };
    // A height of 1000 in a view of 400 allows offsets up to 600, so the 300 used below is not cut
    // short. It lifts the button from 500 to 200 within the view.
    view.setContentHeight(1000);
    EXPECT_FALSE(sim.showsImage("images/ok.png"));
    view.scrollTo(300);
    sim.tapImage("images/ok.png");
    EXPECT_EQ(events, (std::vector<std::string>{"ok"}));
}

// ---- activity indicator -----------------------------------------------------------------------

TEST_F(WidgetsTest, ActivityIndicatorTurnsOnlyWhileRunning) {
    auto& spinner = layer().add(std::make_unique<platform::ActivityIndicator>(sim.runtime()));
    EXPECT_FALSE(spinner.visible());
    // An idle indicator must not ask for frames, or the runtime would be kept busy for nothing.
    // The same is checked again after stop().
    EXPECT_FALSE(sim.runtime().wantsFrames());
    spinner.start();
    EXPECT_TRUE(spinner.visible());
    EXPECT_TRUE(spinner.running());
    // The turning part is the indicator's first child, so the rotation is read there and not on
    // the indicator itself.
    const double before = spinner.children().front()->rotation();
    sim.advance(500);
    EXPECT_NE(spinner.children().front()->rotation(), before);
    spinner.stop();
    EXPECT_FALSE(spinner.visible());
    EXPECT_FALSE(sim.runtime().wantsFrames());
}

}  // namespace
