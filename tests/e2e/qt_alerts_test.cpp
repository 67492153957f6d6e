// Alerts as non-blocking message boxes, and the busy indicator.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>

#include "platform/qt/content_window.h"
#include "platform/qt/frame_scheduler.h"
#include "platform/qt/message_box_alerts.h"
#include "platform/services.h"
#include "qt_e2e.h"

namespace {

// Helpers for reading alerts as a user would: which boxes are open, what their buttons say from
// left to right, and pressing one by its caption. The pointers from boxes() are good until that
// alert is answered, so the tests call it again after a click.
class AlertsTest : public ::testing::Test, public e2e::BackendFixture {
protected:
    std::vector<QMessageBox*> boxes() {
        e2e::settle();
        std::vector<QMessageBox*> out;
        // Hidden boxes are skipped, since an answered one may still be a child of the window for a
        // while.
        for (auto* box : backend().window().findChildren<QMessageBox*>())
            if (box->isVisible()) out.push_back(box);
        return out;
    }
    // Button captions left to right, as the user sees them.
    static std::vector<std::string> captions(QMessageBox& box) {
        auto buttons = box.buttons();
        // buttons() does not promise the order on screen, so they are sorted by their global x
        // position.
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
        std::vector<std::string> out;
        for (auto* b : buttons) out.push_back(b->text().toStdString());
        return out;
    }
    // A caption that isn't there fails the test but does not stop it; the caller carries on with
    // the box still open.
    static void click(QMessageBox& box, const char* caption) {
        for (auto* b : box.buttons())
            if (b->text() == caption) return b->click();
        ADD_FAILURE() << "no button " << caption;
    }
};

// The handler receives the position of the pressed button in the list passed to show(), not a Qt
// button code: "Salir" is second, so the answer is 1.
TEST_F(AlertsTest, ShowDoesNotBlockAndTheButtonIndexComesBack) {
    std::vector<int> answers;
    services().alerts.show("Alerta!", "Valide su conexión a internet", {"Continuar", "Salir"},
                           [&](int button) { answers.push_back(button); });
    // Reaching this line at all means show() did not block.
    auto open = boxes();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->windowTitle(), "Alerta!");
    EXPECT_EQ(open[0]->text(), "Valide su conexión a internet");
    EXPECT_EQ(captions(*open[0]), (std::vector<std::string>{"Continuar", "Salir"})) << "in the order given";
    click(*open[0], "Salir");
    EXPECT_EQ(answers, std::vector<int>{1});
    EXPECT_TRUE(boxes().empty());
}

// Two alerts are open at once and the later one is answered first. The answers must arrive in the
// order of the clicks, each through its own handler, and closing one must leave the other open.
TEST_F(AlertsTest, AlertsStackAndAnswerIndependently) {
    std::vector<std::string> answers;
    services().alerts.show("Mensaje", "Los datos no tienen el formato esperado.", {"Continuar"},
                           [&](int b) { answers.push_back("first " + std::to_string(b)); });
    services().alerts.show("Aviso", "línea uno\nlínea dos <b>sin marcas</b>", {"Continuar", "Salir"},
                           [&](int b) { answers.push_back("second " + std::to_string(b)); });
    auto open = boxes();
    ASSERT_EQ(open.size(), 2u);
    auto second = std::find_if(open.begin(), open.end(), [](auto* b) { return b->windowTitle() == "Aviso"; });
    ASSERT_NE(second, open.end());
    // With plain text, the <b> in the message is displayed as typed instead of turning the words
    // bold.
    EXPECT_EQ((*second)->textFormat(), Qt::PlainText) << "service text is never markup";
    click(**second, "Continuar");
    ASSERT_EQ(boxes().size(), 1u);
    click(*boxes()[0], "Continuar");
    EXPECT_EQ(answers, (std::vector<std::string>{"second 0", "first 0"}));
}

// Sends the key straight to the widget, without going through the window system. The release is
// sent as well because a button may act on either half, and settle() then lets the resulting close
// finish.
void press(QWidget& target, int key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &up);
    e2e::settle();
}

// Showing the alert must move the focus by itself: the test never clicks or sets focus. Enter goes
// to whichever widget holds it, so the answer 0 also proves that the first button was the focused
// one.
TEST_F(AlertsTest, AlertTakesTheKeyboardAndEnterPressesItsFirstButton) {
    std::vector<int> answers;
    services().alerts.show("Alerta!", "Valide su conexión a internet", {"Continuar", "Salir"},
                           [&](int b) { answers.push_back(b); });
    auto open = boxes();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_TRUE(open[0]->isModal()) << "modal to the window";
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_TRUE(open[0]->isAncestorOf(focused)) << "the keyboard is in the alert";
    // The cast is unchecked and relies on the focus being on a button of the alert.
    EXPECT_EQ(static_cast<QAbstractButton*>(focused)->text(), "Continuar");
    press(*focused, Qt::Key_Return);
    EXPECT_EQ(answers, std::vector<int>{0});
    EXPECT_TRUE(boxes().empty());
}

// Escape may stand in for a button that merely dismisses the alert, and the answer is that
// button's index: 0 for "Continuar" beside "Salir", 1 for "No" after "Si", 0 for a lone "OK". An
// empty list means that Escape must do nothing, since "Salir" and "Si" have consequences the user
// has to choose.
TEST_F(AlertsTest, EscapePressesOnlyAButtonThatJustCloses) {
    const struct {
        const char* name;
        std::vector<std::string> buttons;
        std::vector<int> answers;  // after Escape
    } cases[] = {
        {"Continuar / Salir: Continuar", {"Continuar", "Salir"}, {0}},
        {"Si / No: No", {"Si", "No"}, {1}},
        {"OK alone", {"OK"}, {0}},
        {"Salir is never Escape's", {"Salir"}, {}},
        {"Si alone acts", {"Si"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> answers;
        services().alerts.show("Veskora", c.name, c.buttons, [&](int b) { answers.push_back(b); });
        auto open = boxes();
        ASSERT_EQ(open.size(), 1u);
        press(*open[0], Qt::Key_Escape);
        EXPECT_EQ(answers, c.answers);
        // With no answer expected, the alert has to survive both Escape and close(), which returns
        // false when the box refuses. It is then clicked away, or the next case would find two
        // boxes open.
        if (c.answers.empty()) {
            ASSERT_EQ(boxes().size(), 1u) << "Escape leaves it open";
            EXPECT_FALSE(boxes()[0]->close()) << "nor does the window's close button close it";
            click(*boxes()[0], c.buttons.front().c_str());
        }
        EXPECT_TRUE(boxes().empty());
    }
}

// Repeating an alert that is still open adds a handler to the existing box instead of a second
// box. One click then answers the callers in the order they asked. The alert with another text has
// the same title and buttons but stays separate, so the message counts in the comparison.
TEST_F(AlertsTest, IdenticalAlertsShowOnceAndEveryCallersAnswerRuns) {
    std::vector<std::string> answers;
    const std::vector<std::string> buttons{"Continuar", "Salir"};
    for (const char* caller : {"first", "second", "third"}) {
        // The caller's name is captured by value because the loop variable is gone when the click
        // comes; answers is captured by reference to collect the results.
        services().alerts.show("Alerta!", "Valide su conexión a internet", buttons,
                               [&answers, caller](int b) { answers.push_back(std::string(caller) + " " + std::to_string(b)); });
    }
    services().alerts.show("Alerta!", "Otro texto", buttons, [&](int b) { answers.push_back("other " + std::to_string(b)); });
    auto open = boxes();
    ASSERT_EQ(open.size(), 2u) << "three identical alerts and a different one";
    auto same = std::find_if(open.begin(), open.end(), [](auto* b) { return b->text() == "Valide su conexión a internet"; });
    ASSERT_NE(same, open.end());
    click(**same, "Continuar");
    EXPECT_EQ(answers, (std::vector<std::string>{"first 0", "second 0", "third 0"}));
    ASSERT_EQ(boxes().size(), 1u);
    // Once answered, the same alert is a new one again.
    services().alerts.show("Alerta!", "Valide su conexión a internet", buttons,
                           [&](int b) { answers.push_back("later " + std::to_string(b)); });
    // The two are "Otro texto", which was never answered, and the repeated alert, which got a box
    // of its own because the earlier one had closed.
    EXPECT_EQ(boxes().size(), 2u);
}

// The same long text is shown in a small and a large window. The width must stay inside the
// window, with the text wrapped, and the font must follow the content scale.
TEST_F(AlertsTest, SizedFromTheContentScaleAndNeverWiderThanTheWindow) {
    const std::string longText(
        "Se ha perdido la conexión con el servicio. Por favor, intente nuevamente o revise su conexión a internet. "
        "Se ha perdido la conexión con el servicio. Por favor, intente nuevamente o revise su conexión a internet.");
    // Zero means that the small window has not been measured yet; the second pass compares its
    // font with this value.
    int smallFont = 0;
    for (const QSize window : {QSize(360, 640), QSize(900, 1600)}) {
        SCOPED_TRACE(window.width());
        resize(window.width(), window.height());
        services().alerts.show("Alerta!", longText, {"Continuar", "Salir"}, nullptr);
        auto open = boxes();
        ASSERT_EQ(open.size(), 1u);
        EXPECT_LE(open[0]->frameGeometry().width(), window.width()) << "inside the window";
        auto* label = open[0]->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->wordWrap());
        EXPECT_LE(label->width(), window.width()) << "the text wraps inside the box";
        EXPECT_GE(label->height(), 2 * label->fontMetrics().height()) << "on several lines";
        // The content measures 768 by 1366 units and the tighter side sets the scale. At 360 by
        // 640 that is 640 / 1366, about 0.469, so 30 units become about 14 pixels; at 900 by 1600
        // it is about 1.171, or 35 pixels. The floor of 11 would apply to smaller windows than
        // these. A difference of one pixel allows for rounding.
        const double scale = std::min(window.width() / 768.0, window.height() / 1366.0);
        EXPECT_NEAR(open[0]->font().pixelSize(), std::max(11.0, 30 * scale), 1) << "30 content units";
        if (!smallFont) {
            smallFont = open[0]->font().pixelSize();
        } else {
            EXPECT_GT(open[0]->font().pixelSize(), smallFont) << "a larger window, larger text";
        }
        click(*open[0], "Continuar");
    }
}

// The indicator needs repeated frames, and an idle app should draw none, so the frame scheduler
// must run exactly as long as busy is set.
TEST_F(AlertsTest, BusyIndicatorSpinsOnlyWhileOn) {
    auto& alerts = backend().alerts();
    EXPECT_FALSE(alerts.busy());
    EXPECT_FALSE(backend().frames().framesRunning());
    alerts.setBusy(true);
    EXPECT_TRUE(alerts.busy());
    EXPECT_TRUE(backend().frames().framesRunning());
    // Counted after switching on, so at least three further paints are needed to pass; a single
    // repaint caused by the switch itself would not be enough.
    const long painted = backend().window().framesPainted();
    EXPECT_TRUE(e2e::waitUntil([&] { return backend().window().framesPainted() > painted + 2; })) << "it turns";
    alerts.setBusy(false);
    e2e::settle();
    EXPECT_FALSE(alerts.busy());
    EXPECT_FALSE(backend().frames().framesRunning());
}

}  // namespace
