// The student's programs, first step of the grades record.

#include "screens/student/student_screens.h"

#include "screens/student/program_list.h"

namespace screens {
namespace {

class Notas final : public ProgramList {
public:
    Notas(core::Context& context, core::Json params)
        : ProgramList(context, std::move(params), {.title = "notas", .banner = "backnotas.jpg", .next = "notas2"}) {}
};

}  // namespace

void registerNotas(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("notas", core::make<Notas>(context));
}

}  // namespace screens
