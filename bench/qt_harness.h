#pragma once

// The app's screens on the real Qt backend (window, painter, text metrics,
// image cache) with scripted HTTP in place of the network, over a signed-in
// student, so a benchmark decides when each reply arrives and what it holds.

#include <memory>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/context.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "platform/geometry.h"
#include "platform/interfaces.h"
#include "platform/json.h"
#include "platform/qt/backend.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "sim/sim_http.h"

#include "clocks.h"
#include "qt_loop.h"

namespace platform::qt {
class ContentWindow;
}

namespace bench {

// The content size: one pixel per content unit, a phone's pixel count.
inline constexpr int kPhoneWidth = 768, kPhoneHeight = 1366;

// One frame of the window as the event loop paints it: the queued frame
// request taken and exactly one paint.
void paintOnce(platform::qt::ContentWindow& window);

// A log that keeps nothing: replies are logged whole, and a console would
// time the terminal, not the app.
class NullLog final : public platform::Log {
public:
    void line(std::string_view) override {}
};

// The app's screens on the real Qt backend, as described above. The window
// is shown at `width` × `height` and has painted once when construction ends.
class ScreensOnQt {
public:
    ScreensOnQt(int width = kPhoneWidth, int height = kPhoneHeight);
    ~ScreensOnQt();
    ScreensOnQt(const ScreensOnQt&) = delete;
    ScreensOnQt& operator=(const ScreensOnQt&) = delete;

    [[nodiscard]] platform::Services& services() { return services_; }
    [[nodiscard]] platform::ScreenManager& screens() { return screens_; }
    [[nodiscard]] platform::ScreenRegistry& registry() { return registry_; }
    [[nodiscard]] sim::ScriptedHttp& http() { return http_; }
    [[nodiscard]] platform::qt::Backend& backend() { return *backend_; }

    // Opens a screen without a transition, answers every request it sent
    // with `reply` (none: left pending) and lets the old screen go.
    void openAnswered(const std::string& identifier, const platform::Json* reply = nullptr,
                      platform::Json params = nullptr);
    // Answers every pending request with `body` (a JSON text).
    void answerPending(const std::string& body);
    // The runtime at `ms` after `start`, then paint(): what one frame costs.
    void frameAt(platform::Millis start, long ms);
    // The queued frame request taken and exactly one paint of the whole window.
    void paint();
    // A finger stroke on the stage, content units, `steps` moves over `ms`.
    void fling(platform::Point from, platform::Point to, int steps, long ms);

private:
    int argc_ = 1;
    char name_[8] = "telva";
    char* argv_[2] = {name_, nullptr};
    platform::ScreenRegistry backendRegistry_;  // the backend's own manager stays unused
    std::unique_ptr<platform::qt::Backend> backend_;
    platform::Services& real_;
    sim::ScriptedHttp http_;
    NullLog log_;
    platform::ScreenRegistry registry_;
    platform::Services services_;
    platform::ScreenManager screens_;  // bound into services_ before it is built; used only after
    core::Settings settings_;
    core::util::Store store_;
    core::util::Client client_;
    core::Session session_;
    core::Context context_;
};

}  // namespace bench
