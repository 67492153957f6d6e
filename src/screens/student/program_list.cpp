/*
 * Builds a row for each program and, on a touch, saves the choice before moving on. Derived
 * screens set the title, banner and next screen through the look, and change the detail lines or
 * the stored values by overriding details() or remember().
 */
#include "screens/student/program_list.h"

#include <utility>

#include "core/util/values.h"

namespace screens {
namespace {

constexpr std::string_view kNomUnidad = "nom_unidad", kCodUnidad = "cod_unidad", kCodPensum = "cod_pensum",
                           kNomEstAlumno = "nom_est_alumno", kIdAlumPrograma = "id_alum_programa",
                           kIdTercero = "id_tercero";

}  // namespace

ProgramList::ProgramList(core::Context& context, core::Json params, ProgramListLook look)
    : ListScreen(context, std::move(params)), look_(std::move(look)) {}

core::Frame ProgramList::frame() { return {.title = look_.title, .back = "ScreenMenu", .banner = look_.banner}; }

std::optional<core::util::Call> ProgramList::request() {
    return core::util::Call{.path = "/notf81/srcalumnos/fetch", .body = store().getJsonBodyUsuario().value_or("")};
}

std::vector<std::string> ProgramList::details(const core::Json& r) const {
    using core::util::text;
    return {"Programa " + text(r, kCodUnidad) + " / Pensum " + text(r, kCodPensum), "Estado: " + text(r, kNomEstAlumno)};
}

void ProgramList::row(const core::Json& r) {
    auto lines = details(r);
    // The name goes in front here, so an override of details() returns only the lines below it.
    lines.insert(lines.begin(), core::util::text(r, kNomUnidad));
    addRow(r, std::move(lines), {.firstInAppColour = true, .opens = true});
}

void ProgramList::remember(const core::Json& r) {
    store().setIdAlumPrograma(core::util::text(r, kIdAlumPrograma));
    store().setIdTercero(core::util::text(r, kIdTercero));
}

void ProgramList::tapped(const core::Json& r) {
    // Storing comes first because the next screen builds its request from the enrolment id in the
    // store.
    remember(r);
    open(look_.next, platform::Transition::Forward);
}

}  // namespace screens
