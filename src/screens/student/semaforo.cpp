// The student's programs, first step of the academic traffic light.

#include "screens/student/student_screens.h"

#include "core/util/values.h"
#include "platform/metrics.h"
#include "screens/student/program_list.h"

namespace screens {
namespace {

constexpr std::string_view kCodUnidad = "cod_unidad", kCodPensum = "cod_pensum", kNomEstAlumno = "nom_est_alumno";

class Semaforo final : public ProgramList {
public:
    Semaforo(core::Context& context, core::Json params)
        : ProgramList(context, std::move(params),
                      {.title = "semaforo", .banner = "backsemaforo.jpg", .next = "semaforo2"}) {}

private:
    // This list marks the pressed row in dark grey rather than the light highlight.
    void built() override { table().setRowColors(platform::metrics::kWhite, platform::metrics::kDarkGrey); }

    std::vector<std::string> details(const core::Json& r) const override {
        using core::util::text;
        return {"Programa: " + text(r, kCodUnidad) + " / Pensum: " + text(r, kCodPensum),
                "Estado: " + text(r, kNomEstAlumno)};
    }
};

}  // namespace

void registerSemaforo(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("semaforo", core::make<Semaforo>(context));
}

}  // namespace screens
