// The grade items of the chosen course, with the course's definitive grade in
// the footer. Every figure is shown as the service sends it.

#include "screens/student/student_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/metrics.h"
#include "screens/student/record_rows.h"
#include "screens/student/record_values.h"

namespace screens {
namespace {

namespace m = platform::metrics;

// parameters from notas2
constexpr std::string_view kIdGrupo = "id_grupo", kTipNotaMateria = "tip_nota_materia",
                           kNotDefinitiva = "not_definitiva", kIndValEvaDocente = "ind_val_eva_docente",
                           kEstadoEva = "estado_eva";
// grade item rows
constexpr std::string_view kNumNota = "num_nota", kPesNota = "pes_nota", kValNota = "val_nota",
                           kValCualitativa = "val_cualitativa", kDesNota = "des_nota",
                           kFecEntNotas = "fec_ent_notas";

// The frame and the line layout of each row share this height; four lines in 170 units have their
// centres at 34, 68, 102 and 136.
constexpr double kItemRowHeight = 170;

// The screen draws on two sources: the parameters hold the course's group, definitive grade, grade
// type and evaluation state, while the service reply holds the grade items. The base class takes
// the request from request() and hands the items to row() one at a time.
class Notas3 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "notas",
                .back = "notas2",
                .menu = "ScreenMenu",
                .menuTransition = platform::Transition::Forward,
                .rowHeight = kItemRowHeight};
    }

    // The definitive grade, centred in the footer band.
    void built() override {
        const auto area = visible();
        auto& grade = root().add(std::make_unique<platform::Text>(core::util::text(params(), kNotDefinitiva),
                                                                  platform::Font{.size = m::kFontRowFirst, .bold = true},
                                                                  m::kWhite, platform::Align::Center));
        grade.setAnchor(0.5, 0.5);
        // Halfway between the bottom of the list body and the bottom of the visible area: with
        // those at 1100 and 1200 the grade sits at 1150. The 0.5 anchors make this point the
        // middle of the text, not its corner.
        grade.setPosition(area.x + area.width / 2, (bodyBottom() + area.y + area.height) / 2);
    }

    std::optional<core::util::Call> request() override {
        // The enrolment comes from the store, where the program list saves it on a touch; the
        // group comes from the parameters. With no enrolment stored, the query carries an empty
        // id.
        return core::util::Call{.path = "/matf88/srcdetmatricula/fetch",
                                .query = {{"id_alum_programa", store().getIdAlumPrograma().value_or("")},
                                          {"id_grupo", core::util::text(params(), kIdGrupo)}},
                                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }

    void row(const core::Json& r) override {
        const platform::Font bold{.size = m::kFontRow, .bold = true};
        addCustomRow(linesRow({{gradeLine(r), bold, m::kDarkGrey},
                               {valueLine(r), bold, m::kDarkGrey},
                               {"Fec. entrega: " + datePart(core::util::field(r, kFecEntNotas)), bold, m::kBlack},
                               {core::util::text(r, kDesNota), {.size = m::kFontRow}, appColour()}},
                              kItemRowHeight));
    }

    // With the teacher evaluation pending ("OK" state of a course that asks
    // for it) the item's number and weight are withheld.
    [[nodiscard]] std::string gradeLine(const core::Json& r) const {
        // Both values are read from the parameters, not from the row, so either every item of the
        // course shows NE* or none does.
        if (core::util::truthy(params(), kIndValEvaDocente) && core::util::text(params(), kEstadoEva) == "OK")
            return "NE*";
        return core::util::text(r, kNumNota) + " ( " + core::util::text(r, kPesNota) + "% )";
    }

    [[nodiscard]] std::string valueLine(const core::Json& r) const {
        // A missing type counts as numeric, like "N"; any other value selects the qualitative
        // grade. Type N with a val_nota of 4.5 gives "Numérica: 4.5".
        const auto& tipo = core::util::field(params(), kTipNotaMateria);
        if (tipo.is_null() || core::util::text(tipo) == "N") return "Numérica: " + core::util::text(r, kValNota);
        return "Alfanumérica: " + core::util::text(r, kValCualitativa);
    }
};

}  // namespace

void registerNotas3(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("notas3", core::make<Notas3>(context));
}

}  // namespace screens
