#pragma once

// Registration of each screen of the access subsystem (intro, sign-in,
// password change and recovery, personal data).

namespace core {
struct Context;
}
namespace platform {
class ScreenRegistry;
}

namespace screens {

void registerIntro(platform::ScreenRegistry& registry, core::Context& context);
void registerScreenLogin(platform::ScreenRegistry& registry, core::Context& context);
void registerScreenChangePass(platform::ScreenRegistry& registry, core::Context& context);
void registerScreenOlvidoClave(platform::ScreenRegistry& registry, core::Context& context);
void registerActDatos(platform::ScreenRegistry& registry, core::Context& context);

}  // namespace screens
