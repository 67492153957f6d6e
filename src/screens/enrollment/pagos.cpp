// The student's programs, first step of the payment records. A touch stores
// the program and person and opens the program's liquidations.

#include "screens/enrollment/enrollment_screens.h"

#include "screens/student/program_list.h"

namespace screens {
namespace {

// The program list shared with the student records: the stored person body,
// "Programa … / Pensum …" and "Estado: …" under the name.
class Pagos final : public ProgramList {
public:
    Pagos(core::Context& context, core::Json params)
        : ProgramList(context, std::move(params), {.title = "pagos", .banner = "backpagos.jpg", .next = "pagos2"}) {}
};

}  // namespace

void registerPagos(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("pagos", core::make<Pagos>(context));
}

}  // namespace screens
