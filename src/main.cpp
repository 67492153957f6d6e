// The `telva` app: the Qt backend running the start-up chain.

#include <cstdio>
#include <string_view>

#include "core/app_main.h"
#include "core/config.h"
#include "platform/qt/backend.h"
#include "platform/qt/network_http.h"
#include "platform/screen_manager.h"
#include "screens/register.h"

int main(int argc, char** argv) {
    const auto sources = core::SettingSources::load(core::environmentLookup());
    // The first help or version option ends the run before the backend exists, so neither claims
    // the instance. Other arguments are passed over here and reach the backend through argv.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(core::helpText(sources.paths()).c_str(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::puts(core::versionText().c_str());
            return 0;
        }
    }
    for (const auto& problem : sources.problems()) std::fprintf(stderr, "CONFIG: %s\n", problem.c_str());

    // Declared before the backend and the app, which both receive it, so it is destroyed after
    // them.
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry, sources.lookup());
    // Claimed before the app is built, so a second launch over the same data directory ends
    // without running the start-up chain: exit code 0 when the open instance took over, 1 when it
    // did not answer.
    switch (backend.claimInstance()) {
        case platform::qt::SingleInstance::Launch::Run:
            break;
        case platform::qt::SingleInstance::Launch::HandedOver:
            std::puts("INSTANCIA: TELVA ya está abierto con este directorio de datos; su ventana pasa al frente.");
            return 0;
        case platform::qt::SingleInstance::Launch::NoAnswer:
            std::fputs("INSTANCIA: TELVA ya está abierto con este directorio de datos, pero no respondió.\n", stderr);
            return 1;
    }
    backend.http().setUserAgent(std::string(core::build::kAppName) + "/" + std::string(core::build::kAppVersion));
    core::App app(backend.services(), registry, core::Settings::fromLookup(sources.lookup()));
    // Assigned before start, so the hook is in place when the start-up chain runs.
    app.registerScreens = screens::registerAllScreens;
    app.start();
    return backend.run();
}
