// The teacher's scheduled classes for attendance registration. Whether a
// class is open for registration now is the service's word (ind_habilitado):
// the app compares no times. Closed classes are shown in red and only tell
// their registration window.

#include "screens/teaching/teaching_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/values.h"
#include "screens/teaching/teaching_parts.h"

namespace screens {
namespace {

constexpr std::string_view kIdGrupo = "id_grupo", kIdHorario = "id_horario", kNomMateria = "nom_materia",
                           kNomTipSesion = "nom_tip_sesion", kLimiteRegistro = "limite_registro",
                           kIndHabilitado = "ind_habilitado";

constexpr platform::Color kClosedRed = platform::Color::rgb(200, 30, 30);
constexpr std::string_view kClosedNote = "registro cerrado";  // what the red says
constexpr double kClassRowHeight = 130;

class AsiDocente final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "asistencia", .back = "ScreenMenuDocente", .banner = "backasistencia.jpg",
                .rowHeight = kClassRowHeight};
    }

    // This list is asked for with a teacher token built from the record, in
    // place of the stored user token.
    std::optional<core::util::Call> request() override {
        using teaching::stored;
        const auto idTercero = store().getIdTercero(), codPeriodo = store().getCodPeriodo();
        const auto token = core::util::jsonUsuarioDocente(stored(idTercero), stored(store().getNumIdentificacion()),
                                                          "3", "1", "1", stored(codPeriodo));
        return core::util::Call{.path = "/notf18/srcgrupo/fetch",
                                .query = {{"id_tercero", idTercero.value_or("")},
                                          {"cod_periodo", codPeriodo.value_or("")}},
                                .body = core::util::encoded(core::util::jsonBodyFetch()),
                                .tokenKind = core::util::Token::Custom,
                                .token = core::util::encoded(token)};
    }

    void row(const core::Json& r) override {
        using core::util::text;
        const bool open = core::util::truthy(r, kIndHabilitado);
        const auto colour = open ? teaching::kRowBlack : kClosedRed;
        addRow(r, {text(r, kNomMateria), text(r, kNomTipSesion), text(r, kLimiteRegistro)},
               {.opens = true, .firstColour = colour, .colour = colour, .note = open ? "" : std::string(kClosedNote)});
    }

    void tapped(const core::Json& r) override {
        using core::util::clearNil, core::util::field;
        if (core::util::truthy(r, kIndHabilitado)) {
            open("asi_docente2", platform::Transition::Forward,
                 {{kIdGrupo, clearNil(field(r, kIdGrupo))}, {kIdHorario, clearNil(field(r, kIdHorario))}});
            return;
        }
        client().alert("Limite", "Solo puede registrar en el horario de: " + core::util::text(r, kLimiteRegistro),
                       {std::string(core::util::kButtonOk)});
    }
};

}  // namespace

void registerAsiDocente(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("asi_docente", core::make<AsiDocente>(context));
}

}  // namespace screens
