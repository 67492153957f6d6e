// The student's programs, first step of the academic summary.

#include "screens/student/student_screens.h"

#include "screens/student/program_list.h"

namespace screens {
namespace {

class Resumen final : public ProgramList {
public:
    Resumen(core::Context& context, core::Json params)
        : ProgramList(context, std::move(params),
                      {.title = "resumen", .banner = "backresumen.jpg", .next = "resumen2"}) {}
};

}  // namespace

void registerResumen(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("resumen", core::make<Resumen>(context));
}

}  // namespace screens
