// The paid students of one class, each with the three attendance checkboxes.
// Every release sends one update at once; there is no save button, the list
// is not fetched again and no checkbox is put back when an update fails (the
// service client's alert tells the teacher).

#include "screens/teaching/teaching_screens.h"

#include <array>
#include <memory>
#include <vector>

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/values.h"
#include "platform/metrics.h"
#include "screens/teaching/teaching_parts.h"

namespace screens {
namespace {

namespace m = platform::metrics;

constexpr std::string_view kIdGrupo = "id_grupo", kIdHorario = "id_horario", kIdAlumPrograma = "id_alum_programa",
                           kNomLargo = "nom_largo", kCodAlumno = "cod_alumno", kIndAsistencia = "ind_asistencia",
                           kIndLlegadaTarde = "ind_llegada_tarde", kIndExcusa = "ind_excusa";

// The service's list of paid students, sorted by name. It is sent as this
// exact text (members in this order, carriage returns between lines, a blank
// after each separating comma), which no JSON writer lays out.
constexpr std::string_view kPaidStudentsBody =
    "{\r"
    "    \"dataSource\": \"NOTF18_SRCALUMPROGRAMADATASOURCE\", \r"
    "    \"operationType\": \"fetch\", \r"
    "    \"startRow\": 0, \r"
    "    \"endRow\": 100, \r"
    "    \"sortBy\": [\r"
    "        \"nom_largo\"\r"
    "    ], \r"
    "    \"textMatchStyle\": \"substring\", \r"
    "    \"componentId\": \"NOTF18_SRCALUMPROGRAMALIST\", \r"
    "    \"data\": {\r"
    "        \"est_pago\": true\r"
    "    }, \r"
    "    \"oldValues\": null\r"
    "}";

constexpr std::string_view kSheet = "images/checkbox-custom.png";
// Byte for byte as these labels are given: the accent is a combining mark
// (U+0301) after a plain "o", which renders as one accented letter.
constexpr std::array<std::string_view, 3> kLabels = {"Asistio\u0301?: ", "Llego\u0301 tarde?: ", "Excusa?: "};
constexpr double kNamesHeight = 110;     // the code and name lines
constexpr double kCheckLineHeight = 88;  // one label with its checkbox
constexpr double kStudentRowHeight = kNamesHeight + kLabels.size() * kCheckLineHeight;

// One student's checkboxes, made when the row is first shown.
struct Student {
    core::Json idAlumPrograma;
    platform::Checkbox* attended = nullptr;
    platform::Checkbox* late = nullptr;
    platform::Checkbox* excused = nullptr;
};

class AsiDocente2 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "asistencia", .back = "asi_docente", .rowHeight = kStudentRowHeight, .busy = false};
    }

    std::optional<core::util::Call> request() override {
        return core::util::Call{.path = "/notf18/srcalumprograma/fetch",
                                .query = classQuery(),
                                .body = core::util::base64(kPaidStudentsBody)};
    }

    [[nodiscard]] std::vector<core::util::QueryParam> classQuery() const {
        return {{"id_grupo", core::util::text(params(), kIdGrupo)},
                {"id_horario", core::util::text(params(), kIdHorario)}};
    }

    void row(const core::Json& r) override {
        using core::util::text, core::util::truthy;
        auto& student = *students_.emplace_back(
            std::make_unique<Student>(Student{.idAlumPrograma = core::util::clearNil(core::util::field(r, kIdAlumPrograma))}));
        const std::array<bool, 3> flags = {truthy(r, kIndAsistencia), truthy(r, kIndLlegadaTarde), truthy(r, kIndExcusa)};
        std::vector<std::string> names = {"Identificación: " + text(r, kCodAlumno), text(r, kNomLargo)};
        addCustomRow({.height = kStudentRowHeight,
                      .build = [this, &student, flags, names = std::move(names)](platform::Group& content, double width) {
                          drawRowLines(content, width, kNamesHeight, names, {.firstColour = m::kDarkGrey});
                          buildCheckboxes(content, width, student, flags);
                      }});
    }

    void buildCheckboxes(platform::Group& content, double width, Student& student, const std::array<bool, 3>& flags) {
        std::array<platform::Checkbox*, 3> boxes{};
        for (std::size_t i = 0; i < kLabels.size(); ++i) {
            const double y = kNamesHeight + (double(i) + 0.5) * kCheckLineHeight;
            auto& label = content.add(std::make_unique<platform::Text>(std::string(kLabels[i]),
                                                                       platform::Font{.size = m::kFontRow}, m::kTextDark));
            label.setAnchor(0, 0.5);
            label.setPosition(m::kRowPaddingX, y);
            boxes[i] = &teaching::addRowCheckbox(content, std::string(kSheet), flags[i], width - m::kRowPaddingX, y);
        }
        student.attended = boxes[0];
        student.late = boxes[1];
        student.excused = boxes[2];
        // Late implies attended; not attended implies not late. Excused is free.
        student.attended->onChange = [this, &student](bool on) {
            if (!on) student.late->turn(false, services().runtime);
            sendAttendance(student);
        };
        student.late->onChange = [this, &student](bool on) {
            if (on) student.attended->turn(true, services().runtime);
            sendAttendance(student);
        };
        student.excused->onChange = [this, &student](bool) { sendAttendance(student); };
    }

    // One update with the row's state after the rules.
    void sendAttendance(const Student& s) {
        using core::util::clearNil, core::util::field;
        const auto body = core::util::jsonBodyAsistencia(clearNil(field(params(), kIdGrupo)),
                                                         clearNil(field(params(), kIdHorario)), s.idAlumPrograma,
                                                         s.attended->on(), s.late->on(), s.excused->on());
        sendBusy({.method = "PUT", .path = "/notf18/srcalumprograma/update", .query = classQuery(),
                  .body = core::util::encoded(body)},
                 [this](const platform::HttpReply& reply) {
                     // The checkboxes keep what the teacher set; an update the service did not take is told.
                     const auto outcome = client().validateResponse(reply);
                     if (!outcome || core::util::confirmed(outcome.data)) return;
                     client().alertContinuarSalir(std::string(core::util::kTitleAviso),
                                                  core::util::refusalMessage(outcome.data));
                 });
    }

    std::vector<std::unique_ptr<Student>> students_;
};

}  // namespace

void registerAsiDocente2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("asi_docente2", core::make<AsiDocente2>(context));
}

}  // namespace screens
