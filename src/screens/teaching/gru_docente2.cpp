// The teacher's groups in the program chosen on gru_docente (read back from
// the configuration record); a group opens its students.

#include "screens/teaching/teaching_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"

namespace screens {
namespace {

constexpr std::string_view kIdGrupo = "id_grupo", kNomMateria = "nom_materia", kNumGrupo = "num_grupo",
                           kCodMateria = "cod_materia", kNumHoras = "num_horas", kPorFalPierde = "por_fal_pierde",
                           kNomTipNota = "nom_tip_nota";

constexpr double kGroupRowHeight = 220;

class GruDocente2 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        // Back goes one step, to the list of programs, while the menu entry names the teacher's
        // menu directly.
        return {.title = "grupos", .back = "gru_docente", .menu = "ScreenMenuDocente",
                .menuPressed = std::string(core::kMenuImagePressed), .rowHeight = kGroupRowHeight};
    }

    // All three query values come from the record and none from params(), so the list can be built
    // again on the way back from gru_docente3 without being handed the program. A missing value is
    // still sent, as empty text: with only cod_unidad 34 stored, the query holds 34 and two empty
    // values.
    std::optional<core::util::Call> request() override {
        return core::util::Call{.path = "/notf63/srcgrupo/fetch",
                                .query = {{"cod_unidad", store().getCodUnidad().value_or("")},
                                          {"cod_periodo", store().getCodPeriodo().value_or("")},
                                          {"id_tercero", store().getIdTercero().value_or("")}},
                                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }

    void row(const core::Json& r) override {
        using core::util::text;
        // Hours and the absence percentage share the third line: num_horas 48 and por_fal_pierde
        // 20 read "Num. horas: 48 - %Fallas: 20".
        addRow(r,
               {text(r, kNomMateria), "Grupo: " + text(r, kNumGrupo) + " / " + text(r, kCodMateria),
                "Num. horas: " + text(r, kNumHoras) + " - %Fallas: " + text(r, kPorFalPierde),
                "Tipo de nota: " + text(r, kNomTipNota)},
               {.opens = true, .wrapFirst = true});
    }

    void tapped(const core::Json& r) override {
        // The group's id is the one value gru_docente3 needs from here. It is read there under the
        // same key, so both files must spell id_grupo alike.
        open("gru_docente3", platform::Transition::Forward,
             {{kIdGrupo, core::util::clearNil(core::util::field(r, kIdGrupo))}});
    }
};

}  // namespace

void registerGruDocente2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("gru_docente2", core::make<GruDocente2>(context));
}

}  // namespace screens
