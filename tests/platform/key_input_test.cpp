// Desktop keys and the wheel on the simulated backend: what each key does
// through KeyInput, as the window maps its events.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus.h"
#include "platform/key_input.h"
#include "platform/metrics.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/table_view.h"
#include "sim/sim_fixture.h"

namespace {

using platform::InputKey;

constexpr double kRow = platform::metrics::kRowHeight;
// The view shows five whole rows, and the offsets expected below are worked out from that. The
// wheel test also relies on y 400 falling inside the list and y 1300 below it, so check those
// points when changing either value.
constexpr double kTop = 200, kView = 5 * kRow;

class KeyInputTest : public sim::SimFixture {
protected:
    platform::Group& layer() { return sim.stage().screenLayer(); }
    // Every row reacts to a tap by logging its index, so each one is a place the focus can stop
    // at. The scroll bar adds a second child to the table, which the wheel test counts.
    platform::TableView& list(int rows) {
        auto& t = layer().add(std::make_unique<platform::TableView>(sim.runtime(), 768, kView));
        t.setPosition(0, kTop);
        t.setScrollBar();
        for (int i = 0; i < rows; ++i) t.addRow({.onTap = [this, i] { events.push_back("row " + std::to_string(i)); }});
        return t;
    }
    std::vector<std::string> events;
};

TEST_F(KeyInputTest, WheelScrollsTheListUnderThePointerClampedAtBothEnds) {
    auto& t = list(20);  // 15 rows more than the view
    // 20 rows less the 5 in view.
    const double max = 15 * kRow;
    const struct {
        const char* name;
        platform::Point at;
        double dy;
        double offset;
        bool scrolled;
    } steps[] = {
        {"towards the top at the top: nothing", {384, 400}, -120, 0, false},
        {"down by a touchpad's pixels", {384, 400}, 37.5, 37.5, true},
        {"beside the list: nothing", {384, 1300}, 100, 37.5, false},
        {"far down stops at the end", {384, 400}, 10000, max, true},
        {"down again at the end: nothing", {384, 400}, 50, max, false},
        {"back up", {384, 400}, -max - 500, 0, true},
    };
    // The steps share one table and build on each other: the 37.5 left by the second is what the
    // third must leave alone. The result tells whether the list moved, so it is false at either
    // end even with the pointer over the list.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(sim.wheel(s.at, s.dy), s.scrolled);
        EXPECT_DOUBLE_EQ(t.contentOffset(), s.offset);
    }
    // A wheel's notches glide: each ease heads on from where the last was going.
    EXPECT_TRUE(sim.wheel({384, 400}, kRow, true));
    // No time passes between the two notches, so adding to the current offset instead of the
    // pending target would end near one row, not two.
    EXPECT_TRUE(sim.wheel({384, 400}, kRow, true));
    EXPECT_LT(t.contentOffset(), 2 * kRow);
    sim.advance(60);
    EXPECT_GT(t.contentOffset(), 0);
    EXPECT_LT(t.contentOffset(), 2 * kRow);
    sim.advance(100);
    EXPECT_DOUBLE_EQ(t.contentOffset(), 2 * kRow);
    EXPECT_FALSE(t.scrolling()) << "no frames once it has arrived";
    // From two rows down, three rows up would end at -kRow.
    EXPECT_TRUE(sim.wheel({384, 400}, -3 * kRow, true));
    sim.advance(200);
    EXPECT_DOUBLE_EQ(t.contentOffset(), 0) << "clamped";
    EXPECT_FALSE(sim.wheel({384, 400}, -kRow, true)) << "at the top a notch up does nothing";
    // The scroll bar shows with a list taller than its view.
    ASSERT_EQ(t.children().size(), 2u);
    EXPECT_TRUE(t.children().back()->visible());
}

TEST_F(KeyInputTest, PageKeysHomeAndEndMoveTheListWithTheFocusOrTheFirstOne) {
    auto& t = list(30);
    // A page is half a row short of the view, 4.5 rows, so two pages down reach 9 rows, and End
    // stops at 30 - 5 = 25.
    const double max = 25 * kRow, page = kView - kRow / 2;
    const struct {
        InputKey key;
        double offset;
    } steps[] = {{InputKey::PageDown, page}, {InputKey::PageDown, 2 * page}, {InputKey::PageUp, page},
                 {InputKey::End, max},       {InputKey::PageDown, max},      {InputKey::Home, 0}};
    // Nothing has been focused, so the keys fall to the only list on the stage.
    for (const auto& s : steps) {
        sim.key(s.key);
        EXPECT_DOUBLE_EQ(t.contentOffset(), s.offset);
    }
}

TEST_F(KeyInputTest, KeyboardAloneOpensARowTwoDownFromTheFirst) {
    list(10);
    // Added after the list but left unpositioned at the top, so Tab reaches it first. It is never
    // registered as a screen's back button, which is why the Back key finds nothing at the end.
    auto& back = layer().add(std::make_unique<platform::ImageButton>("images/volver.png", "images/volver2.png", 96, 96));
    back.onTap = [this] { events.push_back("back"); };
    EXPECT_TRUE(sim.key(InputKey::Tab));    // the button above the list
    EXPECT_TRUE(sim.key(InputKey::Down));   // outside a list Down is the next place: row 0
    EXPECT_TRUE(sim.key(InputKey::Down));   // row 1
    EXPECT_TRUE(sim.key(InputKey::Down));   // row 2
    EXPECT_TRUE(sim.keyDown(InputKey::Enter));
    EXPECT_TRUE(events.empty()) << "the tap comes when the key comes up";
    EXPECT_TRUE(sim.keyUp(InputKey::Enter));
    EXPECT_EQ(events, (std::vector<std::string>{"row 2"}));
    EXPECT_FALSE(sim.key(InputKey::Back)) << "no screen, no back button";
}

TEST_F(KeyInputTest, QuitAsksTheAppToEnd) {
    EXPECT_TRUE(sim.key(InputKey::Quit));
    // The simulated app counts the request instead of ending the test program.
    EXPECT_EQ(sim.app.exitRequests(), 1);
}

}  // namespace
