// ing_notas4: the students of the chosen grade item with their current value,
// absences and definitive grade. It is the gate of capture: a student opens
// in the capture screen only when the item is open to entry and the student
// has paid.

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/grade_entry/grade_entry_screens.h"
#include "screens/grade_entry/grade_list.h"
#include "screens/grade_entry/grade_look.h"
#include "screens/grade_entry/grade_values.h"

namespace screens {
namespace {

namespace util = core::util;
using namespace grade_entry;

constexpr std::string_view kNumIdentificacion = "num_identificacion", kNotDefinitiva = "not_definitiva",
                           kEstPago = "est_pago";
constexpr double kStudentRowHeight = 140;  // the height of the strips

class IngNotas4 final : public EntryList {
public:
    using EntryList::EntryList;

private:
    core::Frame frame() override {
        return {.title = "reg_notas",
                .back = "ing_notas3",
                .footer = core::FooterStyle::Legend,
                .legend = {{"images/noaprobo.png", "Sin pago"}, {"images/aprobo.png", "Con pago"}},
                .rowHeight = kStudentRowHeight,
                .backParams = itemListTable(params())};
    }

    void built() override {
        const double top = bodyTop();
        addBand(root(), visible(), {.top = top, .lines = {{util::text(params(), kNotPeso)}}});
        startListAt(table(), top + kBandHeight);
    }

    std::optional<util::Call> request() override {
        const auto& grupo = util::field(params(), kIdGrupo);
        return util::Call{.path = "/notf10/srcalumprograma/fetch",
                          .query = {{std::string(kIdGrupo), util::text(grupo)},
                                    {std::string(kNumNota), util::text(params(), kNumNota)}},
                          .body = util::encoded(util::jsonBodyNotGrupo(grupo, "nom_largo"))};
    }

    void row(const core::Json& r) override {
        const auto& paid = util::field(r, kEstPago);
        const bool unpaid = paid.is_null() || isFalse(paid);
        const bool open = gateOpen(r);
        addEntryRow(r,
               {util::text(r, kNomLargo), "Identificación: " + util::text(r, kNumIdentificacion),
                "Código: " + util::text(r, kCodAlumno),
                "Nota: " + util::text(r, kValNota) + "   Fallas: " + util::text(r, kNumFallas) + "   " +
                    "Definitiva: " + util::text(r, kNotDefinitiva)},
               {.arrow = open,
                .reacts = open,
                .strip = unpaid ? "images/noaprobo2.png" : "images/normal2.png",
                .note = unpaid ? "Sin pago" : "",
                // The value line is bold, like the name: the frame bolds only the first line.
                .decorate = [](platform::Group& content, double, double) { boldLastLine(content); }});
    }

    // Item open to entry (the three flags handed on) and a student who has
    // not been marked unpaid. A missing delivered flag closes the gate; a
    // missing date, rights or payment flag does not.
    [[nodiscard]] bool gateOpen(const core::Json& student) const {
        return isFalse(util::field(params(), kIndEntregado)) && !isFalse(util::field(params(), kEstFecNota)) &&
               !isFalse(util::field(params(), kIndDigDocente)) && !isFalse(util::field(student, kEstPago));
    }

    void tapped(const core::Json& student) override {
        core::Json table = studentListTable(params());
        for (const auto key : {kIdTercero, kNomLargo, kIdAlumPrograma, kValNota, kNumFallas, kObsNota}) {
            table[std::string(key)] = util::clearNil(util::field(student, key));
        }
        table[std::string(kCodAlumno)] = "Código: " + util::text(student, kCodAlumno);
        open("ing_notas5", platform::Transition::Forward, std::move(table));
    }
};

}  // namespace

void registerIngNotas4(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ing_notas4", core::make<IngNotas4>(context));
}

}  // namespace screens
