// The teacher's weekly schedule in the current period, grouped by weekday
// as the rows come: a dark day header stays on top while its classes scroll.

#include "screens/teaching/teaching_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/dates.h"
#include "core/util/schedule.h"
#include "core/util/values.h"
#include "screens/teaching/teaching_parts.h"

namespace screens {
namespace {

constexpr std::string_view kDiaSemana = "dia_semana", kDescription = "description", kNomAula = "nom_aula",
                           kFecMin = "fec_min", kFecMax = "fec_max", kHorMltInicio = "hor_mlt_inicio",
                           kHorMltFin = "hor_mlt_fin";

constexpr double kClassRowHeight = 170;

class HorDocente final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "horario", .back = "ScreenMenuDocente", .rowHeight = kClassRowHeight};
    }

    std::optional<core::util::Call> request() override {
        return core::util::Call{.path = "/pacf1a/srchorariodocente/fetch",
                                .query = {{"id_tercero", store().getIdTercero().value_or("")},
                                          {"cod_periodo", store().getCodPeriodo().value_or("")}},
                                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }

    // The service sends no header rows: days are grouped as the rows come.
    void row(const core::Json& r) override {
        using core::util::text;
        startDay(text(r, kDiaSemana));
        using core::util::field, core::util::formatSimpleDateString;
        addRow(r,
               {text(r, kDescription), core::util::classroomLine(field(r, kNomAula)),
                core::util::classDatesLine(formatSimpleDateString(field(r, kFecMin)),
                                           formatSimpleDateString(field(r, kFecMax))),
                core::util::classTimesLine(text(r, kHorMltInicio), text(r, kHorMltFin))},
               {.highlights = true, .firstColour = teaching::kSubjectGreen});
    }
};

}  // namespace

void registerHorDocente(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("hor_docente", core::make<HorDocente>(context));
}

}  // namespace screens
