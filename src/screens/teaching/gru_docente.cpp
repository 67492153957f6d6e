// The programs the teacher teaches in the current period: first step of
// the groups browser. The chosen program is kept in the configuration record.

#include "screens/teaching/teaching_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/teaching/teaching_parts.h"

namespace screens {
namespace {

constexpr std::string_view kCodUnidad = "cod_unidad", kNomUnidad = "nom_unidad", kCodPeriodo = "cod_periodo",
                           kNomLargo = "nom_largo";

constexpr double kProgramRowHeight = 190;

class GruDocente final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "grupos", .back = "ScreenMenuDocente", .banner = "backgrupos.jpg",
                .rowHeight = kProgramRowHeight};
    }

    std::optional<core::util::Call> request() override {
        // The teacher is identified here by the identification number, whereas asis_docente and
        // the group list that follows use id_tercero. The two are separate entries of the record
        // and cannot be swapped.
        const auto body = core::util::jsonBodyDocentePrograma(teaching::stored(store().getNumIdentificacion()),
                                                              teaching::stored(store().getCodPeriodo()));
        return core::util::Call{.path = "/notf63/srcvisdocente/fetch", .body = core::util::encoded(body)};
    }

    void row(const core::Json& r) override {
        using core::util::text;
        // The unit's name comes first and may wrap. Below it, cod_unidad 34 and cod_periodo 20
        // would read "Programa: 34 / Periodo: 20".
        addRow(r,
               {text(r, kNomUnidad), "Programa: " + text(r, kCodUnidad) + " / Periodo: " + text(r, kCodPeriodo),
                text(r, kNomLargo)},
               {.opens = true, .wrapFirst = true});
    }

    void tapped(const core::Json& r) override {
        const auto code = core::util::text(r, kCodUnidad);
        // The code must be in the record before the next screen opens: open() is given no
        // parameters below, and gru_docente2 takes cod_unidad from the record when it builds its
        // request. With the two steps swapped, it could ask for the program chosen earlier.
        store().setCodUnidad(code);
        log("cod_unidad: " + code);
        open("gru_docente2", platform::Transition::Forward);
    }
};

}  // namespace

void registerGruDocente(platform::ScreenRegistry& registry, core::Context& context) {
    // gru_docente2 names this identifier as its way back, so the two must change together.
    registry.add("gru_docente", core::make<GruDocente>(context));
}

}  // namespace screens
