// The programs and periods the student may enroll in, each with the state of
// its enrollment process. A touch stores the program and person (the person
// setter rebuilds the user token) and opens the program's course list.

#include "screens/enrollment/enrollment_screens.h"

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/enrollment/enrollment_flow.h"
#include "screens/student/program_list.h"

namespace screens {
namespace {

namespace util = core::util;
using enrollment::kCodPeriodo, enrollment::kIndProRealizado;

constexpr std::string_view kCodUnidad = "cod_unidad", kCodPensum = "cod_pensum",
                           kEstProRealizado = "est_pro_realizado", kNomActividad = "nom_actividad";

class Matricula final : public ProgramList {
public:
    Matricula(core::Context& context, core::Json params)
        : ProgramList(context, std::move(params),
                      {.title = std::string(enrollment::kTitle), .banner = "backmatricula.jpg",
                       .next = std::string(enrollment::kCourseList)}) {}

private:
    std::optional<util::Call> request() override {
        const auto idTercero = store().getIdTercero();
        return util::Call{.path = "/matf32/srcalumprograma/fetch",
                          .body = util::encoded(util::jsonBodyFetchMatricula(idTercero ? core::Json(*idTercero)
                                                                                       : core::Json()))};
    }

    std::vector<std::string> details(const core::Json& r) const override {
        using util::text;
        return {"Periodo: " + text(r, kCodPeriodo) + " / Programa: " + text(r, kCodUnidad) + " / Pensum: " +
                    text(r, kCodPensum),
                "Estado: " + text(r, kEstProRealizado) + " / " + text(r, kNomActividad)};
    }

    void fill(const core::Json& reply) override {
        ProgramList::fill(reply);
        if (emptyTextShown()) log(core::kEmptyText);
    }

    // Only the boolean true means closed here: the course list is opened
    // with the flag as the text it travels in.
    void tapped(const core::Json& r) override {
        remember(r);
        const auto flag = util::field(r, kIndProRealizado) == true ? enrollment::kClosed : enrollment::kOpen;
        open(std::string(enrollment::kCourseList), platform::Transition::Forward,
             {{kIndProRealizado, flag}, {kCodPeriodo, util::clearNil(util::field(r, kCodPeriodo))}});
    }
};

}  // namespace

void registerMatricula(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("matricula", core::make<Matricula>(context));
}

}  // namespace screens
