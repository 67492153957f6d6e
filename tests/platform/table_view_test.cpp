/*
 * Drives a TableView with simulated touches and clock steps, then compares its scroll offset, row
 * frames, drawn nodes and handler calls with expected values. Rows go in through addRow(), whose
 * press and tap handlers append to a shared list of events, so the order of entries shows what the
 * table reported. The table sits below the top of the stage, and at() turns a height within the
 * view into a stage point. A second fixture adds two sections for the pinned header tests. Later
 * tests cover momentum, the scroll bar, and clearing, including from inside a tap handler.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/metrics.h"
#include "platform/widgets/table_view.h"
#include "sim/sim_fixture.h"

namespace {

using platform::Point;
using platform::RowSpec;
using platform::TableView;

constexpr double kTop = 100, kHeight = 500, kRow = platform::metrics::kRowHeight,
                 kSection = platform::metrics::kSectionHeight;

// The stage's screen layer owns the table and table_ only points at it. Tests therefore empty the
// table with clear() and leave the node itself in place.
class TableViewTest : public sim::SimFixture {
protected:
    void SetUp() override {
        table_ = &sim.stage().screenLayer().add(std::make_unique<TableView>(sim.runtime(), 768, kHeight));
        table_->setPosition(0, kTop);
    }
    TableView& table() { return *table_; }

    // Appends a row whose handlers log its index. A height of 0 gives the default: kRow for a
    // plain row, kSection for a section. Sections get no onPress, so tapping one logs a "tap"
    // entry without a "press" before it.
    void addRow(const std::string& text, bool section = false) {
        // Read before the row is added, so it equals the new row's own index. After clear() the
        // numbering starts from 0 again.
        const std::size_t index = table().rowCount();
        // The build function may run long after this call returns, when the row first scrolls into
        // view, so it holds its own copy of text instead of the reference.
        table().addRow({.height = 0,
                        .section = section,
                        .build = [text](platform::Group& content, double) {
                            content.add(std::make_unique<platform::Text>(text, platform::Font{26, true}, platform::metrics::kBlack))
                                .setPosition(20, 10);
                        },
                        .onPress = section ? nullptr : std::function<void()>([this, index] { events.push_back("press " + std::to_string(index)); }),
                        .onTap = [this, index] { events.push_back("tap " + std::to_string(index)); }});
    }
    void addRows(int n) {
        for (int i = 0; i < n; ++i) addRow("Fila " + std::to_string(i));
    }
    // Table point (x, y within the view) on the stage.
    static Point at(double y) { return {300, kTop + y}; }
    // Relies on the layout of a row node: the background is its first child and the separator line
    // its last. The cast is unchecked, so a change in child order has to be followed here.
    const platform::Rect& background(std::size_t row) {
        return static_cast<const platform::Rect&>(*table().rowContent(row).parent()->children().front());
    }

    TableView* table_ = nullptr;
    std::vector<std::string> events;
};

TEST_F(TableViewTest, ThousandRowsBuildOnlyWhatIsInViewAndTapStillFindsThem) {
    addRows(1000);
    EXPECT_EQ(table().rowCount(), 1000u);
    EXPECT_DOUBLE_EQ(table().contentHeight(), 1000 * kRow);
    EXPECT_TRUE(table().realised(0));
    // Row 50 starts at 50 * 110 = 5500, far below the 500 tall view. The fifth row starts at 440
    // and is cut by the bottom edge, yet its text at 450 still counts as visible.
    EXPECT_FALSE(table().realised(50));
    const auto texts = sim.visibleTexts();
    EXPECT_EQ(texts, (std::vector<std::string>{"Fila 0", "Fila 1", "Fila 2", "Fila 3", "Fila 4"}));
    sim.tap("Fila 3");
    EXPECT_EQ(events, (std::vector<std::string>{"press 3", "tap 3"}));
}

TEST_F(TableViewTest, ScrolledOutRowsAreHiddenAndKeptUntilClear) {
    addRows(40);
    auto* built = &table().rowContent(1);
    // Forty rows are 4400 tall, so the offset can reach 3900. The 2200 asked for here is not
    // clamped and puts row 20 at the very top.
    table().scrollTo(20 * kRow);
    EXPECT_FALSE(sim.showsText("Fila 1"));
    EXPECT_TRUE(sim.showsText("Fila 20"));
    table().scrollTo(0);
    EXPECT_EQ(&table().rowContent(1), built) << "nodes a screen built in a row stay valid";
    EXPECT_TRUE(sim.showsText("Fila 1"));
}

// With rows of 110, a press at 150 lands on row 1 (110 to 220) and one at 400 on row 3 (330 to
// 440). A move of 5 stays a tap, while one of 50 becomes a drag, and a drag does not turn back
// into a tap even if the finger returns to where it began.
TEST_F(TableViewTest, PressTapAndDragAreTold) {
    const struct {
        const char* name;
        std::vector<Point> path;  // began, moves..., ended at the last point
        std::vector<std::string> events;
        double offset;
    } cases[] = {
        {"tap", {at(150), at(150)}, {"press 1", "tap 1"}, 0},
        {"small wobble is still a tap", {at(150), at(155), at(146)}, {"press 1", "tap 1"}, 0},
        {"drag scrolls and cancels the tap", {at(400), at(350), at(300)}, {"press 3"}, 100},
        {"drag back to the same row is no tap", {at(150), at(300), at(150)}, {"press 1"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing also puts the offset back to 0, so the same stage heights hit the same rows in
        // each case.
        table().clear();
        events.clear();
        addRows(30);
        sim.press(c.path.front());
        // The last point is left for release(), which also counts as movement: the drag case moves
        // only to 350, then releases at 300, and still ends at 400 - 300 = 100.
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) {
            sim.advance(100);  // slow moves: no momentum
            sim.moveTo(c.path[i]);
        }
        sim.advance(200);
        sim.release(c.path.back());
        EXPECT_EQ(events, c.events);
        EXPECT_DOUBLE_EQ(table().contentOffset(), c.offset);
        EXPECT_EQ(table().highlightedRow(), -1);
        EXPECT_FALSE(table().scrolling());
    }
}

TEST_F(TableViewTest, RowIsHighlightedOnlyWhilePressed) {
    addRows(10);
    const auto white = platform::metrics::kWhite, light = platform::metrics::kRowHighlight;
    sim.press(at(150));
    EXPECT_EQ(table().highlightedRow(), 1);
    EXPECT_EQ(background(1).fill(), light);
    EXPECT_EQ(background(0).fill(), white);
    sim.moveTo(at(250));  // a drag: the highlight goes
    EXPECT_EQ(background(1).fill(), white);
    // Pulling down at the top leaves the offset at 0, so the next press at 150 finds row 1 again.
    // Neither the drag nor the cancelled touch adds a tap, which leaves just two press entries.
    sim.release(at(250));
    sim.press(at(150));
    sim.cancelTouch();
    EXPECT_EQ(background(1).fill(), white);
    EXPECT_TRUE(events == (std::vector<std::string>{"press 1", "press 1"}));
}

TEST_F(TableViewTest, RowWithoutHandlersIsNotHighlighted) {
    table().addRow({.height = 0, .section = false, .build = {}, .onPress = {}, .onTap = {}});
    sim.press(at(20));
    EXPECT_EQ(table().highlightedRow(), -1);
    sim.release(at(20));
}

// The highlights flag alone is enough to light a row up; without it, a row lacking handlers stays
// unlit, as the test before shows.
TEST_F(TableViewTest, RowThatOnlyHighlightsIsHighlightedWhilePressed) {
    table().addRow({.height = 0, .section = false, .build = {}, .onPress = {}, .onTap = {}, .highlights = true});
    sim.press(at(20));
    EXPECT_EQ(table().highlightedRow(), 0);
    EXPECT_EQ(background(0).fill(), platform::metrics::kRowHighlight);
    sim.release(at(20));
    EXPECT_EQ(table().highlightedRow(), -1);
    EXPECT_EQ(background(0).fill(), platform::metrics::kWhite);
}

TEST_F(TableViewTest, RowsHaveSeparatorLinesAtTheirBottom) {
    addRows(3);
    const auto& row = *table().rowContent(0).parent();
    // The cast checks nothing, so the kind is asserted before color() and delta() are read.
    const auto& line = static_cast<const platform::Line&>(*row.children().back());
    ASSERT_EQ(line.kind(), platform::NodeKind::Line);
    EXPECT_EQ(line.color(), platform::metrics::kSeparator);
    EXPECT_NEAR(line.contentFrame().y, kTop + kRow, 1);
    EXPECT_DOUBLE_EQ(line.delta().x, 768);
}

// Section A (row 0) with rows 1–5, section B (row 6) with rows 7–16.
class TableSectionTest : public TableViewTest {
protected:
    // The base SetUp() must run first because it creates the table that addRow() fills. The number
    // in each label is the row's index, so "A2" is row 2 and "B7" is row 7.
    void SetUp() override {
        TableViewTest::SetUp();
        addRow("Sección A", true);
        for (int i = 1; i <= 5; ++i) addRow("A" + std::to_string(i));
        addRow("Sección B", true);
        for (int i = 7; i <= 16; ++i) addRow("B" + std::to_string(i));
    }
    // Climbs from the text to its content group and on to the row node, whose frame is in stage
    // coordinates. Returns -1 when the text is not found.
    double sectionTopOnStage(const char* title) {
        const auto* t = sim.findText(title);
        return t ? t->parent()->parent()->contentFrame().y : -1;
    }
    static constexpr double kB = kSection + 5 * kRow;  // top of section B in the content
};

TEST_F(TableSectionTest, SectionRowStaysPinnedWhileItsRowsScroll) {
    const struct {
        const char* name;
        double offset;
        long pinned;
        bool aShown, bShown;
        double pinnedTop;  // the pinned section's top on the stage
    } cases[] = {
        {"at rest", 0, 0, true, false, kTop},
        {"inside section A", 80, 0, true, false, kTop},
        {"section B pushes A up", kB - 20, 0, true, true, kTop + 20 - kSection},
        {"section B pinned", kB + 150, 6, false, true, kTop},
        {"back inside A", 100, 0, true, false, kTop},
    };
    // The cases run in order on one table, so the last one also proves that the pin returns to A
    // after B held it. At kB - 20, B's top is 20 below the view's top and A's bottom edge must
    // meet it, which puts A's top at 20 - kSection within the view.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table().scrollTo(c.offset);
        ASSERT_EQ(table().pinnedSection(), c.pinned);
        // rowFrame() is relative to the view and already includes scrolling and pinning, so adding
        // kTop is enough to get the stage position.
        EXPECT_DOUBLE_EQ(table().rowFrame(std::size_t(c.pinned)).y + kTop, c.pinnedTop);
        EXPECT_EQ(sim.showsText("Sección A"), c.aShown);
        EXPECT_EQ(sim.showsText("Sección B"), c.bShown);
    }
    table().scrollTo(kB - 20);
    EXPECT_DOUBLE_EQ(sectionTopOnStage("Sección B"), kTop + 20) << "B itself scrolls in its place";
}

TEST_F(TableSectionTest, TouchOnThePinnedSectionGoesToItNotTheRowUnder) {
    table().scrollTo(200);  // row A2 is under the pinned header
    sim.tapAt(at(10));
    EXPECT_EQ(events, (std::vector<std::string>{"tap 0"}));
    events.clear();
    // Just below the header, this touch is at content height 200 + kSection + 10. Row 2 covers
    // kSection + 110 to kSection + 220, so it takes the touch and logs a press and a tap.
    sim.tapAt(at(kSection + 10));
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "tap 2");
}

// ---- momentum ----------------------------------------------------------------------------

TEST_F(TableViewTest, FlingKeepsScrollingThenStopsAndAsksNoMoreFrames) {
    addRows(200);
    sim.drag(at(450), at(150), 6, 60);  // fast: 5 units per ms
    const double released = table().contentOffset();
    EXPECT_TRUE(table().scrolling());
    EXPECT_TRUE(sim.runtime().wantsFrames());
    sim.advance(100);
    EXPECT_GT(table().contentOffset(), released);
    // Long enough for the momentum to die out. After that the table must stop asking for frames,
    // and more time must not move the offset.
    sim.advance(10000);
    EXPECT_FALSE(table().scrolling());
    EXPECT_FALSE(sim.runtime().wantsFrames());
    const double rest = table().contentOffset();
    sim.advance(1000);
    EXPECT_DOUBLE_EQ(table().contentOffset(), rest);
}

TEST_F(TableViewTest, FlingStopsAtTheEnd) {
    addRows(8);  // 880 tall in a 500 view
    // The drag itself covers 300 of the 380 available (880 - 500), so the fling has 80 left and
    // must stop exactly at the limit.
    sim.drag(at(450), at(150), 6, 60);
    sim.advance(5000);
    EXPECT_DOUBLE_EQ(table().contentOffset(), 8 * kRow - kHeight);
    EXPECT_FALSE(sim.runtime().wantsFrames());
}

TEST_F(TableViewTest, PauseBeforeReleaseMeansNoFling) {
    addRows(50);
    sim.press(at(450));
    sim.advance(16);
    sim.moveTo(at(300));
    // The move of 150 in 16 ms is fast enough to fling, but holding still for 300 ms before
    // letting go discards that speed.
    sim.advance(300);
    sim.release(at(300));
    EXPECT_FALSE(table().scrolling());
    EXPECT_DOUBLE_EQ(table().contentOffset(), 150);
}

TEST_F(TableViewTest, FingerDownStopsAFling) {
    addRows(200);
    sim.drag(at(450), at(150), 6, 60);
    sim.advance(50);
    sim.press(at(200));
    // Checked before the release: touching down is what ends the fling.
    EXPECT_FALSE(table().scrolling());
    sim.release(at(200));
}

// ---- scroll bar ----------------------------------------------------------------------------

TEST_F(TableViewTest, ScrollBarIsDrawnFromThreeFramesWhileContentIsTaller) {
    sim.images.setSize("images/scrollbar.png", {24, 10});  // frames of 8 × 10
    table().setScrollBar();
    addRows(2);
    // Two rows are 220 tall and fit in 500, so the bar stays hidden even though it has been set.
    EXPECT_FALSE(sim.showsImage("images/scrollbar.png")) << "content fits: no bar";
    addRows(18);  // 22 rows of 110 in 500
    std::vector<const platform::Image*> pieces;
    // The bar remains the table's last child after more rows are added, so it is drawn over them.
    // Its three children are the top, middle and bottom pieces.
    for (const auto& c : table().children().back()->children()) pieces.push_back(static_cast<const platform::Image*>(c.get()));
    ASSERT_EQ(pieces.size(), 3u);
    // The bar's share of the view equals the view's share of the content: 500 * 500 / 2200 is
    // about 113.6, unless the minimum length is larger.
    const double length = std::max(platform::metrics::kScrollBarMinLength, kHeight * kHeight / table().contentHeight());
    const struct {
        const char* name;
        double offset;
        double top;
    } cases[] = {{"at the top", 0, kTop}, {"at the end", 1e9, kTop + kHeight - length}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        table().scrollTo(c.offset);
        for (int f = 0; f < 3; ++f) {
            EXPECT_EQ(pieces[std::size_t(f)]->frame(), f);
            EXPECT_EQ(pieces[std::size_t(f)]->frameCount(), 3);
            EXPECT_DOUBLE_EQ(pieces[std::size_t(f)]->contentFrame().x, 768 - 8);
            EXPECT_DOUBLE_EQ(pieces[std::size_t(f)]->contentFrame().width, 8);
        }
        EXPECT_DOUBLE_EQ(pieces[0]->contentFrame().y, c.top);
        const auto bottom = pieces[2]->contentFrame();
        EXPECT_DOUBLE_EQ(bottom.y + bottom.height, c.top + length);
        // The middle piece starts right under the top one, which is one frame, or 10, tall.
        EXPECT_DOUBLE_EQ(pieces[1]->contentFrame().y, c.top + 10);
    }
    EXPECT_TRUE(sim.showsImage("images/scrollbar.png"));
}

// ---- filling and clearing ----------------------------------------------------------------------

TEST_F(TableViewTest, RowsAddedOneByOneAppearInOrder) {
    for (int i = 0; i < 3; ++i) {
        addRow("Fila " + std::to_string(i));
        EXPECT_TRUE(sim.showsText("Fila " + std::to_string(i)));
    }
    EXPECT_EQ(sim.visibleTexts(), (std::vector<std::string>{"Fila 0", "Fila 1", "Fila 2"}));
    EXPECT_DOUBLE_EQ(table().rowFrame(2).y, 2 * kRow);
    // These labels start again from "Fila 0", so "Fila 9" is row 12, the last of 13. The huge
    // offset is clamped to 13 * 110 - 500 = 930.
    addRows(10);
    table().scrollTo(1e9);
    EXPECT_TRUE(sim.showsText("Fila 9"));
    EXPECT_DOUBLE_EQ(table().contentOffset(), 13 * kRow - kHeight);
}

TEST_F(TableViewTest, RowsOfTheirOwnHeight) {
    table().addRow({.height = 30, .section = false, .build = {}, .onPress = {}, .onTap = [this] { events.push_back("short"); }});
    table().addRow({.height = 300, .section = false, .build = {}, .onPress = {}, .onTap = [this] { events.push_back("tall"); }});
    EXPECT_DOUBLE_EQ(table().contentHeight(), 330);
    // The first row covers 0 to 30 and the second 30 to 330, so 25 and 35 fall on either side of
    // their border.
    sim.tapAt(at(25));
    sim.tapAt(at(35));
    EXPECT_EQ(events, (std::vector<std::string>{"short", "tall"}));
}

TEST_F(TableViewTest, ClearDeletesEveryRowAndStartsOver) {
    // Taken with the empty table already on the stage, so the count must return to exactly this
    // once the rows' nodes are gone.
    const long before = platform::Stage::liveNodes();
    addRows(30);
    table().scrollTo(600);
    table().clear();
    EXPECT_EQ(table().rowCount(), 0u);
    EXPECT_DOUBLE_EQ(table().contentOffset(), 0);
    EXPECT_TRUE(sim.visibleTexts().empty());
    EXPECT_EQ(platform::Stage::liveNodes(), before);
    addRow("Nueva");
    sim.tap("Nueva");
    EXPECT_EQ(events, (std::vector<std::string>{"press 0", "tap 0"}));
}

TEST_F(TableViewTest, RowTapMayClearTheTable) {
    // The handler deletes the row it belongs to and then uses its captured this again to add
    // another. The table must therefore keep the running handler alive until it returns.
    table().addRow({.height = 0, .section = false, .build = {}, .onPress = {}, .onTap = [this] {
                        table().clear();
                        addRow("Otra");
                    }});
    sim.tapAt(at(20));
    EXPECT_TRUE(sim.showsText("Otra"));
    EXPECT_EQ(table().rowCount(), 1u);
}

}  // namespace
