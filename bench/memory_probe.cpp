// The whole app, offscreen, on the demo service named by the deployment
// settings: it starts with an empty data directory, waits for the sign-in
// screen, signs the student in, and once the menu has settled prints its
// resident size. Then it makes 20 round trips from the menu (the first-level
// screen, the second-level screen its first row opens where there is one,
// back to the menu), cycling through the student's screens, and prints the
// resident size, the heap in use and the live node and screen counts after
// trips 10 and 20.
// Clicks are real mouse events on the window; replies come over loopback.

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

#include "core/app_main.h"
#include "core/config.h"
#include "platform/node.h"
#include "platform/qt/backend.h"
#include "platform/qt/content_window.h"
#include "platform/qt/network_http.h"
#include "platform/screen.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "platform/widgets/table_view.h"
#include "clocks.h"
#include "probe_common.h"
#include "qt_loop.h"
#include "screens/register.h"

namespace {

using platform::Node;

constexpr const char* kUser = "lmartinez";
constexpr const char* kPassword = "Estudiante1*";
constexpr int kTrips = 20;

struct Trip {
    const char* screen;
    bool openFirstRow;  // and then the screen its first row opens
};
constexpr Trip kTripsCycle[] = {{"notas", true},     {"promedio", true}, {"resumen", true},   {"semaforo", true},
                                {"horario", true},   {"pagos", true},    {"act_datos", false}, {"matricula", true}};

// What malloc has handed out and not had back: the live heap, free of the
// page-level jitter resident size has.
long heapInUseKib() {
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

long residentKib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

Node* findNode(Node& node, const std::function<bool(Node&)>& match) {
    if (!node.visible()) return nullptr;
    if (match(node)) return &node;
    for (const auto& child : node.children()) {
        if (Node* found = findNode(*child, match)) return found;
    }
    return nullptr;
}

class Driver {
public:
    explicit Driver(platform::qt::Backend& backend) : backend_(backend), services_(backend.services()) {}

    void run() {
        if (!waitForScreen("ScreenLogin", 30) || !signIn() || !waitForScreen("ScreenMenu", 30)) {
            probe::report("failed at " + services_.screens.currentIdentifier());
            return QApplication::exit(1);
        }
        settle();
        probe::report("heap_menu_kib " + std::to_string(heapInUseKib()));
        probe::report("rss_menu_kib " + std::to_string(residentKib()));
        for (int trip = 1; trip <= kTrips; ++trip) {
            travel(kTripsCycle[(trip - 1) % std::size(kTripsCycle)]);
            probe::report("trip " + std::to_string(trip) + " " + services_.screens.currentIdentifier() + " rss_kib " +
                          std::to_string(residentKib()));
            if (trip == 10 || trip == 20) {
                const std::string n = std::to_string(trip);
                probe::report("nodes_" + n + " " + std::to_string(platform::Stage::liveNodes()));
                probe::report("screens_" + n + " " + std::to_string(platform::Screen::liveScreens()));
                probe::report("heap_" + n + "_kib " + std::to_string(heapInUseKib()));
                probe::report("rss_" + n + "_kib " + std::to_string(residentKib()));
            }
        }
        QApplication::exit(0);
    }

private:
    bool signIn() {
        settle();
        if (!type("Usuario", kUser) || !type("Contraseña", kPassword)) return false;
        return tapImage("images/buttonE.png");
    }

    void travel(const Trip& trip) {
        (void)services_.screens.open(trip.screen, platform::Transition::Forward);
        settle();
        if (trip.openFirstRow) openFirstRow();
        (void)services_.screens.open("ScreenMenu", platform::Transition::Back);
        settle();
    }

    // Taps the first rows of the list in turn until one opens a screen.
    void openFirstRow() {
        auto* table = dynamic_cast<platform::TableView*>(findNode(root(), [](Node& n) {
            return dynamic_cast<platform::TableView*>(&n) != nullptr;
        }));
        if (!table) return;
        const std::string here = services_.screens.currentIdentifier();
        for (std::size_t row = 0; row < std::min<std::size_t>(4, table->rowCount()); ++row) {
            const platform::RectF box = table->rowFrame(row);
            click(table->toStage({box.x + box.width / 2, box.y + box.height / 2}));
            settle();
            if (services_.screens.currentIdentifier() != here) return;
        }
    }

    bool type(const std::string& placeholder, const std::string& text) {
        auto* field = static_cast<platform::TextField*>(findNode(root(), [&](Node& n) {
            return n.kind() == platform::NodeKind::TextField &&
                   static_cast<platform::TextField&>(n).placeholder() == placeholder;
        }));
        if (!field) return false;
        field->userFocused(true);
        field->userEdited(text);
        field->userFocused(false);
        return true;
    }

    bool tapImage(const std::string& file) {
        Node* image = findNode(root(), [&](Node& n) {
            return n.kind() == platform::NodeKind::Image && static_cast<platform::Image&>(n).file() == file;
        });
        if (!image) return false;
        const platform::RectF box = image->contentFrame();
        click({box.x + box.width / 2, box.y + box.height / 2});
        return true;
    }

    void click(platform::Point content) {
        auto& window = backend_.window();
        const QPointF at = window.transform().toWindow(content);
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
            QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
            QCoreApplication::sendEvent(&window, &event);
        }
    }

    // Until the replies are in, the transition is over and the window has
    // painted it; alerts are answered with their first button.
    void settle() {
        auto& http = backend_.http();
        const auto quiet = [&] {
            answerAlerts();
            return http.pendingCount() == 0 && !services_.screens.transitioning() && !services_.stage.dirty();
        };
        (void)bench::runUntil(quiet, 20);
        // Zero-delay steps, deferred deletes and the last frame.
        (void)bench::runUntil([&, until = bench::wallSeconds() + 0.1] { return bench::wallSeconds() > until; });
        (void)bench::runUntil(quiet, 20);
    }

    void answerAlerts() {
        for (auto* box : backend_.window().findChildren<QMessageBox*>()) {
            if (!box->isVisible() || box->buttons().isEmpty()) continue;
            box->buttons().front()->click();
        }
    }

    platform::Group& root() { return services_.stage.root(); }

    bool waitForScreen(const std::string& identifier, double seconds) {
        return bench::runUntil([&] { return services_.screens.currentIdentifier() == identifier; }, seconds);
    }

    platform::qt::Backend& backend_;
    platform::Services& services_;
};

}  // namespace

int main(int argc, char** argv) {
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry);
    backend.window().resize(probe::kWindowWidth, probe::kWindowHeight);
    core::App app(backend.services(), registry, core::Settings::fromEnvironment());
    app.registerScreens = screens::registerAllScreens;
    app.start();
    Driver driver(backend);
    QTimer::singleShot(0, [&] { driver.run(); });
    return backend.run();
}
