// The student's programs with their period, first step of the class schedule.

#include "screens/student/student_screens.h"

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/student/program_list.h"

namespace screens {
namespace {

constexpr std::string_view kCodUnidad = "cod_unidad", kCodPensum = "cod_pensum", kCodPeriodo = "cod_periodo";

class Horario final : public ProgramList {
public:
    Horario(core::Context& context, core::Json params)
        : ProgramList(context, std::move(params),
                      {.title = "horario", .banner = "backhorario.jpg", .next = "horario2"}) {}

private:
    // The schedule's program list has its own endpoint and the long time-out.
    std::optional<core::util::Call> request() override {
        return core::util::Call{.path = "/pacf1a/srcalumnos/fetch",
                                .body = core::util::encoded(core::util::jsonBodyFetch()),
                                .timeout = core::util::kTimeoutLong};
    }

    std::vector<std::string> details(const core::Json& r) const override {
        using core::util::text;
        return {"Cod. unidad: " + text(r, kCodUnidad),
                "Cod. Pensum: " + text(r, kCodPensum) + " - Periodo: " + text(r, kCodPeriodo)};
    }

    // The schedule is of the program's period: store it too (it rebuilds the token).
    void remember(const core::Json& r) override {
        ProgramList::remember(r);
        store().setCodPeriodo(core::util::text(r, kCodPeriodo));
    }
};

}  // namespace

void registerHorario(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("horario", core::make<Horario>(context));
}

}  // namespace screens
