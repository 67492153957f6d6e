// The teacher's home menu: the two-level drawer and the period in the footer,
// since the teaching and grade-entry screens select by the current period.

#include "screens/menus/menu_shell.h"

namespace screens {

namespace {

MenuFilling teacherOptions() {
    return {.drawer = DrawerForm::TwoLevel,
            .options = {
                {"images/hor_docente.png", "images/hor_docente2.png", "hor_docente"},
                {"images/list_estudiantes.png", "images/list_estudiantes2.png", "gru_docente"},
                {"images/hoy.png", "images/hoy2.png", "hoy_docente"},
                {"images/asi_docente.png", "images/asi_docente2.png", "asi_docente"},
                {"images/not_docente.png", "images/not_docente2.png", "ing_notas"},
                {"images/asis_docente.png", "images/asis_docente2.png", "asis_docente"},
                {"images/actualizacion.png", "images/actualizacion2.png", "act_datos"},
            }};
}

}  // namespace

void registerScreenMenuDocente(platform::ScreenRegistry& registry, core::Context& context) {
    registerMenu(registry, context, "ScreenMenuDocente", teacherOptions());
}

}  // namespace screens
