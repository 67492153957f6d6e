// The weekly class schedule of the chosen program in the stored period,
// grouped by weekday: a dark day header stays on top while its classes scroll.

#include "screens/student/student_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/schedule.h"
#include "core/util/values.h"

namespace screens {
namespace {

constexpr std::string_view kDiaSemana = "dia_semana", kDescription = "description", kNumGrupo = "num_grupo",
                           kNomAula = "nom_aula", kFecMin = "fec_min", kFecMax = "fec_max",
                           kHorMltInicio = "hor_mlt_inicio", kHorMltFin = "hor_mlt_fin";

constexpr double kClassRowHeight = 190;

class Horario2 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override { return {.title = "horario", .back = "horario", .rowHeight = kClassRowHeight}; }

    std::optional<core::util::Call> request() override {
        return core::util::Call{.path = "/pacf1a/srchorario/fetch",
                                .query = {{"cod_periodo", store().getCodPeriodo().value_or("")},
                                          {"id_alum_programa", store().getIdAlumPrograma().value_or("")}},
                                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }

    // The service sends no header rows: days are grouped as the rows come.
    void row(const core::Json& r) override {
        using core::util::text;
        startDay(text(r, kDiaSemana));
        addRow(r,
               {text(r, kDescription), "Grupo:  " + text(r, kNumGrupo),
                core::util::classroomLine(core::util::field(r, kNomAula)),
                core::util::classDatesLine(text(r, kFecMin), text(r, kFecMax)),
                core::util::classTimesLine(text(r, kHorMltInicio), text(r, kHorMltFin))},
               {.firstInAppColour = true});
    }
};

}  // namespace

void registerHorario2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("horario2", core::make<Horario2>(context));
}

}  // namespace screens
