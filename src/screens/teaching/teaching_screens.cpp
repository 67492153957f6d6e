/*
 * Fills the registry with the teaching screens by calling one registration function per screen,
 * each handed the same registry and the same context by reference.
 */
#include "screens/register.h"

#include "screens/teaching/teaching_screens.h"

namespace screens {

void registerTeachingScreens(platform::ScreenRegistry& registry, core::Context& context) {
    registerGruDocente(registry, context);
    registerGruDocente2(registry, context);
    registerGruDocente3(registry, context);
    registerHorDocente(registry, context);
    registerHoyDocente(registry, context);
    registerAsiDocente(registry, context);
    registerAsiDocente2(registry, context);
    registerAsisDocente(registry, context);
    registerAsisDocente2(registry, context);
}

}  // namespace screens
