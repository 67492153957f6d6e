// The student's programs, first step of the averages record.

#include "screens/student/student_screens.h"

#include "core/util/values.h"
#include "screens/student/program_list.h"

namespace screens {
namespace {

constexpr std::string_view kCodUnidad = "cod_unidad", kCodPensum = "cod_pensum", kNomEstAlumno = "nom_est_alumno";

class Promedio final : public ProgramList {
public:
    Promedio(core::Context& context, core::Json params)
        : ProgramList(context, std::move(params),
                      {.title = "promedio", .banner = "backpromedio.jpg", .next = "promedio2"}) {}

private:
    // This record indents the detail lines by four spaces.
    std::vector<std::string> details(const core::Json& r) const override {
        using core::util::text;
        return {"    Programa " + text(r, kCodUnidad) + " / Pensum " + text(r, kCodPensum),
                "    Estado: " + text(r, kNomEstAlumno)};
    }
};

}  // namespace

void registerPromedio(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("promedio", core::make<Promedio>(context));
}

}  // namespace screens
