// ing_notas: the programs the signed-in teacher teaches in this period, the
// first step of grade entry; a touch keeps the program and opens its groups.

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/grade_entry/grade_entry_screens.h"
#include "screens/grade_entry/grade_values.h"

namespace screens {
namespace {

namespace util = core::util;
using grade_entry::kCodUnidad;
using grade_entry::stored;

constexpr std::string_view kCodPeriodo = "cod_periodo", kNomUnidad = "nom_unidad";

class IngNotas final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "reg_notas", .back = "ScreenMenuDocente", .banner = "backnotas.jpg"};
    }

    // This list is asked for with a teacher token built here, not the stored one.
    std::optional<util::Call> request() override {
        const auto tercero = stored(store().getIdTercero());
        const auto periodo = stored(store().getCodPeriodo());
        const auto token = util::jsonUsuarioDocente(tercero, stored(store().getNumIdentificacion()), "3", "1", "1",
                                                    periodo);
        return util::Call{.path = "/notf10/srcvisdocente/fetch",
                          .body = util::encoded(util::jsonBodyTerceroPrograma(tercero, periodo)),
                          .tokenKind = util::Token::Custom,
                          .token = util::encoded(token)};
    }

    void row(const core::Json& r) override {
        addRow(r,
               {util::text(r, kNomUnidad), "Cod. periodo: " + util::text(r, kCodPeriodo),
                "Cod. programa: " + util::text(r, kCodUnidad)},
               {.opens = true});
    }

    void tapped(const core::Json& r) override {
        store().setCodUnidad(util::text(r, kCodUnidad));
        open("ing_notas2", platform::Transition::Forward, grade_entry::pick(r, {kCodUnidad}));
    }
};

}  // namespace

void registerIngNotas(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ing_notas", core::make<IngNotas>(context));
}

}  // namespace screens
