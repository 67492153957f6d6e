// The home menu of every other profile: only the personal data, with the
// two-level drawer to reach a profile or period that offers more.

#include <utility>

#include "core/context.h"
#include "screens/menus/menu_shell.h"

namespace screens {

namespace {

MenuFilling otherOptions() {
    return {.drawer = DrawerForm::TwoLevel,
            .options = {
                {"images/actualizacion.png", "images/actualizacion2.png", "act_datos"},
            }};
}

class ScreenMenuOtro final : public MenuShell {
public:
    ScreenMenuOtro(core::Context& context, platform::Json params)
        : MenuShell(context, std::move(params), otherOptions()) {}
};

}  // namespace

void registerScreenMenuOtro(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ScreenMenuOtro", core::make<ScreenMenuOtro>(context));
}

}  // namespace screens
