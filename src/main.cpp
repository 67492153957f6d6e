// The `telva` app: the Qt backend running the start-up chain.

#include "core/app_main.h"
#include "core/config.h"
#include "platform/qt/backend.h"
#include "platform/qt/network_http.h"
#include "platform/screen_manager.h"
#include "screens/register.h"

int main(int argc, char** argv) {
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry);
    backend.http().setUserAgent(std::string(core::build::kAppName) + "/" + std::string(core::build::kAppVersion));
    core::App app(backend.services(), registry, core::Settings::fromEnvironment());
    app.registerScreens = screens::registerAllScreens;
    app.start();
    return backend.run();
}
