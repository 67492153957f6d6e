// The home menu of every other profile: only the personal data, with the
// two-level drawer to reach a profile or period that offers more.

#include "screens/menus/menu_shell.h"

namespace screens {

namespace {

MenuFilling otherOptions() {
    return {.drawer = DrawerForm::TwoLevel,
            .options = {
                {"images/actualizacion.png", "images/actualizacion2.png", "act_datos"},
            }};
}

}  // namespace

void registerScreenMenuOtro(platform::ScreenRegistry& registry, core::Context& context) {
    registerMenu(registry, context, "ScreenMenuOtro", otherOptions());
}

}  // namespace screens
