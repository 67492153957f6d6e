// The students of one group with their definitive grade; read-only.

#include "screens/teaching/teaching_screens.h"

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/values.h"

namespace screens {
namespace {

constexpr std::string_view kIdGrupo = "id_grupo", kNomLargo = "nom_largo", kNumIdentificacion = "num_identificacion",
                           kNotDefinitiva = "not_definitiva";

constexpr double kStudentRowHeight = 150;

class GruDocente3 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "grupos", .back = "gru_docente2", .menu = "ScreenMenuDocente",
                .menuPressed = std::string(core::kMenuImagePressed), .rowHeight = kStudentRowHeight,
                .busy = false};
    }

    std::optional<core::util::Call> request() override {
        // The group comes from the parameters gru_docente2 passes when a row is tapped, not from
        // the record. The body is the general fetch body, so this query value is what limits the
        // students to one group.
        return core::util::Call{.path = "/notf63/srcalumprograma/fetch",
                                .query = {{"id_grupo", core::util::text(params(), kIdGrupo)}},
                                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }

    void fill(const core::Json& reply) override {
        // An empty group is only logged here. The base fill() still has to receive the reply in
        // both cases, because this override adds the log line and does nothing else with the rows.
        if (core::util::rowsOf(reply).empty()) log(core::kEmptyText);
        ListScreen::fill(reply);
    }

    void row(const core::Json& r) override {
        using core::util::text;
        // The row is highlighted but not marked as opening anything, and this class has no
        // tapped() of its own. A not_definitiva of 4.5 reads "Definitiva: 4.5".
        addRow(r,
               {text(r, kNomLargo), "Núm. identificación: " + text(r, kNumIdentificacion),
                "Definitiva: " + text(r, kNotDefinitiva)},
               {.highlights = true, .wrapFirst = true});
    }
};

}  // namespace

void registerGruDocente3(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("gru_docente3", core::make<GruDocente3>(context));
}

}  // namespace screens
