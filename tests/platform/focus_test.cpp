// The one focus: which places it stops at and in what order, moving between
// rows with the list following, activation through the same path as a tap,
// the screen's back and submit buttons, and the change notification.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/focus.h"
#include "platform/metrics.h"
#include "platform/reading_order.h"
#include "platform/screen.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/table_view.h"
#include "sim/sim_fixture.h"

namespace {

using platform::FocusTarget;
using platform::Point;
using platform::Transition;

constexpr double kRow = platform::metrics::kRowHeight;

class FocusTest : public sim::SimFixture {
protected:
    platform::Group& layer() { return sim.stage().screenLayer(); }
    platform::Focus& focus() { return sim.stage().focus(); }

    platform::ImageButton& button(std::string name, double x, double y, double w = 100, double h = 60) {
        auto& b = layer().add(std::make_unique<platform::ImageButton>("images/" + name + ".png",
                                                                      "images/" + name + "2.png", w, h));
        b.setPosition(x, y);
        b.setName(name);
        b.onTap = [this, name] { events.push_back("tap " + name); };
        return b;
    }
    // A table of `count` rows at (0, top), rows reacting when `reacts(i)`.
    platform::TableView& table(double top, double height, int count, const std::function<bool(int)>& reacts) {
        auto& t = layer().add(std::make_unique<platform::TableView>(sim.runtime(), 768, height));
        t.setPosition(0, top);
        t.setName("list");
        for (int i = 0; i < count; ++i) {
            platform::RowSpec spec;
            if (reacts(i)) spec.onTap = [this, i] { events.push_back("row " + std::to_string(i)); };
            t.addRow(std::move(spec));
        }
        return t;
    }
    // Names of the places in reading order ("list#3" for a row).
    std::vector<std::string> order() {
        std::vector<std::string> out;
        for (const auto& t : focus().targets()) out.push_back(label(t));
        return out;
    }
    static std::string label(const FocusTarget& t) {
        if (!t) return "none";
        return t.isRow() ? t.node->name() + "#" + std::to_string(t.row) : t.node->name();
    }
    std::string focused() { return label(focus().focused()); }
    platform::Millis now() { return sim.clock.now(); }

    std::vector<std::string> events;
};

TEST_F(FocusTest, PlacesReadTopToBottomAndLeftToRightWhateverTheTreeOrder) {
    // Added in a scrambled order, as a screen adds its footer before its list.
    auto& footer = button("footer", 300, 1250);
    table(300, 400, 4, [](int i) { return i != 1; });  // row 1 reacts to nothing
    button("right", 600, 40);
    button("left", 20, 50);  // a little lower than "right", still the same line
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/check.png", false, 60, 60));
    box.setPosition(300, 200);
    box.setName("check");
    auto& field = layer().add(std::make_unique<platform::TextField>(400, 60));
    field.setPosition(100, 120);
    field.setName("field");
    auto& hidden = button("hidden", 300, 900);
    hidden.setVisible(false);
    auto& disabled = button("disabled", 400, 900);
    disabled.setEnabled(false);
    auto& offscreen = button("offscreen", -400, 900);  // a drawer parked left of the screen
    (void)footer, (void)offscreen;
    // Rows below the list's view (row 3 starts at 330 of a 400-high view,
    // row 4 would be beyond) still read before the footer under the list.
    EXPECT_EQ(order(), (std::vector<std::string>{"left", "right", "field", "check", "list#0", "list#2", "list#3", "footer"}));
}

TEST(ReadingOrderTest, LinesTopToBottomLeftToRightAndBlocksKeepTheirInsides) {
    using platform::ReadingKey;
    struct Item {
        const char* name;
        ReadingKey key;
    };
    std::vector<Item> items{
        {"footer", {{384, 1300}}},
        {"row 9 (far below, in the list)", {{384, 700}, {384, 2000}}},
        {"right, a little higher", {{600, 40}}},
        {"row 0", {{384, 700}, {384, 55}}},
        {"left", {{20, 60}}},
        {"below the line", {{20, 100}}},
    };
    platform::sortInReadingOrder(items, [](const Item& i) -> const ReadingKey& { return i.key; });
    std::vector<std::string> names;
    for (const auto& i : items) names.emplace_back(i.name);
    EXPECT_EQ(names, (std::vector<std::string>{"left", "right, a little higher", "below the line", "row 0",
                                               "row 9 (far below, in the list)", "footer"}));
}

TEST_F(FocusTest, TabAndShiftTabWrapRoundAndStartFromEitherEnd) {
    button("a", 0, 0);
    button("b", 200, 0);
    button("c", 400, 0);
    const struct {
        const char* name;
        bool forward;
        std::string after;
    } steps[] = {
        {"Tab from nothing: the first", true, "a"},   {"Tab", true, "b"},
        {"Tab", true, "c"},                           {"Tab at the end wraps to the first", true, "a"},
        {"Shift+Tab at the start wraps to the last", false, "c"}, {"Shift+Tab", false, "b"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(s.forward ? focus().next() : focus().previous());
        EXPECT_EQ(focused(), s.after);
        EXPECT_TRUE(focus().ringShown());
    }
    focus().clear();
    EXPECT_TRUE(focus().previous());
    EXPECT_EQ(focused(), "c") << "Shift+Tab from nothing: the last";
}

TEST_F(FocusTest, CoveredPlacesAreSkippedUntilUncovered) {
    button("under", 100, 300);
    button("beside", 600, 300);
    // A drawer drawn over the first button takes its touches (as the menu's does).
    auto& drawer = layer().add(std::make_unique<platform::Rect>(500, 800, platform::Color::rgb(30, 30, 30)));
    drawer.setPosition(0, 200);
    drawer.onTouch = [](const platform::Touch&) { return true; };
    EXPECT_EQ(order(), (std::vector<std::string>{"beside"}));
    drawer.setX(-500);
    EXPECT_EQ(order(), (std::vector<std::string>{"under", "beside"}));
}

TEST_F(FocusTest, EnterTapsThroughTheStageWithThePressedImageFirst) {
    auto& b = button("ok", 300, 300);
    bool pressedDuringPress = false;
    b.onPress = [&] { pressedDuringPress = b.image().file() == "images/ok2.png"; };
    ASSERT_TRUE(focus().next());
    focus().press(now());
    EXPECT_EQ(b.image().file(), "images/ok2.png") << "key down shows the pressed image";
    EXPECT_TRUE(pressedDuringPress);
    EXPECT_TRUE(events.empty()) << "the action waits for the key to come up";
    focus().release(now());
    EXPECT_EQ(b.image().file(), "images/ok.png");
    EXPECT_EQ(events, (std::vector<std::string>{"tap ok"}));
    EXPECT_TRUE(focus().ringShown()) << "the key's own touch keeps the ring";

    // A finger's touch hides the ring but leaves the focus where it was.
    sim.tapAt({700, 1300});
    EXPECT_FALSE(focus().ringShown());
    EXPECT_EQ(focused(), "ok");
}

TEST_F(FocusTest, CheckboxFlipsAndTextFieldTakesTheEditorFocus) {
    auto& box = layer().add(std::make_unique<platform::Checkbox>("images/check.png", false, 60, 60));
    box.setPosition(100, 100);
    box.setName("check");
    std::vector<bool> changes;
    box.onChange = [&](bool on) { changes.push_back(on); };
    auto& field = layer().add(std::make_unique<platform::TextField>(400, 60));
    field.setPosition(100, 300);
    field.setName("field");
    std::vector<platform::FieldPhase> phases;
    field.onEvent = [&](const platform::FieldEvent& e) { phases.push_back(e.phase); };

    ASSERT_TRUE(focus().next());
    EXPECT_TRUE(focus().activate(now()));
    EXPECT_EQ(changes, std::vector<bool>{true});
    ASSERT_TRUE(focus().next());
    sim.settle();  // the editor takes the focus, as the native one would
    EXPECT_EQ(phases, std::vector<platform::FieldPhase>{platform::FieldPhase::Began});
    ASSERT_TRUE(focus().next());  // back round to the checkbox: the field lets go
    sim.settle();
    EXPECT_EQ(phases, (std::vector<platform::FieldPhase>{platform::FieldPhase::Began, platform::FieldPhase::Ended}));
    EXPECT_EQ(focused(), "check");

    // A field the user clicks into takes the one focus, without the ring.
    sim.field("field").focus();
    EXPECT_EQ(focused(), "field");
    EXPECT_FALSE(focus().ringShown());
}

TEST_F(FocusTest, ArrowsMoveBetweenReactingRowsAndTheListFollows) {
    auto& list = table(200, 5 * kRow, 20, [](int i) { return i % 5 != 4; });  // every fifth row is inert
    ASSERT_TRUE(focus().focus({&list, 2}));
    const struct {
        int delta;
        long row;
        bool moved;
    } steps[] = {{+1, 3, true}, {+1, 5, true} /* skips inert row 4 */, {-1, 3, true}, {+1, 5, true}};
    for (const auto& s : steps) {
        EXPECT_EQ(focus().moveRow(s.delta), s.moved);
        EXPECT_EQ(focus().focused().row, s.row);
    }
    // Down to the last reacting row: the list scrolls just enough to show it whole.
    while (focus().moveRow(+1)) {}
    EXPECT_EQ(focus().focused().row, 18);
    EXPECT_DOUBLE_EQ(list.contentOffset(), 19 * kRow - 5 * kRow);
    const auto ring = focus().ring();
    ASSERT_TRUE(ring);
    EXPECT_DOUBLE_EQ(ring->y, 200 + 18 * kRow - list.contentOffset()) << "the ring sits on the row";
    // Up again to the first: the list scrolls back to the top.
    while (focus().moveRow(-1)) {}
    EXPECT_EQ(focus().focused().row, 0);
    EXPECT_DOUBLE_EQ(list.contentOffset(), 0);

    // Enter on a row scrolled into view taps that row.
    ASSERT_TRUE(focus().focus({&list, 13}));
    EXPECT_TRUE(focus().activate(now()));
    EXPECT_EQ(events, (std::vector<std::string>{"row 13"}));
}

TEST_F(FocusTest, ANodeInAScrollViewIsScrolledIntoViewWhenFocused) {
    auto& view = layer().add(std::make_unique<platform::ScrollView>(sim.runtime(), 768, 400));
    view.setPosition(0, 200);
    auto& far = view.content().add(std::make_unique<platform::ImageButton>("images/far.png", "images/far2.png", 200, 80));
    far.setPosition(100, 900);
    far.setName("far");
    far.onTap = [this] { events.push_back("far"); };
    view.fitContentHeight();
    ASSERT_EQ(order(), (std::vector<std::string>{"far"}));
    ASSERT_TRUE(focus().next());
    EXPECT_DOUBLE_EQ(view.contentOffset(), 980 - 400);
    EXPECT_TRUE(focus().activate(now()));
    EXPECT_EQ(events, (std::vector<std::string>{"far"}));
}

TEST_F(FocusTest, ChangesAreReportedAndADyingNodeTakesTheFocusWithIt) {
    auto& a = button("a", 0, 0);
    button("b", 200, 0);
    std::vector<std::string> heard;
    auto sub = focus().onChange([&](const FocusTarget& t) { heard.push_back(label(t)); });
    focus().next();
    focus().next();
    focus().next();  // wraps to a
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "b", "a"}));
    layer().remove(a);  // handed back and dropped at once
    EXPECT_EQ(focused(), "none");
    EXPECT_FALSE(focus().ring());
    sub.reset();
    focus().next();
    EXPECT_EQ(heard.size(), 3u) << "no reports after the subscription died";
}

// A screen with a back button, a field and a submit button.
class FormScreen final : public platform::Screen {
public:
    explicit FormScreen(std::vector<std::string>& events) : events_(events) {}
    void build() override {
        auto& back = root().add(std::make_unique<platform::ImageButton>("images/volver.png", "images/volver2.png", 96, 96));
        back.onTap = [this] { events_.push_back("back"); };
        setBackButton(&back);
        auto& field = root().add(std::make_unique<platform::TextField>(400, 60));
        field.setPosition(100, 300);
        field.setName("field");
        field.onEvent = [this](const platform::FieldEvent& e) {
            if (e.phase == platform::FieldPhase::Submitted) events_.push_back("field submitted");
        };
        auto& send = root().add(std::make_unique<platform::ImageButton>("images/enviar.png", "images/enviar2.png", 200, 80));
        send.setPosition(100, 500);
        send.onTap = [this] { events_.push_back("send"); };
        setSubmitButton(&send);
    }

private:
    std::vector<std::string>& events_;
};

TEST_F(FocusTest, BackAndReturnTapTheButtonsTheScreenNames) {
    auto info = sim.device.info();
    info.onScreenKeyboard = false;  // a desktop keyboard: Return submits the form
    sim.device.set(info);
    sim.registry().add("form", [this](platform::Json) { return std::make_shared<FormScreen>(events); });
    sim.registry().add("bare", [](platform::Json) {
        struct Bare final : platform::Screen {
            void build() override {}
        };
        return std::make_shared<Bare>();
    });
    ASSERT_TRUE(sim.openScreen("form"));
    EXPECT_TRUE(focus().back(now()));
    sim.field("field").type("x").submit();
    EXPECT_EQ(events, (std::vector<std::string>{"back", "field submitted", "send"}))
        << "the field's own handler runs before the submit button";
    EXPECT_EQ(focused(), "field");
    ASSERT_TRUE(sim.openScreen("bare"));
    EXPECT_EQ(focused(), "none") << "a screen change clears the focus";
    EXPECT_FALSE(focus().back(now())) << "no back button: nothing happens";

    // A phone's return key does only what the field does with it.
    info.onScreenKeyboard = true;
    sim.device.set(info);
    events.clear();
    ASSERT_TRUE(sim.openScreen("form"));
    sim.field("field").type("x").submit();
    EXPECT_EQ(events, (std::vector<std::string>{"field submitted"}));
}

TEST_F(FocusTest, ADesktopStartsEachFormInItsFirstField) {
    sim.registry().add("form", [this](platform::Json) { return std::make_shared<FormScreen>(events); });
    ASSERT_TRUE(sim.openScreen("form"));
    EXPECT_EQ(focused(), "none") << "with an on-screen keyboard nothing takes the focus by itself";
    auto info = sim.device.info();
    info.onScreenKeyboard = false;
    sim.device.set(info);
    sim.screens().open("form", Transition::Forward);
    sim.finishTransition();
    sim.settle();
    EXPECT_EQ(focused(), "field");
    EXPECT_FALSE(focus().ringShown());
    ASSERT_NE(sim.field("field").node(), nullptr);
    EXPECT_TRUE(sim.field("field").node()->focused());
}

}  // namespace
