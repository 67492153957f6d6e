// The student's home menu: the profile-only drawer, no period in the footer.

#include "screens/menus/menu_shell.h"

namespace screens {

namespace {

// The opening menu form decides more than looks: with a profiles-only drawer the shell builds one
// profile list and no second level. Eight options fit the grid in menu_look.h, three columns by
// three rows, with one cell to spare; a tenth would need a fourth row.
MenuFilling studentOptions() {
    return {.drawer = DrawerForm::ProfilesOnly,
            .options = {
                {"images/horario.png", "images/horario2.png", "horario"},
                {"images/semaforo.png", "images/semaforo2.png", "semaforo"},
                {"images/promedio.png", "images/promedio2.png", "promedio"},
                {"images/resumen.png", "images/resumen2.png", "resumen"},
                {"images/actualizacion.png", "images/actualizacion2.png", "act_datos"},
                {"images/pagos.png", "images/pagos2.png", "pagos"},
                {"images/notas.png", "images/notas2.png", "notas"},
                {"images/matricula.png", "images/matricula2.png", "matricula"},
            }};
}

}  // namespace

void registerScreenMenu(platform::ScreenRegistry& registry, core::Context& context) {
    // Other code opens this menu by the registered name, so the two must change together.
    registerMenu(registry, context, "ScreenMenu", studentOptions());
}

}  // namespace screens
