// The web app: the browser backend running the start-up chain. The
// deployment settings come from config.json beside index.html (read by the
// page before main runs), under the same names as the desktop's environment.

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/app_main.h"
#include "core/config.h"
#include "platform/json.h"
#include "platform/screen_manager.h"
#include "platform/web/backend.h"
#include "platform/web/browser.h"
#include "screens/register.h"

namespace {

// config.json's settings: a name with a non-empty text, or nothing.
core::Lookup pageSettings() {
    const std::unique_ptr<char, decltype(&std::free)> text(telva_settings_json(), &std::free);
    auto settings = std::make_shared<const platform::Json>(platform::Json::parse(text ? text.get() : "{}", nullptr, false));
    return [settings](std::string_view name) -> std::optional<std::string> {
        if (!settings->is_object()) return std::nullopt;
        const auto it = settings->find(name);
        if (it == settings->end() || !it->is_string() || it->get_ref<const std::string&>().empty()) return std::nullopt;
        return it->get<std::string>();
    };
}

// The page lives on after main() returns; so do these.
struct WebApp {
    core::Lookup settings = pageSettings();
    platform::ScreenRegistry registry;
    platform::web::Backend backend{registry};
    core::App app{backend.services(), registry, core::Settings::fromLookup(settings)};
};

}  // namespace

int main() {
    static WebApp web;
    if (const auto limit = web.settings("TELVA_MAX_REPLY_MB")) web.backend.setMaxReplyMegabytes(*limit);
    web.app.registerScreens = screens::registerAllScreens;
    web.app.start();
    web.backend.run();
    return 0;
}
