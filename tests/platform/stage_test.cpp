/*
 * Pins what the stage promises about its node tree: which node a touch reaches, who hears the rest
 * of it, when a repaint is asked for and how small it may be, and how texts and images measure.
 * Cases build small trees on the simulated stage's screen layer and drive them with touches or
 * setters. Boxes made by the fixture log their touches in one shared list, which the touch cases
 * compare with the expected order. Tables reuse one stage for all their rows, so rows that depend
 * on a clean layer, log or dirty state reset it first.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/metrics.h"
#include "platform/node.h"
#include "platform/stage.h"
#include "sim/sim_fixture.h"

namespace {

using platform::Group;
using platform::Point;
using platform::Rect;
using platform::Touch;
using platform::TouchPhase;

// Supplies the logging boxes and the list they write to. Nodes belong to the layer, so the
// references box() returns die with removeAllChildren().
class StageTest : public sim::SimFixture {
protected:
    // A box that records the touches it gets and answers `consume`.
    Rect& box(platform::Node& parent, const std::string& name, double x, double y, double w, double h, bool consume = true) {
        auto& r = parent.add(std::make_unique<Rect>(w, h, platform::metrics::kWhite));
        r.setPosition(x, y);
        r.setName(name);
        // Name and answer are captured by value because the handler lives on in the node after
        // box() returns. Returning false for Began lets the touch go on to what lies beneath.
        r.onTouch = [this, name, consume](const Touch& t) {
            got.push_back(name + ":" + phaseName(t.phase));
            return consume;
        };
        return r;
    }
    static std::string phaseName(TouchPhase p) {
        switch (p) {
            case TouchPhase::Began: return "began";
            case TouchPhase::Moved: return "moved";
            case TouchPhase::Ended: return "ended";
            case TouchPhase::Cancelled: return "cancelled";
        }
        // Reached only by a value outside the enumerators; having no default case lets compilers
        // warn when a phase is added.
        return "?";
    }
    Group& layer() { return sim.stage().screenLayer(); }

public:
    // Public because handlers in a case's table reach it through a StageTest&; from a test's
    // derived class, protected access through the base type would not compile.
    std::vector<std::string> got;
};

TEST_F(StageTest, BeganGoesToTheTopmostNodeThatTakesIt) {
    const struct {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture anything and get the fixture as
        // an argument instead.
        void (*arrange)(StageTest&, Rect& under, Rect& over);
        std::vector<std::string> expected;
    } cases[] = {
        {"later sibling is on top", [](StageTest&, Rect&, Rect&) {}, {"over:began"}},
        {"invisible node is skipped", [](StageTest&, Rect&, Rect& over) { over.setVisible(false); }, {"under:began"}},
        {"hit-disabled node is skipped", [](StageTest&, Rect&, Rect& over) { over.setHitEnabled(false); }, {"under:began"}},
        {"refusal passes the touch on",
         [](StageTest& t, Rect&, Rect& over) {
             // Replaces the logging handler of the box, so the refusal is noted under a text of
             // its own.
             over.onTouch = [&t](const Touch&) {
                 t.got.push_back("over:refused");
                 return false;
             };
         },
         {"over:refused", "under:began"}},
        {"node without handler is transparent", [](StageTest&, Rect&, Rect& over) { over.onTouch = nullptr; }, {"under:began"}},
        {"moved away from the point", [](StageTest&, Rect&, Rect& over) { over.setPosition(400, 400); }, {"under:began"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Boxes of the previous row would otherwise stay on the layer and could take the tap.
        layer().removeAllChildren();
        got.clear();
        auto& under = box(layer(), "under", 0, 0, 200, 200);
        auto& over = box(layer(), "over", 50, 50, 100, 100);
        c.arrange(*this, under, over);
        // The point (100, 100) lies in both boxes: `under` spans 0 to 200 and `over` 50 to 150 on
        // each axis. What differs between rows is only whether `over` may take it.
        sim.tapAt({100, 100});
        ASSERT_FALSE(got.empty());
        // Only the beginning of the log is compared, since a tap also logs the phases after Began.
        // In the refusal row the two expected entries are followed by the end of the touch on
        // `under`.
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + long(c.expected.size())), c.expected);
    }
}

TEST_F(StageTest, ChildGetsTheTouchBeforeItsParent) {
    auto& parent = box(layer(), "parent", 0, 0, 300, 300);
    box(parent, "child", 10, 10, 50, 50);
    sim.tapAt({20, 20});
    // The child consumes the touch, so the parent hears neither its beginning nor its end.
    EXPECT_EQ(got, (std::vector<std::string>{"child:began", "child:ended"}));
}

TEST_F(StageTest, HiddenAncestorHidesTheWholeSubtree) {
    box(layer(), "under", 0, 0, 300, 300);
    auto& group = layer().add(std::make_unique<Group>());
    box(group, "inside", 0, 0, 300, 300);
    // Only the group is switched off, and by the hit flag rather than visibility; "inside" is
    // still enabled and lies on top, yet must be passed over.
    group.setHitEnabled(false);
    sim.tapAt({20, 20});
    EXPECT_EQ(got.front(), "under:began");
}

TEST_F(StageTest, ClippingParentStopsTouchesOutsideItsBox) {
    box(layer(), "under", 0, 0, 768, 768);
    // The box inside measures 400 by 400 but its parent clips to 100 by 100. The tap at (50, 50)
    // is within both; the one at (300, 300) is within the box only, so it falls through to
    // `under`.
    auto& clip = layer().add(std::make_unique<Group>());
    clip.setSize(100, 100);
    clip.setClip(true);
    box(clip, "overflow", 0, 0, 400, 400);
    sim.tapAt({50, 50});
    sim.tapAt({300, 300});
    EXPECT_EQ(got, (std::vector<std::string>{"overflow:began", "overflow:ended", "under:began", "under:ended"}));
}

TEST_F(StageTest, HitTestingHonoursAnchorScaleAndRotation) {
    const struct {
        const char* name;
        // The anchor is a fraction of the node's size, and position, scale and rotation all refer
        // to it. For the 50 by 50 box at (100, 100), a centred anchor covers 75 to 125, and scale
        // 2 from the corner covers 100 to 200. A quarter turn swings the box to x 50 to 100, so
        // (120, 120), inside before turning, is now outside.
        double anchor, scale, rotation;
        Point inside, outside;
    } cases[] = {
        {"centred anchor", 0.5, 1, 0, {80, 80}, {130, 130}},
        {"scaled up twice", 0, 2, 0, {190, 190}, {210, 210}},
        {"rotated a quarter turn about its corner", 0, 1, 90, {60, 120}, {120, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer().removeAllChildren();
        got.clear();
        auto& r = box(layer(), "r", 100, 100, 50, 50);
        r.setAnchor(c.anchor, c.anchor);
        r.setScale(c.scale);
        r.setRotation(c.rotation);
        sim.tapAt(c.inside);
        // Two entries are the began and ended of one tap.
        EXPECT_EQ(got.size(), 2u);
        got.clear();
        sim.tapAt(c.outside);
        EXPECT_TRUE(got.empty());
    }
}

TEST_F(StageTest, RestOfTheTouchGoesToTheCapturingNodeEvenOutsideIt) {
    box(layer(), "a", 0, 0, 100, 100);
    box(layer(), "b", 200, 0, 100, 100);
    sim.press({50, 50});
    // This point is over "b", but "a" took the Began and owns the touch until release, so "b"
    // hears nothing.
    sim.moveTo({250, 50});
    sim.release({250, 50});
    EXPECT_EQ(got, (std::vector<std::string>{"a:began", "a:moved", "a:ended"}));
    // The release must let go of the node, or the next touch would still be bound to it.
    EXPECT_EQ(sim.stage().captured(), nullptr);
}

TEST_F(StageTest, TouchStartIsReportedWithEveryPhase) {
    std::vector<Point> starts;
    auto& r = box(layer(), "r", 0, 0, 300, 300);
    r.onTouch = [&](const Touch& t) {
        starts.push_back(t.start);
        return true;
    };
    // Three steps make five events: Began, three Moved and Ended.
    sim.drag({10, 20}, {100, 200}, 3);
    ASSERT_EQ(starts.size(), 5u);
    for (const auto& s : starts) EXPECT_EQ(s, (Point{10, 20}));
}

TEST_F(StageTest, NodeDestroyedWhileCapturingIsForgotten) {
    auto& r = box(layer(), "r", 0, 0, 100, 100);
    sim.press({50, 50});
    // Without a capture in place the rest of the case would prove nothing, so this check is fatal.
    ASSERT_EQ(sim.stage().captured(), &r);
    // The node is destroyed here and `r` must not be used afterwards. The stage has to drop its
    // pointer now, because the move and release below would otherwise go to freed memory.
    layer().removeAllChildren();
    EXPECT_EQ(sim.stage().captured(), nullptr);
    sim.moveTo({60, 60});
    sim.release({60, 60});
    // A destroyed node gets no cancel, unlike one that is merely taken off the stage.
    EXPECT_EQ(got, (std::vector<std::string>{"r:began"}));
}

TEST_F(StageTest, NodeDestroyedByItsOwnHandlerIsSafe) {
    auto& r = box(layer(), "r", 0, 0, 100, 100);
    // The handler removes its own node and then still reads its captured `this`, so whatever calls
    // it must keep the function alive until it returns.
    r.onTouch = [this](const Touch&) {
        layer().removeAllChildren();
        got.push_back("gone");
        return true;
    };
    sim.tapAt({50, 50});
    // Although the handler returned true, the node is gone and must not be captured: the release
    // of the same tap finds nobody to call.
    EXPECT_EQ(got, (std::vector<std::string>{"gone"}));
    EXPECT_EQ(sim.stage().captured(), nullptr);
}

TEST_F(StageTest, NodeTakenOffTheStageMidTouchHearsOnlyACancel) {
    auto& r = box(layer(), "r", 0, 0, 100, 100);
    sim.press({50, 50});
    // remove() hands over ownership, and `owned` keeps the node alive so that it can still receive
    // the cancel. The move and release that follow must not reach it.
    auto owned = layer().remove(r);
    sim.moveTo({60, 60});
    sim.release({60, 60});
    EXPECT_EQ(got, (std::vector<std::string>{"r:began", "r:cancelled"}));
}

TEST_F(StageTest, BlockingInputCancelsTheTouchAndDropsNewOnes) {
    box(layer(), "r", 0, 0, 100, 100);
    sim.press({50, 50});
    // Blocking ends the running touch with one cancel. The release and the whole tap made while
    // blocked leave no trace, and are not replayed once input is allowed again.
    sim.stage().setInputBlocked(true);
    sim.release({50, 50});
    sim.tapAt({50, 50});
    sim.stage().setInputBlocked(false);
    sim.tapAt({50, 50});
    EXPECT_EQ(got, (std::vector<std::string>{"r:began", "r:cancelled", "r:began", "r:ended"}));
}

TEST_F(StageTest, ChangesMarkTheStageDirtyOnlyWhenAttached) {
    auto& r = box(layer(), "r", 0, 0, 100, 100);
    // Adding the box already dirtied the stage; clearing it makes the next check speak for the
    // detached node alone.
    sim.stage().clearDirty();
    platform::Rect detached(10, 10, platform::metrics::kWhite);
    detached.setPosition(5, 5);
    EXPECT_FALSE(sim.stage().dirty());
    int repaints = 0;
    sim.stage().onDirty = [&] { ++repaints; };
    r.setAlpha(0.5);
    r.setPosition(3, 3);
    EXPECT_TRUE(sim.stage().dirty());
    // Two changes make one call: once dirty, the stage stays silent until it is cleared.
    EXPECT_EQ(repaints, 1) << "one repaint request until the backend paints";
    // The callback refers to the local `repaints`, and the stage outlives this body, so it has to
    // be taken off before the counter goes.
    sim.stage().onDirty = nullptr;
}

// The backends keep an editor over each text field the stage shows. The stage finds its fields again only
// after one came, went or died, so each of those ways must be seen: a field missed keeps no editor, a
// field that died and is still listed is a dangling pointer in the next frame.
TEST_F(StageTest, ShownTextFieldsFollowEveryWayAFieldComesOrGoes) {
    auto& stage = sim.stage();
    // The field sits two levels below the returned group, so adding or removing a row shows
    // whether the stage notices fields deep inside a subtree and not just direct children.
    auto row = [](const std::string& name) {
        auto group = std::make_unique<Group>();
        group->add(std::make_unique<Group>()).add(std::make_unique<platform::TextField>(100, 30)).setName(name);
        return group;
    };
    // Asked again after every change, so each answer is also what a stale list would wrongly
    // repeat at the next step.
    auto shown = [&] {
        std::vector<std::string> names;
        for (const auto* field : stage.shownTextFields()) names.push_back(field->name());
        return names;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(shown(), Names{});
    auto& a = layer().add(row("a"));
    EXPECT_EQ(shown(), Names{"a"});
    layer().add(std::make_unique<Rect>(5, 5, platform::metrics::kWhite));  // rows without fields come and go freely
    auto& b = layer().add(row("b"));
    EXPECT_EQ(shown(), (Names{"a", "b"})) << "in tree order";
    // Both raw pointers are kept past the life of their fields on purpose. From then on they serve
    // only as addresses to look up and are not dereferenced.
    platform::TextField* fieldA = stage.shownTextFields().front();
    platform::TextField* fieldB = stage.shownTextFields().back();
    a.setVisible(false);
    EXPECT_EQ(shown(), Names{"b"}) << "a hidden ancestor hides it";
    // Being shown and being live are separate: hiding drops the field from the list, but only
    // leaving the stage makes the lookup return null.
    EXPECT_EQ(stage.liveTextField(fieldA), fieldA) << "hidden, it is still on the stage";
    a.setVisible(true);
    EXPECT_EQ(shown(), (Names{"a", "b"}));
    auto taken = layer().remove(b);
    EXPECT_EQ(shown(), Names{"a"}) << "taken off the stage";
    EXPECT_EQ(stage.liveTextField(fieldB), nullptr) << "an event for it finds no field";
    // The field dies after it has already left the stage; its destructor must not disturb the list
    // of those still there.
    taken.reset();
    EXPECT_EQ(shown(), Names{"a"}) << "died off the stage";
    // Empties the inner group while the row itself stays, so the field dies without its row being
    // removed.
    a.children().front()->removeAllChildren();
    EXPECT_EQ(shown(), Names{}) << "died on the stage";
    EXPECT_EQ(stage.liveTextField(fieldA), nullptr);
    platform::Group detached;
    detached.add(row("c"));
    EXPECT_EQ(shown(), Names{}) << "a tree on no stage";
    layer().add(row("d"));
    EXPECT_EQ(shown(), Names{"d"});
}

// Frames are painted only when something changed: a value set again to what
// it already is (a spinner's step, every frame) must not ask for one.
TEST_F(StageTest, SettingAValueANodeAlreadyHasAsksForNoFrame) {
    auto& rect = layer().add(std::make_unique<platform::Rect>(10, 10, platform::metrics::kBlack));
    auto& image = layer().add(std::make_unique<platform::Image>("images/sheet.png", 10, 10));
    // Three frames with frame 1 showing, which is why setFrame(1) counts as no change in the
    // table.
    image.setSheet(3, 1);
    auto& text = layer().add(std::make_unique<platform::Text>("uno", platform::Font{10, false}, platform::metrics::kBlack));
    rect.setRotation(30);
    const struct {
        const char* name;
        // `same` repeats the value the node holds and `other` sets a new one. Every row uses a
        // different property, so the changes left behind by earlier rows do not upset it.
        std::function<void()> same, other;
    } cases[] = {
        {"rotation", [&] { rect.setRotation(30); }, [&] { rect.setRotation(60); }},
        {"size", [&] { rect.setSize(10, 10); }, [&] { rect.setSize(10, 11); }},
        {"scale", [&] { rect.setScale(1); }, [&] { rect.setScale(2); }},
        {"anchor", [&] { rect.setAnchor(0, 0); }, [&] { rect.setAnchor(0.5, 0.5); }},
        {"clip", [&] { rect.setClip(false); }, [&] { rect.setClip(true); }},
        {"fill", [&] { rect.setFill(platform::metrics::kBlack); }, [&] { rect.setFill(platform::metrics::kWhite); }},
        {"sheet frame", [&] { image.setFrame(1); }, [&] { image.setFrame(2); }},
        {"image file", [&] { image.setFile("images/sheet.png"); }, [&] { image.setFile("images/other.png"); }},
        {"text colour", [&] { text.setColor(platform::metrics::kBlack); }, [&] { text.setColor(platform::metrics::kWhite); }},
        {"text font", [&] { text.setFont({10, false}); }, [&] { text.setFont({10, true}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.stage().clearDirty();
        c.same();
        EXPECT_FALSE(sim.stage().dirty());
        // The counter-check: a setter that never marks the stage would pass the quiet half too.
        c.other();
        EXPECT_TRUE(sim.stage().dirty());
    }
}

// A backend may paint only the box of the clipping node that holds every change since its last paint: a
// change that can show outside that box must widen it or leave no such clip.
TEST_F(StageTest, TheDirtyClipHoldsEveryChangeSinceThePaintOrThereIsNone) {
    // `list` and `other` are separate clips on the layer and `header` lies outside both. `cell`
    // clips inside `rows`, which is inside `list`, so a change in the cell is held by two nested
    // clips and the inner one is expected.
    struct Tree {
        Group *list, *rows, *cell, *other;  // a scrolling list; its rows; a clip inside it; a second list
        Rect *row, *inCell, *otherRow, *header;
    };
    const auto clipping = [](Group& parent) -> Group& {
        auto& g = parent.add(std::make_unique<Group>());
        g.setSize(100, 100);
        g.setClip(true);
        return g;
    };
    // None stands for a null dirtyClip(), where the backend has to paint everything.
    enum class Clip { None, List, Cell };
    const struct {
        const char* name;
        // A std::function rather than a function pointer because one row captures the fixture to
        // call markDirty() itself.
        std::function<void(Tree&)> change;
        // The smallest clip holding all the changes: cell and list together give the list, in
        // either order, and two separate lists share none. Moving a clip or ending its clipping
        // shows outside its old box, so it cannot hold its own change. A clip that died must not
        // be handed out either, even though the change happened inside it.
        Clip clip;
    } cases[] = {
        {"a row moves", [](Tree& t) { t.row->setPosition(0, 5); }, Clip::List},
        {"the rows scroll and a row fades", [](Tree& t) { t.rows->setY(-30); t.row->setAlpha(0.5); }, Clip::List},
        {"a row is added", [](Tree& t) { t.rows->add(std::make_unique<Rect>(100, 20, platform::metrics::kBlack)); }, Clip::List},
        {"a row goes", [](Tree& t) { (void)t.rows->remove(*t.row); }, Clip::List},
        {"inside the inner clip", [](Tree& t) { t.inCell->setFill(platform::metrics::kBlack); }, Clip::Cell},
        {"the inner clip, then the list around it", [](Tree& t) { t.inCell->setX(2); t.row->setX(2); }, Clip::List},
        {"the list around it, then the inner clip", [](Tree& t) { t.row->setX(2); t.inCell->setX(2); }, Clip::List},
        {"the clip itself moves", [](Tree& t) { t.list->setY(4); }, Clip::None},
        {"the clip stops clipping", [](Tree& t) { t.list->setClip(false); }, Clip::None},
        {"the rows of two lists", [](Tree& t) { t.row->setX(1); t.otherRow->setX(1); }, Clip::None},
        {"a row and a node outside every clip", [](Tree& t) { t.row->setX(1); t.header->setX(1); }, Clip::None},
        {"a change with no node", [this](Tree& t) { t.row->setX(1); sim.stage().markDirty(); }, Clip::None},
        {"the inner clip changes, then dies", [](Tree& t) { t.inCell->setX(3); t.rows->removeAllChildren(); }, Clip::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        layer().removeAllChildren();
        Tree t{};
        t.list = &clipping(layer());
        t.rows = &t.list->add(std::make_unique<Group>());
        t.row = &box(*t.rows, "row", 0, 0, 100, 20);
        t.cell = &clipping(*t.rows);
        t.inCell = &box(*t.cell, "in cell", 0, 0, 10, 10);
        t.other = &clipping(layer());
        t.otherRow = &box(*t.other, "other row", 0, 0, 100, 20);
        t.header = &box(layer(), "header", 0, 0, 100, 10);
        // Stands for a paint: building the tree dirtied the stage, and only the row's own change
        // should count.
        sim.stage().clearDirty();
        EXPECT_EQ(sim.stage().dirtyClip(), nullptr);
        c.change(t);
        EXPECT_TRUE(sim.stage().dirty());
        // Compared as pointers, so it must be the very clip node and not another with an equal
        // box.
        const platform::Node* want = c.clip == Clip::List ? t.list : c.clip == Clip::Cell ? t.cell : nullptr;
        EXPECT_EQ(sim.stage().dirtyClip(), want);
    }
}

TEST_F(StageTest, LiveNodesCountsEveryNodeUntilItDies) {
    // The fixture's own stage already has nodes, so the case compares with a starting count and
    // not with zero.
    const long before = platform::Stage::liveNodes();
    {
        auto g = std::make_unique<Group>();
        g->add(std::make_unique<Rect>(1, 1, platform::metrics::kWhite));
        g->add(std::make_unique<Group>()).add(std::make_unique<Group>());
        // One outer group, a rect, an inner group and the group within it make 4. None was ever
        // attached, so the count follows lifetime and not membership of a stage.
        EXPECT_EQ(platform::Stage::liveNodes(), before + 4);
    }
    EXPECT_EQ(platform::Stage::liveNodes(), before);
}

// ---- sizes that depend on the platform ---------------------------------------------------

TEST_F(StageTest, TextMeasuresWithTheStageMetricsOnceAttached) {
    const platform::Font font{20, false};
    auto text = std::make_unique<platform::Text>("Hola año", font, platform::metrics::kBlack);
    // Measured before attaching and read again after, so a size remembered from the detached state
    // would be caught.
    const auto detached = text->size();
    auto& t = layer().add(std::move(text));
    EXPECT_DOUBLE_EQ(t.size().width, sim.metrics.width("Hola año", font));
    // Width counts code points, not bytes: ñ takes two bytes in UTF-8 but counts once, giving 8 *
    // 20 * 0.55 = 88.
    EXPECT_DOUBLE_EQ(t.size().width, 8 * 20 * 0.55) << "eight code points";
    EXPECT_DOUBLE_EQ(t.size().height, sim.metrics.lineHeight(font));
    EXPECT_GT(detached.width, 0) << "an estimate while detached";
}

TEST_F(StageTest, TextWrapsAtSpacesWithinItsWidth) {
    const struct {
        const char* name;
        std::string text;
        // Zero means no wrapping. At size 10 a character is 5.5 wide, so a limit of 44 holds "uno
        // dos" at 38.5 but not the full text at 66. A word wider than the limit is not split.
        double wrap;
        std::vector<std::string> lines;
    } cases[] = {
        {"no wrap width keeps one line", "uno dos tres", 0, {"uno dos tres"}},
        {"breaks at spaces", "uno dos tres", 8 * 10 * 0.55, {"uno dos", "tres"}},
        {"long word keeps its own line", "a supercalifragilistico b", 5 * 10 * 0.55, {"a", "supercalifragilistico", "b"}},
        {"newline always breaks", "uno\ndos", 0, {"uno", "dos"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = layer().add(std::make_unique<platform::Text>(c.text, platform::Font{10, false}, platform::metrics::kBlack,
                                                               platform::Align::Left, c.wrap));
        EXPECT_EQ(t.lines(), c.lines);
        // One line at size 10 is 12 high, so the height also proves how many lines were counted.
        EXPECT_DOUBLE_EQ(t.size().height, 12.0 * double(c.lines.size()));
    }
}

TEST_F(StageTest, AMeasuredTextFollowsEveryChangeOfWhatItMeasures) {
    const platform::Font font{10, false};
    const struct {
        const char* name;
        std::function<void(platform::Text&)> change;
        std::vector<std::string> lines;
        // While wrapping, the width is the wrap width itself, 44, even when the lines are
        // narrower; with wrapping off it is the measured 66. At size 20 a character is 11 wide, so
        // "tres" fits 44 exactly and "uno dos" no longer does.
        double width;
    } cases[] = {
        {"new text", [](platform::Text& t) { t.setText("uno dos tres cuatro"); }, {"uno dos", "tres", "cuatro"}, 44},
        {"bigger font", [](platform::Text& t) { t.setFont({20, false}); }, {"uno", "dos", "tres"}, 44},
        {"wider wrap", [](platform::Text& t) { t.setWrapWidth(0); }, {"uno dos tres"}, 12 * 10 * 0.55},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& t = layer().add(
            std::make_unique<platform::Text>("uno dos tres", font, platform::metrics::kBlack, platform::Align::Left, 44));
        // Asking for the lines before the change matters: a result kept from here would be
        // returned unchanged if a setter forgot to discard it.
        ASSERT_EQ(t.lines(), (std::vector<std::string>{"uno dos", "tres"}));  // measured once here
        c.change(t);
        EXPECT_EQ(t.lines(), c.lines);
        EXPECT_EQ(t.wrappedLines(), c.lines);
        EXPECT_DOUBLE_EQ(t.size().width, c.width);
        EXPECT_DOUBLE_EQ(t.size().height, t.font().size * 1.2 * double(c.lines.size()));
        // A single line reports its own width, 38.5 for "uno dos" at size 10, not the 44 of the
        // whole text.
        EXPECT_DOUBLE_EQ(t.lineWidth(0), sim.metrics.width(c.lines[0], t.font()));
    }
}

TEST_F(StageTest, WrappingBeforeAttachingGivesTheLinesOfTheAttachedText) {
    const platform::Font font{22, true};
    const std::string text = "Lunes 07:00-09:00 Aula 204 / Miércoles 07:00-09:00 Laboratorio de Redes";
    // Runs from no wrapping, through two limits that are narrow for this text, to a very wide one.
    for (const double width : {0.0, 120.0, 300.0, 2000.0}) {
        SCOPED_TRACE(width);
        auto& t = layer().add(std::make_unique<platform::Text>(text, font, platform::metrics::kBlack,
                                                               platform::Align::Left, width));
        // With the same metrics passed in, the free function must agree with the node, so a caller
        // can work out lines before a node is on the stage.
        EXPECT_EQ(platform::wrapText(text, font, width, &sim.metrics), t.lines());
    }
}

TEST_F(StageTest, ImageTakesItsFileSizeOrOneFrameOfASheet) {
    // Registers a size for the name, so no image file has to exist.
    sim.images.setSize("images/sheet.png", {90, 30});
    const struct {
        const char* name;
        int frames;
        // Zero for both means the size comes from the file: 90 wide over three frames gives 30. A
        // size given explicitly is that of one frame and is not divided again.
        double width, height;
        platform::Size expected;
    } cases[] = {
        {"file size", 1, 0, 0, {90, 30}},
        {"one frame of three", 3, 0, 0, {30, 30}},
        {"explicit size wins", 3, 10, 12, {10, 12}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& i = layer().add(std::make_unique<platform::Image>("images/sheet.png", c.width, c.height));
        i.setSheet(c.frames);
        EXPECT_EQ(i.size(), c.expected);
    }
}

}  // namespace
