// The app's start-up, exactly as the entry point runs it, with one watcher:
// when the window paints a frame in which `intro` shows (current and not
// fully transparent) it prints "painted" and leaves at once. The parent
// times spawn → that line against the bare window probe.

#include <cstdlib>

#include <QEvent>
#include <QMetaObject>
#include <QObject>

#include "core/app_main.h"
#include "core/config.h"
#include "platform/qt/backend.h"
#include "platform/qt/content_window.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "probe_common.h"
#include "screens/register.h"

namespace {

class IntroPainted final : public QObject {
public:
    explicit IntroPainted(platform::ScreenManager& screens) : screens_(screens) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || reported_ || !introShown()) return QObject::eventFilter(watched, event);
        reported_ = true;
        // Queued: runs once this paint event has been painted.
        QMetaObject::invokeMethod(
            this, [] { probe::report("painted"), std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }

private:
    [[nodiscard]] bool introShown() const {
        platform::Screen* screen = screens_.current();
        return screen && screen->identifier() == "intro" && screen->root().alpha() > 0;
    }

    platform::ScreenManager& screens_;
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    probe::report("main");
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry);
    IntroPainted watch(backend.services().screens);
    backend.window().installEventFilter(&watch);
    backend.window().resize(probe::kWindowWidth, probe::kWindowHeight);
    core::App app(backend.services(), registry, core::Settings::fromEnvironment());
    app.registerScreens = screens::registerAllScreens;
    app.start();
    return backend.run();
}
