// The desktop's keys and wheel on the real Qt window, offscreen: Qt key and
// wheel events sent where Qt would deliver them (the focused native editor,
// else the window), acting on a screen opened by the real screen manager.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/focus.h"
#include "platform/metrics.h"
#include "platform/qt/content_window.h"
#include "platform/screen.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/table_view.h"
#include "qt_e2e.h"

namespace {

using e2e::expectedWindowPoint;
// The tests drive a small form and list by synthesizing Qt events, and each reaction appends a
// name to one shared vector that the assertions compare. KeysTest::SetUp registers a factory,
// opens KeysScreen through it and clears the starting focus, so each fixture test begins with no
// ring and no editor holding the keys. The key() and wheel() helpers deliver an event and then let
// the backend settle, while tests that care about the state between press and release send the
// events by hand. The last test needs no screen and uses the backend fixture alone.
constexpr double kRow = platform::metrics::kRowHeight;
// The list shows 5 of its 30 rows, so its content offset runs from 0 to 25 rows; the scroll
// expectations follow from that.
constexpr double kListTop = 700, kListHeight = 5 * kRow;
constexpr int kRows = 30;

// A small form over a list: back button, a field, two buttons on one line
// (the first is the form's submit button), a checkbox, then the list.
class KeysScreen final : public platform::Screen {
public:
    // Only a reference is kept, so the vector must live as long as taps can arrive.
    explicit KeysScreen(std::vector<std::string>& events) : events_(events) {}
    void build() override {
        auto& back = button("back", 12, 12, 96, 96);
        setBackButton(&back);
        field = &root().add(std::make_unique<platform::TextField>(400, 60));
        field->setPosition(184, 300);
        field->setName("field");
        submit = &button("uno", 100, 500, 200, 80);
        setSubmitButton(submit);
        button("dos", 460, 500, 200, 80);
        auto& box = root().add(std::make_unique<platform::Checkbox>("images/check.png", false, 60, 60));
        box.setPosition(354, 600);
        box.setName("check");
        box.onChange = [this](bool on) { events_.push_back(on ? "check on" : "check off"); };
        list = &root().add(std::make_unique<platform::TableView>(runtimeFor(), 768, kListHeight));
        list->setPosition(0, kListTop);
        list->setName("list");
        list->setScrollBar();
        // The index is captured by value, so a tap on the seventh row reports "row 6".
        for (int i = 0; i < kRows; ++i) list->addRow({.onTap = [this, i] { events_.push_back("row " + std::to_string(i)); }});
    }
    // Must be set before build() runs, because the list's construction dereferences it through
    // runtimeFor().
    platform::Runtime* runtime = nullptr;
    platform::TextField* field = nullptr;
    platform::ImageButton* submit = nullptr;
    platform::TableView* list = nullptr;

private:
    platform::Runtime& runtimeFor() { return *runtime; }
    // The second image is the file name with a 2 added, "images/uno2.png" for "uno", which the
    // Enter test looks for while the key is down. The tap handler copies the name, since the
    // parameter may refer to a temporary.
    platform::ImageButton& button(const std::string& name, double x, double y, double w, double h) {
        auto& b = root().add(std::make_unique<platform::ImageButton>("images/" + name + ".png", "images/" + name + "2.png", w, h));
        b.setPosition(x, y);
        b.setName(name);
        b.onTap = [this, name] { events_.push_back(name); };
        return b;
    }
    std::vector<std::string>& events_;
};

class KeysTest : public ::testing::Test, public e2e::BackendFixture {
protected:
    // The factory has to be registered before open(), and it fills in runtime and screen before
    // handing the object over. Asserting on the initial focus first proves that there was
    // something to clear.
    void SetUp() override {
        resize(450, 800);
        registry.add("keys", [this](platform::Json) {
            auto s = std::make_shared<KeysScreen>(events);
            s->runtime = &services().runtime;
            screen = s.get();
            return s;
        });
        ASSERT_TRUE(services().screens.open("keys", platform::Transition::None));
        e2e::settle();
        // A desktop starts a screen in its first field; these tests start from nothing.
        ASSERT_EQ(focused(), "field");
        ASSERT_TRUE(editor() && editor()->hasFocus());
        focus().clear();
        e2e::settle();
        ASSERT_FALSE(editor()->hasFocus());
    }
    platform::qt::ContentWindow& window() { return backend().window(); }
    platform::Focus& focus() { return services().stage.focus(); }
    // Where Qt sends keys: the focused editor, else the window.
    QWidget& keyTarget() {
        // The focus widget belongs to the whole application, so one from another window is
        // ignored.
        QWidget* focused = QApplication::focusWidget();
        return focused && focused->window() == &window() ? *focused : window();
    }
    // The target is looked up again for the release because the press may have moved the focus, as
    // Tab does on entering or leaving the field.
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
        QCoreApplication::sendEvent(&keyTarget(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
        QCoreApplication::sendEvent(&keyTarget(), &release);
        e2e::settle();
    }
    // The position is given in content units and converted to window pixels. A touchpad is
    // imitated with a pixel delta, a notched wheel with an empty one and only an angle.
    void wheel(platform::Point at, QPoint pixels, QPoint angle) {
        const QPointF pos = expectedWindowPoint(window().size(), at);
        QWheelEvent event(pos, window().mapToGlobal(pos), pixels, angle, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QCoreApplication::sendEvent(&window(), &event);
        e2e::settle();
    }
    // A row is reported as name and index, such as "list#6", any other place by its name, and no
    // focus as "none".
    std::string focused() {
        const auto f = focus().focused();
        if (!f) return "none";
        return f.isRow() ? f.node->name() + "#" + std::to_string(f.row) : f.node->name();
    }
    QLineEdit* editor() { return qobject_cast<QLineEdit*>(window().fields().editorFor(*screen->field)); }

    std::vector<std::string> events;
    // Does not own the screen; the factory sets it, so editor() may be called only after the
    // screen has been opened.
    KeysScreen* screen = nullptr;
};

TEST_F(KeysTest, BackKeysTapTheScreensBackButtonOutsideAnEditedField) {
    const struct {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        bool back;
    } cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, true},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, true},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, true},
        {"Left alone", Qt::Key_Left, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        key(c.key, c.modifiers);
        EXPECT_EQ(events, c.back ? std::vector<std::string>{"back"} : std::vector<std::string>{});
    }
    events.clear();
    // This point lies below the field, which ends at 360, and above the buttons, which start at
    // 500, so the press hits no control and only the button kind matters.
    const QPointF at = expectedWindowPoint(window().size(), {384, 400});
    QMouseEvent backButton(QEvent::MouseButtonPress, at, window().mapToGlobal(at), Qt::BackButton, Qt::BackButton,
                           Qt::NoModifier);
    QCoreApplication::sendEvent(&window(), &backButton);
    EXPECT_EQ(events, std::vector<std::string>{"back"}) << "the mouse's back button";

    // In an edited field Backspace edits; Escape still goes back.
    events.clear();
    screen->field->setFocus(true);
    e2e::settle();
    ASSERT_TRUE(editor() && editor()->hasFocus());
    editor()->setText("abc");
    // The cursor goes to the end with nothing selected, so Backspace removes just the "c".
    editor()->end(false);
    key(Qt::Key_Backspace);
    EXPECT_EQ(editor()->text(), "ab");
    EXPECT_TRUE(events.empty());
    key(Qt::Key_Escape);
    EXPECT_EQ(events, std::vector<std::string>{"back"});
}

TEST_F(KeysTest, TabMovesTheRingInReadingOrderThroughTheEditorToo) {
    // Order follows position: "uno" and "dos" share y 500 and go left to right by x 100 and 460.
    // Inside the list, each Tab advances by one row.
    const std::vector<std::string> expected{"back", "field", "uno", "dos", "check", "list#0", "list#1"};
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        key(Qt::Key_Tab);
        seen.push_back(focused());
        if (seen.back() == "field") {
            EXPECT_TRUE(editor() && editor()->hasFocus()) << "the editor takes the keys";
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(editor()->hasFocus()) << "and lets them go again";
    // Two steps back from "list#1" pass "list#0" and land on "check".
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "check");

    // The ring is painted round the focused place.
    const QImage image = window().grab().toImage();
    const auto ring = focus().ring();
    ASSERT_TRUE(ring);
    // Samples two units inside the ring's left edge at half its height. The ring is in content
    // units and the grabbed image in device pixels, hence the conversion and then the pixel ratio.
    const QPointF edge = expectedWindowPoint(window().size(), {ring->x + 2, ring->y + ring->height / 2});
    const QColor c(image.pixel((edge * image.devicePixelRatio()).toPoint()));
    EXPECT_GT(c.blue(), 150);
    // White also has a high blue value, so only the low red tells the ring from the background.
    EXPECT_LT(c.red(), 120) << "the ring's blue, not the content's white";
}

TEST_F(KeysTest, EnterAndSpaceTapWithThePressedImageFirst) {
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);  // uno
    ASSERT_EQ(focused(), "uno");
    // Press and release are sent separately, because key() would send both before the pressed
    // image could be seen.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&keyTarget(), &down);
    EXPECT_EQ(screen->submit->image().file(), "images/uno2.png") << "key down: the pressed image";
    EXPECT_TRUE(events.empty());
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&keyTarget(), &up);
    EXPECT_EQ(screen->submit->image().file(), "images/uno.png");
    EXPECT_EQ(events, std::vector<std::string>{"uno"});
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);  // check
    // The checkbox was built unchecked, so the first tap reports "check on".
    key(Qt::Key_Space, Qt::NoModifier, " ");
    EXPECT_EQ(events, (std::vector<std::string>{"uno", "check on"}));
}

TEST_F(KeysTest, ReturnInAFieldTapsTheSubmitButton) {
    screen->field->setFocus(true);
    e2e::settle();
    ASSERT_TRUE(editor() && editor()->hasFocus());
    key(Qt::Key_Return);
    EXPECT_EQ(events, std::vector<std::string>{"uno"});
}

TEST_F(KeysTest, ArrowsMoveBetweenRowsAndPageKeysAndTheWheelScrollClamped) {
    ASSERT_TRUE(focus().focus({screen->list, 0}));
    for (int i = 0; i < 6; ++i) key(Qt::Key_Down);
    EXPECT_EQ(focused(), "list#6");
    // Row 6 ends at 7 rows and the view is 5 rows high, so the smallest scroll that shows it whole
    // is 2 rows.
    EXPECT_DOUBLE_EQ(screen->list->contentOffset(), 7 * kRow - kListHeight) << "the focused row is scrolled into view";
    key(Qt::Key_Return);
    EXPECT_EQ(events, std::vector<std::string>{"row 6"});
    key(Qt::Key_Home);
    EXPECT_DOUBLE_EQ(screen->list->contentOffset(), 0);
    key(Qt::Key_End);
    const double max = kRows * kRow - kListHeight;
    EXPECT_DOUBLE_EQ(screen->list->contentOffset(), max);
    key(Qt::Key_PageUp);
    // A page is the view height less half a row, 4.5 rows, so some content stays visible across
    // the jump: from 25 rows to 20.5.
    EXPECT_DOUBLE_EQ(screen->list->contentOffset(), max - (kListHeight - kRow / 2));

    // The wheel over the list: touchpad pixels scroll by what the fingers
    // moved (window pixels → content units), a notch by a row, clamped.
    key(Qt::Key_Home);
    // The smaller ratio wins, so the content fits both ways; at 450 by 800 it is about 0.586, and
    // 30 pixels become about 51.2 content units.
    const double scale = std::min(window().width() / 768.0, window().height() / 1366.0);
    // Both deltas are present here, and the expected offset shows that the pixels decide and the
    // angle is ignored.
    wheel({384, kListTop + 100}, QPoint(0, -30), QPoint(0, -90));
    EXPECT_NEAR(screen->list->contentOffset(), 30 / scale, 1e-6);
    // Notches are animated, so the target is polled for instead of being read right after the
    // event.
    const auto glidesTo = [&](double offset) {
        return e2e::waitUntil([&] { return std::abs(screen->list->contentOffset() - offset) < 1e-6; });
    };
    wheel({384, kListTop + 100}, QPoint(), QPoint(0, -120));
    EXPECT_LT(screen->list->contentOffset(), 30 / scale + kRow) << "a notch glides rather than jumps";
    EXPECT_TRUE(glidesTo(30 / scale + kRow)) << "a row per notch";
    wheel({384, kListTop + 100}, QPoint(), QPoint(0, 120 * 10));
    EXPECT_TRUE(glidesTo(0)) << "clamped at the top";
    // A hundred notches ask for 100 rows where only 25 can be scrolled, so the offset has to stop
    // at the maximum.
    wheel({384, kListTop + 100}, QPoint(), QPoint(0, -120 * 100));
    EXPECT_TRUE(glidesTo(max)) << "clamped at the bottom";
    // The list starts at 700, so y 200 misses it. The notch points up, since a downward one at the
    // bottom would change nothing even if the list received it.
    wheel({384, 200}, QPoint(), QPoint(0, 120));
    EXPECT_DOUBLE_EQ(screen->list->contentOffset(), max) << "the wheel beside the list scrolls nothing";
    // Relies on the bar being the last child, even though the rows were added after
    // setScrollBar().
    const auto& bar = *screen->list->children().back();
    EXPECT_TRUE(bar.visible()) << "the scroll bar shows";
}

TEST_F(KeysTest, CtrlQEndsTheAppThroughItsExitEvent) {
    int exits = 0;
    auto sub = services().app.onExit([&] { ++exits; });
    // Sent without running the loop: the quit it queues must find the loop running.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::sendEvent(&keyTarget(), &press);
    EXPECT_EQ(QApplication::exec(), 0) << "Ctrl+Q ended the loop";
    EXPECT_EQ(exits, 1);
}

TEST(WindowCloseTest, ClosingTheWindowEndsTheLoopAndFiresTheExitEvent) {
    int exits = 0;
    e2e::BackendFixture app;
    auto sub = app.services().app.onExit([&] { ++exits; });
    // The window closes before the loop starts, so the end must still be pending when exec()
    // begins; otherwise exec() would not return.
    app.backend().window().close();
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(exits, 1);
}

}  // namespace
