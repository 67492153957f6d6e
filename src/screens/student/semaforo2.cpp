// The academic traffic light of the chosen program: every course of the
// curriculum with the icon of its status. The footer legend is also a filter:
// an icon asks the service again for the courses of its status only.

#include "screens/student/student_screens.h"

#include <algorithm>

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/metrics.h"
#include "screens/student/record_list.h"
#include "screens/student/record_rows.h"

namespace screens {
namespace {

namespace m = platform::metrics;

constexpr std::string_view kNomMateria = "nom_materia", kNumNivel = "num_nivel", kNumNota = "num_nota",
                           kIndAprobada = "ind_aprobada", kNumRepite = "num_repite", kIndMatricula = "ind_matricula",
                           kEndRow = "endRow", kResponse = "response";

constexpr std::string_view kAprobo = "images/aprobo.png", kNoAprobo = "images/noaprobo.png",
                           kCursadas = "images/cursadas.png", kSinCursar = "images/sincursar.png";

constexpr double kCourseRowHeight = 100;
constexpr double kIconInset = 24;

// The status of a course, first rule that holds: approved, failed (repeated
// and not enrolled now), enrolled, not yet taken. The service filters by
// category; the icon is still decided here.
std::string statusIcon(const core::Json& r) {
    const auto& repite = core::util::field(r, kNumRepite);
    const bool enrolled = core::util::truthy(r, kIndMatricula);
    if (core::util::truthy(r, kIndAprobada)) return std::string(kAprobo);
    if (repite.is_number() && repite.get<double>() > 0 && !enrolled) return std::string(kNoAprobo);
    if (enrolled) return std::string(kCursadas);
    return std::string(kSinCursar);
}

// How many rows a reply may fill: the rows received, and no more than its
// endRow says. Without a numeric endRow, totalRows bounds them as elsewhere.
std::size_t rowBound(const core::Json& reply) {
    const std::size_t received = core::util::responseRows(reply).size();
    const auto& end = core::util::field(reply, kEndRow);
    if (!end.is_number()) return std::min(received, core::util::totalRows(reply));
    // Compared before converting: a huge endRow (1e300) has no size_t value.
    const double d = end.get<double>();
    if (!(d > 0)) return 0;
    return d < double(received) ? std::size_t(d) : received;
}

class Semaforo2 final : public RecordList {
public:
    using RecordList::RecordList;

private:
    core::Frame frame() override {
        const auto filter = [this](core::util::OrderedJson body) { return [this, body] { refetch(body); }; };
        return {.title = "semaforo",
                .back = "semaforo",
                .menu = "ScreenMenu",
                .menuTransition = platform::Transition::Forward,
                .footer = core::FooterStyle::Legend,
                .legend = {{"images/todos.png", "Todos", filter(core::util::jsonBodyFetch())},
                           {std::string(kAprobo), "Aprobó", filter(core::util::jsonBodyFetchSemaforo(1))},
                           {std::string(kSinCursar), "Sin Cursar", filter(core::util::jsonBodyFetchSemaforo(3))},
                           {std::string(kNoAprobo), "Perdió", filter(core::util::jsonBodyFetchSemaforo(2))},
                           {std::string(kCursadas), "Matriculadas", filter(core::util::jsonBodyFetchSemaforo(4))}},
                .rowHeight = kCourseRowHeight};
    }

    core::util::Call call() override { return courses(core::util::jsonBodyFetch()); }

    // The program is read from the record for every request.
    core::util::Call courses(const core::util::OrderedJson& body) {
        return {.path = "/notf81/srcsemaforo/fetch",
                .query = {{"id_alum_programa", store().getIdAlumPrograma().value_or("")}},
                .body = core::util::encoded(body)};
    }

    // A filter starts from an empty list: the rows and any empty-state text go.
    void refetch(const core::util::OrderedJson& body) {
        table().clear();
        if (emptyTextShown()) showEmptyText().setVisible(false);
        fetch(courses(body));
    }

    void fill(const core::Json& reply) override {
        // The empty text answers a reply without rows, not one whose endRow
        // leaves nothing to show.
        if (!core::util::field(reply, kResponse).is_array() || core::util::totalRows(reply) == 0) {
            log(core::kEmptyText);
            showEmptyText().setVisible(true);
            return;
        }
        for (const auto& r : core::util::responseRows(reply).first(rowBound(reply))) row(r);
    }

    void row(const core::Json& r) override {
        using core::util::text;
        const platform::Font regular{.size = m::kFontRow};
        addCustomRow({.height = kCourseRowHeight,
                      .build = [lines = std::vector<StyledLine>{{text(r, kNomMateria), regular, m::kTextDark},
                                                                 {"Nivel: " + text(r, kNumNivel) + " " + "- Nota Def: " +
                                                                      text(r, kNumNota),
                                                                  regular, m::kTextGrey}},
                                icon = statusIcon(r)](platform::Group& content, double width) {
                          drawLines(content, lines, kCourseRowHeight);
                          auto& status = content.add(std::make_unique<platform::Image>(icon));
                          status.setAnchor(1, 0.5);
                          status.setPosition(width - kIconInset, kCourseRowHeight / 2);
                      }});
    }
};

}  // namespace

void registerSemaforo2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("semaforo2", core::make<Semaforo2>(context));
}

}  // namespace screens
