/*
 * Gathers the access screens' registrations into one call; the intro's factory keeps a reference
 * to the context, which must therefore outlive the registry.
 */
#include "screens/access/access_screens.h"

#include "screens/register.h"

namespace screens {

void registerAccessScreens(platform::ScreenRegistry& registry, core::Context& context) {
    registerIntro(registry, context);
    registerScreenLogin(registry, context);
    registerScreenChangePass(registry, context);
    registerScreenOlvidoClave(registry, context);
    registerActDatos(registry, context);
}

}  // namespace screens
