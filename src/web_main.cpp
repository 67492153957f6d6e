// The web app: the browser backend running the start-up chain. The
// deployment settings come from config.json beside index.html (read by the
// page before main runs), under the same names as the desktop's environment.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "core/app_main.h"
#include "core/config.h"
#include "platform/json.h"
#include "platform/screen_manager.h"
#include "platform/web/backend.h"
#include "platform/web/browser.h"
#include "screens/register.h"

namespace {

core::Settings pageSettings() {
    const std::unique_ptr<char, decltype(&std::free)> text(telva_settings_json(), &std::free);
    const platform::Json settings = platform::Json::parse(text ? text.get() : "{}", nullptr, false);
    return core::Settings::fromLookup([&](std::string_view name) -> std::optional<std::string> {
        if (!settings.is_object()) return std::nullopt;
        const auto it = settings.find(name);
        if (it == settings.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
        return it->get<std::string>();
    });
}

// The page lives on after main() returns; so do these.
struct WebApp {
    platform::ScreenRegistry registry;
    platform::web::Backend backend{registry};
    core::App app{backend.services(), registry, pageSettings()};
};

}  // namespace

int main() {
    static WebApp web;
    web.app.registerScreens = screens::registerAllScreens;
    web.app.start();
    web.backend.run();
    return 0;
}
