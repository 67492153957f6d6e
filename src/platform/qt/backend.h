#pragma once

#include <memory>

#include "platform/qt/desktop_dirs.h"
#include "platform/qt/single_instance.h"

class QApplication;

namespace platform {
class Runtime;
class ScreenRegistry;
class Stage;
struct Services;
}  // namespace platform

namespace platform::qt {

class ContentWindow;
class FrameScheduler;
class NetworkHttp;
class MessageBoxAlerts;

// The app on Qt: every platform service, the runtime and stage, the window
// that shows them, and the screen manager over them. Creates the Qt
// application object unless one exists (tests make their own). Destroying
// the backend fires the exit event first if the loop has not, then drops
// pending requests and screens before the window and the stage go.
class Backend {
public:
    // `settings` gives the directory settings (the environment when empty).
    Backend(int& argc, char** argv, ScreenRegistry& registry, const SettingLookup& settings = {});
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    [[nodiscard]] Services& services();
    // One app per documents directory: Run, or the launch has handed over to
    // the running app (which raises its window) and should end.
    [[nodiscard]] SingleInstance::Launch claimInstance();
    // Shows the window and runs the event loop until the app exits.
    int run();

    // ---- for tests and benchmarks
    [[nodiscard]] ContentWindow& window();
    [[nodiscard]] FrameScheduler& frames();
    [[nodiscard]] NetworkHttp& http();
    [[nodiscard]] MessageBoxAlerts& alerts();

private:
    void laterWork();  // once: what the first screen does not need (see backend.cpp)

    struct Parts;
    std::unique_ptr<QApplication> app_;  // only when we made it
    std::unique_ptr<Parts> parts_;
};

}  // namespace platform::qt
