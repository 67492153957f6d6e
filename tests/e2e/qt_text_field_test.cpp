// Native editors over TextField nodes: placement through the content
// transform, visibility, the field's properties and the user's events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/node.h"
#include "platform/qt/content_window.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "qt_e2e.h"

namespace {

using platform::FieldPhase;

// The fixture puts a TextField node on the stage and lets the backend settle, after which the
// window holds a native QLineEdit for it. Tests change one side and check the other: node changes
// should show in the editor after a settle, and key events sent straight to the editor should come
// back as field events. The expected geometry is computed separately from the content transform,
// so placement is not checked against itself.
QRect expectedGeometry(QSize window, const platform::RectF& content) {
    // Both corners are mapped and the size follows from them, so rounding applies to the edges as
    // they land in the window.
    const QPointF topLeft = e2e::expectedWindowPoint(window, {content.x, content.y});
    const QPointF bottomRight = e2e::expectedWindowPoint(window, {content.x + content.width, content.y + content.height});
    return QRectF(topLeft, bottomRight).toRect();
}

class TextFieldTest : public ::testing::Test, public e2e::BackendFixture {
protected:
    TextFieldTest() {
        field = &services().stage.screenLayer().add(std::make_unique<platform::TextField>(400, 60));
        field->setPosition(100, 300);
        field->onEvent = [this](const platform::FieldEvent& e) { events.push_back(e); };
        e2e::settle();
    }
    // Looked up on each call, since the backend decides when an editor exists; the result is null
    // if there is none.
    QLineEdit* editor() { return qobject_cast<QLineEdit*>(backend().window().fields().editorFor(*field)); }
    // Sends one key press per character with the text alone and no key code, so each accepted
    // character makes its own Editing event.
    void type(const QString& text) {
        for (const QChar ch : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(editor(), &key);
        }
    }
    void key(int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(editor(), &press);
    }
    // Qt gives a widget keyboard focus only in the active window, so tests that check focus call
    // this first.
    void focusWindow() {
        backend().window().activateWindow();
        QApplication::setActiveWindow(&backend().window());
        ASSERT_TRUE(e2e::waitUntil([&] { return backend().window().isActiveWindow(); }));
    }

    platform::TextField* field = nullptr;
    std::vector<platform::FieldEvent> events;
};

TEST_F(TextFieldTest, EditorFollowsTheFieldThroughResizesAndMoves) {
    const struct {
        const char* name;
        QSize window;
        platform::Point position;
    } cases[] = {
        {"wide window", {1200, 800}, {100, 300}},
        {"tall window", {400, 1200}, {100, 300}},
        {"field moved (a tween or a slide)", {400, 1200}, {250, 900}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resize(c.window.width(), c.window.height());
        field->setPosition(c.position.x, c.position.y);
        e2e::settle();
        ASSERT_TRUE(editor());
        EXPECT_TRUE(editor()->isVisible());
        const QRect want = expectedGeometry(c.window, {c.position.x, c.position.y, 400, 60});
        // One pixel of offset, and two of width and height together, are allowed for rounding.
        EXPECT_LE((editor()->geometry().topLeft() - want.topLeft()).manhattanLength(), 1);
        EXPECT_LE(std::abs(editor()->width() - want.width()) + std::abs(editor()->height() - want.height()), 2);
    }
}

TEST_F(TextFieldTest, EditorIsHiddenWhileTheFieldIsNotShown) {
    auto& parent = services().stage.screenLayer().add(std::make_unique<platform::Group>());
    auto& inner = parent.add(std::make_unique<platform::TextField>(200, 50));
    e2e::settle();
    ASSERT_TRUE(backend().window().fields().editorFor(inner));
    parent.setVisible(false);
    e2e::settle();
    const QWidget* hidden = backend().window().fields().editorFor(inner);
    // Either outcome is accepted: the editor may be gone or merely hidden.
    EXPECT_TRUE(!hidden || !hidden->isVisible()) << "an invisible ancestor hides it";

    // The content is 768 units wide, so a field starting at 900 lies wholly outside it.
    field->setPosition(900, 300);  // slid off the content area
    e2e::settle();
    EXPECT_FALSE(editor()->isVisible());

    services().stage.screenLayer().remove(*field);  // the screen went away
    e2e::settle();
    EXPECT_EQ(backend().window().fields().editorFor(*field), nullptr);
}

TEST_F(TextFieldTest, PropertiesReachTheEditor) {
    field->setText("inicial");
    field->setPlaceholder("Usuario");
    field->setMasked(true);
    field->setFontSize(30);
    field->setAlign(platform::Align::Center);
    // 384 by 683 is half of 768 by 1366, so the 30-unit font becomes 15 pixels.
    resize(384, 683);  // half scale
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->text(), "inicial");
    EXPECT_EQ(editor()->placeholderText(), "Usuario");
    EXPECT_EQ(editor()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(editor()->font().pixelSize(), 15) << "font size in content units";
    EXPECT_TRUE(editor()->alignment().testFlag(Qt::AlignHCenter));
    EXPECT_TRUE(events.empty()) << "programmatic changes fire no event";
}

TEST_F(TextFieldTest, NumberKeypadRefusesNoCharacter) {
    field->setKeyboard(platform::Keyboard::Number);
    e2e::settle();
    // The text mixes number characters with a plain letter; all of it must arrive, as the keypad
    // choice is only an input hint.
    type("-1.5e3x");
    EXPECT_EQ(field->text(), "-1.5e3x");
    EXPECT_TRUE(editor()->inputMethodHints().testFlag(Qt::ImhFormattedNumbersOnly));
}

TEST_F(TextFieldTest, TypingAndReturnReachTheNode) {
    type("ab");
    key(Qt::Key_Return);
    // Two characters and Return make three events, and each Editing event carries the whole text
    // so far, not just the new character.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].phase, FieldPhase::Editing);
    EXPECT_EQ(events[0].text, "a");
    EXPECT_EQ(events[1].text, "ab");
    EXPECT_EQ(events[2].phase, FieldPhase::Submitted);
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextFieldTest, FocusRequestsAndTabMoveBetweenFields) {
    focusWindow();
    auto& second = services().stage.screenLayer().add(std::make_unique<platform::TextField>(400, 60));
    second.setPosition(100, 500);
    std::vector<platform::FieldEvent> secondEvents;
    second.onEvent = [&](const platform::FieldEvent& e) { secondEvents.push_back(e); };

    field->setFocus(true);
    e2e::settle();
    EXPECT_TRUE(editor()->hasFocus());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().phase, FieldPhase::Began);
    EXPECT_TRUE(field->focused());

    // Tab goes to the first field's editor; leaving it must end the first field's editing and
    // begin the second's.
    key(Qt::Key_Tab);
    e2e::settle();
    EXPECT_EQ(events.back().phase, FieldPhase::Ended);
    ASSERT_FALSE(secondEvents.empty());
    EXPECT_EQ(secondEvents.back().phase, FieldPhase::Began);

    second.setFocus(false);
    e2e::settle();
    EXPECT_EQ(secondEvents.back().phase, FieldPhase::Ended);
    EXPECT_FALSE(second.focused());
}

TEST_F(TextFieldTest, EventsOfAFieldThatLeftTheTreeAreDropped) {
    // The editor is fetched while the node is still in the tree, because it could not be looked up
    // through the node afterwards.
    QLineEdit* orphan = editor();
    ASSERT_TRUE(orphan);
    // The removed node is destroyed without a settle, which leaves the native editor alive with no
    // node behind it.
    auto owned = services().stage.screenLayer().remove(*field);  // no sync yet
    owned.reset();
    orphan->setText("x");
    // QLineEdit does not emit textEdited for setText(), so the signal is raised by hand to stand
    // for typing.
    emit orphan->textEdited("x");  // a user edit racing the removal
    EXPECT_TRUE(events.empty());
}

}  // namespace
