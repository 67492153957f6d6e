// ing_notas2: the teacher's groups of the chosen program. Grades of a group
// may be entered only when the weights of its grade items add up to 100 (the
// service sums them) and its subject has a list of valid grade values.

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/grade_entry/grade_entry_screens.h"
#include "screens/grade_entry/grade_values.h"

namespace screens {
namespace {

namespace util = core::util;
using namespace grade_entry;

constexpr std::string_view kNomMateria = "nom_materia", kNumGrupo = "num_grupo", kNomTipNota = "nom_tip_nota",
                           kNumHoras = "num_horas", kPesTotNotas = "pes_tot_notas";
constexpr std::string_view kTextWeights = "No puede registrar las notas de este grupo, ya que los pesos no suman 100%";
constexpr std::string_view kTextNoList =
    "No puede registrar las notas de este grupo, ya que no se encuentra definido el listado de notas para la "
    "asignatura";
constexpr double kGroupRowHeight = 140;  // four lines

class IngNotas2 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override { return {.title = "reg_notas", .back = "ing_notas", .rowHeight = kGroupRowHeight}; }

    std::optional<util::Call> request() override {
        return util::Call{.path = "/notf10/srcgrupo/fetch",
                          .query = {{"id_tercero", store().getIdTercero().value_or("")},
                                    {"cod_periodo", store().getCodPeriodo().value_or("")},
                                    {"cod_unidad", util::text(params(), kCodUnidad)}},
                          .body = util::encoded(util::jsonBodyFetch())};
    }

    // The threshold travels with the row so the touch hands on what was computed here.
    void row(const core::Json& r) override {
        core::Json group = r.is_object() ? r : core::Json::object();
        group[std::string(kFalPierde)] = absenceThreshold(r);
        addRow(group,
               {util::text(r, kNomMateria), "Grupo: " + util::text(r, kNumGrupo),
                "Tip. nota: " + util::text(r, kNomTipNota), "No. horas: " + util::text(r, kNumHoras)},
               {.opens = true});
    }

    // The first case that holds wins: the weights come before the list.
    void tapped(const core::Json& group) override {
        const auto& weights = util::field(group, kPesTotNotas);
        if (!(weights.is_number() && weights.get<double>() == 100)) return info(kTextWeights);
        const auto& list = util::field(group, kValPosibles);
        if (!(list.is_string() || list.is_number()) || util::text(list).empty()) return info(kTextNoList);
        open("ing_notas3", platform::Transition::Forward,
             {{std::string(kIdGrupo), util::clearNil(util::field(group, kIdGrupo))},
              {std::string(kCodUnidad), util::clearNil(util::field(params(), kCodUnidad))},
              {std::string(kFalPierde), util::field(group, kFalPierde)},
              {std::string(kValPosibles), util::clearNil(util::field(group, kValPosibles))}});
    }

    void info(std::string_view text) { client().alert("Info", std::string(text), {std::string(util::kButtonOk)}); }
};

}  // namespace

void registerIngNotas2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ing_notas2", core::make<IngNotas2>(context));
}

}  // namespace screens
