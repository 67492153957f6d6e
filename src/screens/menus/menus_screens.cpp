/*
 * Registers the three menu variants by calling the function each one provides; a new variant needs
 * its call here.
 */
#include "screens/menus/menu_shell.h"
#include "screens/register.h"

namespace screens {

void registerMenuScreens(platform::ScreenRegistry& registry, core::Context& context) {
    registerScreenMenu(registry, context);
    registerScreenMenuDocente(registry, context);
    registerScreenMenuOtro(registry, context);
}

}  // namespace screens
