#pragma once

// The app as the `telva` binary runs it (the Qt backend, the start-up chain,
// every registered screen) inside the test process, on the offscreen
// platform, against a demo service. Input goes through the window as mouse
// and key events at the positions where the view tree shows things, so the
// letterbox mapping, hit-testing and the native editors all take part.
//
// Every wait pumps the Qt event loop until its condition holds, with a
// generous deadline; nothing sleeps for a fixed time. Problems (a deadline
// passed, nothing to touch) go to `onProblem` with what the screen showed,
// and the call returns false.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QSize>

#include "lib/view_probe.h"
#include "platform/geometry.h"

class QWidget;

namespace core {
class App;
}
namespace platform {
class ScreenRegistry;
struct Services;
namespace qt {
class Backend;
}
}  // namespace platform

namespace e2e {

class DemoService;

inline constexpr std::chrono::milliseconds kPatience{30000};

// Runs the event loop until `done()` holds or `limit` passes; returns done().
bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kPatience);

struct Alert {
    std::string title, text;
    std::vector<std::string> buttons;  // left to right
};

class AppDriver {
public:
    static constexpr QSize kPhoneWindow{432, 768};  // content scale 0.5625
    static constexpr QSize kFullWindow{768, 1366};  // one pixel per content unit

    // The app's documents (data.db) and temporary directories live under
    // `folder`, so a new driver on the same folder is the app started again.
    AppDriver(const DemoService& service, const std::filesystem::path& folder, QSize window = kPhoneWindow);
    ~AppDriver();
    AppDriver(const AppDriver&) = delete;
    AppDriver& operator=(const AppDriver&) = delete;

    std::function<void(const std::string&)> onProblem;

    // ---- screens
    [[nodiscard]] std::string screen() const;
    [[nodiscard]] std::vector<std::string> registeredScreens() const;
    // No transition, no request under way, nothing moving or spinning.
    [[nodiscard]] bool settled() const;
    bool waitForScreen(const std::string& identifier, std::chrono::milliseconds limit = kPatience);
    bool waitForText(std::string_view text, std::chrono::milliseconds limit = kPatience);
    bool waitUntil(const std::function<bool()>& done, std::string_view what,
                   std::chrono::milliseconds limit = kPatience);
    bool waitSettled(std::chrono::milliseconds limit = kPatience);

    // ---- what shows
    [[nodiscard]] std::vector<Shown> shown();
    [[nodiscard]] bool shows(std::string_view text);
    [[nodiscard]] bool showsImage(std::string_view file);
    [[nodiscard]] std::vector<std::string> texts();
    [[nodiscard]] std::string describe();  // screen, texts, images and open alerts

    // ---- input, once the app has settled; refused while an alert is open,
    // which holds the window as a modal box does.
    // Where several shown nodes match: the one drawn on top, or the first
    // one drawn (the top row of a list).
    enum class Pick { OnTop, First };
    bool tap(std::string_view text, Pick pick = Pick::OnTop);
    bool tapImage(std::string_view file, Pick pick = Pick::OnTop);
    bool tapAt(platform::Point content);
    // A finger that goes down at `from` and comes up at `to` (a scroll).
    bool drag(platform::Point from, platform::Point to);
    // Clicks into the field with this placeholder (or node name), selects
    // what it holds and types `text` over it key by key.
    bool type(std::string_view field, std::string_view text);

    // ---- alerts (message boxes over the window)
    [[nodiscard]] std::vector<Alert> alerts();
    std::optional<Alert> waitForAlert(std::string_view title, std::chrono::milliseconds limit = kPatience);
    bool answer(std::string_view title, std::string_view button);

    // ---- the window
    [[nodiscard]] QImage grab();
    [[nodiscard]] platform::qt::Backend& backend() { return *backend_; }
    [[nodiscard]] platform::Services& services();

private:
    bool problem(const std::string& what);
    void activate();
    bool ready(std::string_view before);
    bool tapShown(const std::string& what, const std::function<const Shown*(const std::vector<Shown>&)>& find);
    // A press at `from`, moves to `to`, a release there; through the widget
    // under the press (the window, or a native editor over a text field).
    void touch(platform::Point from, platform::Point to);

    std::unique_ptr<platform::ScreenRegistry> registry_;
    std::unique_ptr<platform::qt::Backend> backend_;
    std::unique_ptr<core::App> app_;
};

}  // namespace e2e
