// A service's refusal text as long as it likes still leaves the alert on the
// screen with its buttons in reach.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>

#include "core/util/client.h"
#include "core/util/store.h"
#include "platform/qt/content_window.h"
#include "platform/services.h"
#include "qt_e2e.h"

namespace {

// The order of the members matters: the store is built from the folder's path and the client from
// the store, and they are destroyed in reverse, so the folder outlives both.
class AlertBoundTest : public ::testing::Test, public e2e::BackendFixture {
protected:
    QTemporaryDir dir;
    core::util::Store store{dir.path().toStdString(), "https://estado.vostra.test"};
    core::util::Client client{services(), store};
};

// The texts strain the box in different ways: a million breaks make it tall, 1,048,576 characters
// without a space leave nowhere to wrap, and 20,000 sentences of 56 bytes give about 1.1 MB of
// ordinary lines.
TEST_F(AlertBoundTest, HugeRefusalKeepsTheButtonsOnTheScreen) {
    const struct {
        const char* name;
        std::string form;
    } cases[] = {
        {"a million line breaks", [] {
             std::string form = "Su sesión ha vencido";
             for (int i = 0; i < 1000000; ++i) form += "<br>";
             return form;
         }()},
        {"a megabyte without a space", std::string(1 << 20, 'x')},
        {"long words and lines", [] {
             std::string form;
             for (int i = 0; i < 20000; ++i) form += "Estimado estudiante, su solicitud no pudo procesarse<br>";
             return form;
         }()},
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal is in the body, with a status of -1 and a form message, while the HTTP
        // status stays 200.
        const platform::Json reply{{"status", -1}, {"errors", {{"form", c.form}}}};
        (void)client.validateResponse({.status = 200, .body = reply.dump()});
        e2e::settle();
        QMessageBox* box = nullptr;
        for (auto* b : backend().window().findChildren<QMessageBox*>())
            if (b->isVisible()) box = b;
        ASSERT_NE(box, nullptr);
        // The closing ellipsis shows that the text was cut.
        EXPECT_TRUE(box->text().endsWith(QString::fromUtf8("…")));
        ASSERT_EQ(box->buttons().size(), 2);
        for (auto* button : box->buttons()) {
            // A button's own position is relative to its parent, so it is mapped to screen
            // coordinates before the comparison.
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            EXPECT_TRUE(screen.contains(onScreen)) << button->text().toStdString() << " at "
                                                   << onScreen.y() << " of a screen " << screen.height() << " high";
        }
        // Answering closes the alert, so the next case finds its own box and not this one.
        box->buttons().front()->click();
        e2e::settle();
    }
}

}  // namespace
