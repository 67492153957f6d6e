// The `telva` app: the Qt backend with, for now, the placeholder screens.

#include "platform/qt/backend.h"
#include "platform/qt/placeholder_screens.h"
#include "platform/screen_manager.h"
#include "platform/services.h"

int main(int argc, char** argv) {
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry);
    platform::qt::registerPlaceholderScreens(registry, backend.services());
    backend.services().screens.open(platform::qt::kPlaceholderScreen, platform::Transition::None);
    return backend.run();
}
