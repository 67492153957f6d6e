// The classes the teacher gives today in the current period; which classes
// count as today's is the service's decision.

#include "screens/teaching/teaching_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/schedule.h"
#include "core/util/values.h"
#include "screens/teaching/teaching_parts.h"

namespace screens {
namespace {

constexpr std::string_view kNumGrupo = "num_grupo", kNomAula = "nom_aula", kHorMltInicio = "hor_mlt_inicio",
                           kHorMltFin = "hor_mlt_fin";

// Room for three lines of text. With the spacing asis_docente2 uses to find a line, height /
// (lines + 1), that is 130 / 4 = 32.5 for each.
constexpr double kClassRowHeight = 130;

class HoyDocente final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "hoy", .back = "ScreenMenuDocente", .rowHeight = kClassRowHeight, .busy = false};
    }

    // The service spells this data source with capitals.
    std::optional<core::util::Call> request() override {
        // The query names the teacher and the period but no date, so the device's clock has no
        // part in it. A value missing from the record is sent as empty text, and the request still
        // goes out.
        return core::util::Call{.path = "/pacf1a/SrcHoyDocente/fetch",
                                .query = {{"id_tercero", store().getIdTercero().value_or("")},
                                          {"cod_periodo", store().getCodPeriodo().value_or("")}},
                                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }

    void row(const core::Json& r) override {
        using core::util::text;
        // The group number stands first and so takes the green that hor_docente gives to the
        // description. The times go through the same helper as there, which keeps both screens'
        // wording alike. No day header is started, as the rows belong to one day.
        addRow(r,
               {text(r, kNumGrupo), text(r, kNomAula),
                core::util::classTimesLine(text(r, kHorMltInicio), text(r, kHorMltFin))},
               {.highlights = true, .firstColour = teaching::kSubjectGreen, .boldLines = 2});
    }
};

}  // namespace

void registerHoyDocente(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("hoy_docente", core::make<HoyDocente>(context));
}

}  // namespace screens
