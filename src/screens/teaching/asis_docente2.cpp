// The teacher's scheduled classes in one program, each with the checkbox
// that records whether the teacher gave it. A class the service marks as not
// enabled is greyed and its checkbox springs back when touched.

#include "screens/teaching/teaching_screens.h"

#include <string>
#include <vector>

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/dates.h"
#include "core/util/values.h"
#include "platform/metrics.h"
#include "screens/teaching/teaching_parts.h"

namespace screens {
namespace {

namespace m = platform::metrics;

constexpr std::string_view kCodUnidad = "cod_unidad", kCodPensum = "cod_pensum", kCodPeriodo = "cod_periodo",
                           kIdTercero = "id_tercero", kIdCroDocente = "id_cro_docente", kFecInicio = "fec_inicio",
                           kNumGrupo = "num_grupo", kNomMateria = "nom_materia", kNomAula = "nom_aula",
                           kHorInicio = "hor_inicio", kHorFin = "hor_fin", kIndUtilizada = "ind_utilizada",
                           kIndHabilitado = "ind_habilitado", kJustificacion = "justificacion";

constexpr std::string_view kSheet = "images/checkbox-custom.png";
constexpr std::string_view kDisabledSheet = "images/checkbox-custom_Disabled.png";
constexpr std::string_view kClosedNote = "no habilitada";  // what the grey says
constexpr platform::Color kDisabledGrey = platform::Color::rgb(118, 118, 118);  // 4.5:1 on white, still plainly greyed
constexpr double kClassRowHeight = 300;
constexpr std::size_t kCheckLine = 3;  // the "Asistió?: " line, from 0

class AsisDocente2 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "asistencia", .back = "asis_docente", .menu = "ScreenMenuDocente",
                .menuTransition = platform::Transition::Forward, .rowHeight = kClassRowHeight};
    }

    std::optional<core::util::Call> request() override {
        return core::util::Call{.path = "/nomf28/srcgrupo/fetch", .query = programQuery(),
                                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }

    [[nodiscard]] std::vector<core::util::QueryParam> programQuery() const {
        using core::util::text;
        return {{"cod_unidad", text(params(), kCodUnidad)}, {"cod_pensum", text(params(), kCodPensum)},
                {"cod_periodo", text(params(), kCodPeriodo)}, {"id_tercero", text(params(), kIdTercero)}};
    }

    void row(const core::Json& r) override {
        using core::util::text;
        // Only an explicit false closes a class: a missing flag leaves it open.
        const bool enabled = core::util::field(r, kIndHabilitado) != false;
        std::vector<std::string> lines = {
            "Fec. siguiente clase: " + core::util::formatSimpleDateString(core::util::field(r, kFecInicio)),
            "Grupo: " + text(r, kNumGrupo) + " / " + text(r, kNomMateria), "Aula: " + text(r, kNomAula), "Asistio\u0301?: ",
            "Hor. inicio: " + text(r, kHorInicio) + " - Hor. fin: " + text(r, kHorFin)};
        const auto colour = enabled ? teaching::kRowBlack : kDisabledGrey;
        addCustomRow({.height = kClassRowHeight,
                      .build = [this, r, enabled, colour, lines = std::move(lines)](platform::Group& content,
                                                                                   double width) {
                          const core::RowOptions look{.firstColour = colour, .colour = colour,
                                                      .note = enabled ? std::string() : std::string(kClosedNote)};
                          drawRowLines(content, width, kClassRowHeight, lines, look);
                          const double y = kClassRowHeight / double(lines.size() + 1) * double(kCheckLine + 1);
                          auto& box = teaching::addRowCheckbox(content, std::string(enabled ? kSheet : kDisabledSheet),
                                                               core::util::truthy(r, kIndUtilizada),
                                                               width - m::kRowPaddingX, y);
                          box.semantics().greyed = !enabled;
                          box.onChange = [this, r, enabled, &box](bool on) {
                              if (!enabled) return box.setOn(!on);  // springs back; nothing is sent
                              sendMark(r, on);
                          };
                      }});
    }

    void sendMark(const core::Json& r, bool on) {
        using core::util::field;
        // As received: a value the row lacks stays out of the body instead of going as "".
        const auto body = core::util::jsonBodyAsisDocente(field(r, kIdCroDocente), on, field(r, kJustificacion));
        sendBusy({.method = "PUT", .path = "/nomf28/srcgrupo/update", .query = programQuery(),
                  .body = core::util::encoded(body)},
                 [this](const platform::HttpReply& reply) { onMarked(reply); });
    }

    // An unreadable reply is reported like any other; a refusal (any status
    // but 0) is told with its own alert and leads back to the programs, whose
    // classes are fetched anew. A confirmed mark keeps the new state.
    void onMarked(const platform::HttpReply& reply) {
        const auto outcome = client().validateResponse(reply, true, false);
        if (!outcome || core::util::confirmed(outcome.data)) return;
        client().alert(std::string(core::util::kTitleAviso), core::util::refusalMessage(outcome.data),
                       {std::string(core::util::kButtonOk)}, [self = shared_from_this(), this](int) {
                           // A reply that outlived this screen must not pull the teacher off another one.
                           if (self->attached()) open("asis_docente", platform::Transition::Back);
                       });
    }
};

}  // namespace

void registerAsisDocente2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("asis_docente2", core::make<AsisDocente2>(context));
}

}  // namespace screens
