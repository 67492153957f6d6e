// Alerts as non-blocking message boxes, and the busy indicator.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMessageBox>

#include <algorithm>

#include "platform/qt/content_window.h"
#include "platform/qt/frame_scheduler.h"
#include "platform/qt/message_box_alerts.h"
#include "platform/services.h"
#include "qt_e2e.h"

namespace {

class AlertsTest : public ::testing::Test, public e2e::BackendFixture {
protected:
    std::vector<QMessageBox*> boxes() {
        e2e::settle();
        std::vector<QMessageBox*> out;
        for (auto* box : backend().window().findChildren<QMessageBox*>())
            if (box->isVisible()) out.push_back(box);
        return out;
    }
    // Button captions left to right, as the user sees them.
    static std::vector<std::string> captions(QMessageBox& box) {
        auto buttons = box.buttons();
        std::sort(buttons.begin(), buttons.end(), [](auto* a, auto* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
        std::vector<std::string> out;
        for (auto* b : buttons) out.push_back(b->text().toStdString());
        return out;
    }
    static void click(QMessageBox& box, const char* caption) {
        for (auto* b : box.buttons())
            if (b->text() == caption) return b->click();
        ADD_FAILURE() << "no button " << caption;
    }
};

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
    EXPECT_EQ((*second)->textFormat(), Qt::PlainText) << "service text is never markup";
    click(**second, "Continuar");
    ASSERT_EQ(boxes().size(), 1u);
    click(*boxes()[0], "Continuar");
    EXPECT_EQ(answers, (std::vector<std::string>{"second 0", "first 0"}));
}

TEST_F(AlertsTest, BusyIndicatorSpinsOnlyWhileOn) {
    auto& alerts = backend().alerts();
    EXPECT_FALSE(alerts.busy());
    EXPECT_FALSE(backend().frames().framesRunning());
    alerts.setBusy(true);
    EXPECT_TRUE(alerts.busy());
    EXPECT_TRUE(backend().frames().framesRunning());
    const long painted = backend().window().framesPainted();
    EXPECT_TRUE(e2e::waitUntil([&] { return backend().window().framesPainted() > painted + 2; })) << "it turns";
    alerts.setBusy(false);
    e2e::settle();
    EXPECT_FALSE(alerts.busy());
    EXPECT_FALSE(backend().frames().framesRunning());
}

}  // namespace
