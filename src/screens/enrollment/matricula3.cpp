// The groups offered for one course of the temporary enrollment (the course
// itself or an equivalent one), with their seats and clashes. Where the
// student may register, the "Inscribir?" switch registers in the group or
// leaves it at once; whatever the service answers, the student is taken back
// to the course list, which shows the real state.

#include "screens/enrollment/enrollment_screens.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/values.h"
#include "platform/widgets/checkbox.h"
#include "screens/enrollment/enrollment_flow.h"

namespace screens {
namespace {

namespace m = platform::metrics;
namespace util = core::util;
using enrollment::kCodPeriodo, enrollment::kIndProRealizado, enrollment::kMsgOferta;

// parameters from the course list
constexpr std::string_view kCodUnidad = "cod_unidad", kCodPensum = "cod_pensum", kCodMateria = "cod_materia",
                           kIdAlumPrograma = "id_alum_programa", kIdTemMatricula = "id_tem_matricula";
// offer rows
constexpr std::string_view kIdGrupo = "id_grupo", kNumGrupo = "num_grupo", kNomMatEquivale = "nom_mat_equivale",
                           kDesHora = "des_hora", kNomDocente = "nom_docente", kNomSede = "nom_sede",
                           kNumNivel = "num_nivel", kUniTeorica = "uni_teorica", kNumCupo = "num_cupo",
                           kFecIni = "fec_ini", kFecFin = "fec_fin", kUniEquivale = "uni_equivale",
                           kPenEquivale = "pen_equivale", kIndMatTemporal = "ind_mat_temporal",
                           kIndCruce = "ind_cruce", kDesCruce = "des_cruce", kIndEquivalencia = "ind_equivalencia",
                           kIdDivGrupo = "id_div_grupo";
constexpr std::string_view kErrors = "errors", kForm = "form";

constexpr std::string_view kMarkerImage = "images/cruce.png";
constexpr std::string_view kSwitchSheet = "images/checkbox-custom.png";  // off frame, then on frame

// ---- row layout (content units)
constexpr double kControlsWidth = 220;  // the markers or the switch, at the right end
constexpr double kMarkerSlot = kControlsWidth / 2;
constexpr double kMarkerSize = 48;      // images/cruce.png
constexpr double kSwitchSize = 80;      // the sheet's 40 × 40 frames at double size
constexpr double kLabelGap = 8;         // between a control's caption and the control
constexpr double kLineGap = 6;
constexpr double kRowPaddingY = 14;
constexpr double kMinRowHeight = 160;

struct RowLine {
    std::string text;
    platform::Font font;
    platform::Color colour;
};

// What the row of a group shows at its right end, decided once from the row as loaded.
struct Controls {
    bool noSeats = false;
    bool clash = false;
    bool registration = false;
};

// Seats are compared as a number; a missing or non-numeric count is no seat.
double seatsOf(const core::Json& r) {
    const auto& seats = util::field(r, kNumCupo);
    return seats.is_number() ? seats.get<double>() : 0;
}

std::string clashText(const core::Json& r) {
    auto text = util::text(r, kDesCruce);
    constexpr std::string_view kBreak = "<br/>";
    for (auto at = text.find(kBreak); at != std::string::npos; at = text.find(kBreak, at + 1))
        text.replace(at, kBreak.size(), " ");
    return text;
}

class Matricula3 final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = std::string(enrollment::kTitle),
                .back = std::string(enrollment::kCourseList),
                .backParams = enrollment::courseListTable(params()),
                .backTransition = platform::Transition::Forward};
    }

    std::optional<util::Call> request() override {
        return util::Call{.path = "/matf32/srcofematricula/fetch", .query = offerQuery(),
                          .body = util::encoded(util::jsonBodyFetch())};
    }

    [[nodiscard]] std::vector<util::QueryParam> offerQuery() const {
        std::vector<util::QueryParam> query;
        for (const auto key : {kCodUnidad, kCodPensum, kCodMateria, kCodPeriodo, kIdAlumPrograma, kIdTemMatricula})
            query.push_back({std::string(key), util::text(params(), key)});
        return query;
    }

    // ---- rows

    void row(const core::Json& r) override {
        auto lines = linesOf(r);
        const double textWidth = visible().width - 2 * m::kRowPaddingX - kControlsWidth;
        double height = 2 * kRowPaddingY;
        for (const auto& line : lines) height += heightOf(line, textWidth) + kLineGap;
        height = std::max(kMinRowHeight, height - kLineGap);
        const auto controls = controlsOf(r);
        addCustomRow({.height = height,
                      .build = [this, r, controls, height, textWidth, lines = std::move(lines)](platform::Group& content,
                                                                                                 double width) {
                          drawLines(content, lines, textWidth);
                          drawControls(content, r, controls, width, height);
                      }});
    }

    [[nodiscard]] std::vector<RowLine> linesOf(const core::Json& r) const {
        using util::text;
        const platform::Font regular{.size = m::kFontRow};
        return {
            {text(r, kNumGrupo), {.size = m::kFontRowFirst, .bold = true}, appColour()},
            {text(r, kNomMatEquivale), {.size = m::kFontRow, .bold = true}, m::kTextDark},
            {text(r, kDesHora), regular, m::kTextDark},
            {"Docente: " + text(r, kNomDocente), regular, m::kTextDark},
            {text(r, kNomSede) + " / Nivel: " + text(r, kNumNivel) + " / Num unidades: " + text(r, kUniTeorica) +
                 " / Cupo: " + text(r, kNumCupo),
             regular, m::kTextDark},
            {"Fec. inicio: " + text(r, kFecIni) + " / Fec. fin: " + text(r, kFecFin) + " / Prog: " +
                 text(r, kUniEquivale) + " / Pensum: " + text(r, kPenEquivale),
             regular, m::kTextDark},
        };
    }

    [[nodiscard]] double heightOf(const RowLine& line, double width) const {
        const auto& metrics = services().metrics;
        return metrics.lineHeight(line.font) * double(platform::wrapText(line.text, line.font, width, &metrics).size());
    }

    // Every line wraps within the text column, stacked from the top.
    static void drawLines(platform::Group& content, const std::vector<RowLine>& lines, double width) {
        double top = kRowPaddingY;
        for (const auto& line : lines) {
            auto& text = content.add(
                std::make_unique<platform::Text>(line.text, line.font, line.colour, platform::Align::Left, width));
            text.setAnchor(0, 0);
            text.setPosition(m::kRowPaddingX, top);
            top += text.size().height + kLineGap;
        }
    }

    [[nodiscard]] Controls controlsOf(const core::Json& r) const {
        const double seats = seatsOf(r);
        const bool registered = util::truthy(r, kIndMatTemporal);
        // "false" means the boolean false: a missing flag does not count as one.
        const bool notRegistered = util::field(r, kIndMatTemporal) == false;
        const bool noClash = util::field(r, kIndCruce) == false;
        const bool readOnly = enrollment::flagOf(util::field(params(), kIndProRealizado)) == enrollment::kClosed ||
                              enrollment::hasOffer(util::field(params(), kMsgOferta));
        return {.noSeats = seats == 0 && notRegistered,
                .clash = util::truthy(r, kIndCruce),
                .registration = (seats > 0 || registered) && !readOnly && noClash};
    }

    void drawControls(platform::Group& content, const core::Json& r, const Controls& controls, double width,
                      double height) {
        const double left = width - m::kRowPaddingX - kControlsWidth;
        if (controls.registration) return addSwitch(content, r, left + kControlsWidth / 2, height / 2);
        // One marker sits in the middle of the column; two share it side by side.
        double slot = controls.noSeats && controls.clash ? left + kMarkerSlot / 2 : left + kControlsWidth / 2;
        if (controls.noSeats) {
            addMarker(content, "Sin cupo", slot, height / 2, [this] {
                client().alert("Cupo", "No hay cupos disponibles.", {std::string(util::kButtonOk)});
            });
            slot += kMarkerSlot;
        }
        if (controls.clash) {
            addMarker(content, "Cruce", slot, height / 2, [this, text = clashText(r)] {
                client().alert("Cruce", text, {std::string(util::kButtonOk)});
            });
        }
    }

    // A caption centred above a control of `controlHeight`, the pair centred on (cx, cy).
    static double placeCaption(platform::Group& content, std::string caption, double cx, double cy,
                               double controlHeight) {
        const platform::Font font{.size = m::kFontSmall, .bold = true};
        auto& label = content.add(
            std::make_unique<platform::Text>(std::move(caption), font, m::kTextDark, platform::Align::Center));
        const double labelHeight = label.size().height;
        const double top = cy - (labelHeight + kLabelGap + controlHeight) / 2;
        label.setAnchor(0.5, 0);
        label.setPosition(cx, top);
        return top + labelHeight + kLabelGap + controlHeight / 2;  // the control's centre
    }

    void addMarker(platform::Group& content, std::string caption, double cx, double cy, std::function<void()> tap) {
        const std::string name = caption;
        const double centre = placeCaption(content, std::move(caption), cx, cy, kMarkerSize);
        auto& added = content.add(std::make_unique<platform::ImageButton>(std::string(kMarkerImage),
                                                                          std::string(kMarkerImage), kMarkerSize,
                                                                          kMarkerSize));
        added.setLabel(name);
        added.setAnchor(0.5, 0.5);
        added.setPosition(cx, centre);
        added.onTap = std::move(tap);
    }

    // The switch starts as the row was loaded and is never moved back here.
    void addSwitch(platform::Group& content, const core::Json& r, double cx, double cy) {
        const double centre = placeCaption(content, "Inscribir?", cx, cy, kSwitchSize);
        auto& box = content.add(std::make_unique<platform::Checkbox>(
            std::string(kSwitchSheet), util::truthy(r, kIndMatTemporal), kSwitchSize, kSwitchSize));
        box.setLabel("Inscribir?");
        box.setAnchor(0.5, 0.5);
        box.setPosition(cx, centre);
        box.onChange = [this, r](bool on) { registration(r, on); };
    }

    // ---- registration

    // The body carries the row as it was loaded: ind_mat_temporal says whether
    // the student is in the group now, not where the switch was moved to.
    void registration(const core::Json& r, bool on) {
        using util::field;
        log("Switch with ID '" + util::text(r, kIdGrupo) + "' is on: " + (on ? "true" : "false"));
        const std::vector<std::pair<std::string_view, core::Json>> sent = {
            {kIdTemMatricula, field(params(), kIdTemMatricula)}, {kCodUnidad, field(params(), kCodUnidad)},
            {kCodPensum, field(params(), kCodPensum)},           {kCodMateria, field(params(), kCodMateria)},
            {kCodPeriodo, field(params(), kCodPeriodo)},         {kIdGrupo, field(r, kIdGrupo)},
            {kNumCupo, field(r, kNumCupo)},                      {kIndEquivalencia, field(r, kIndEquivalencia)},
            {kIndCruce, field(r, kIndCruce)},                    {kIndMatTemporal, field(r, kIndMatTemporal)},
            {kIdDivGrupo, field(r, kIdDivGrupo)}};
        for (const auto& [key, value] : sent) log(std::string(key) + ": " + util::text(value));
        const auto body = util::jsonBodyMatricula(sent[0].second, sent[1].second, sent[2].second, sent[3].second,
                                                  sent[4].second, sent[5].second, sent[6].second, sent[7].second,
                                                  sent[8].second, sent[9].second, sent[10].second);
        sendBusy({.method = "PUT", .path = "/matf32/srcofematricula/update", .query = offerQuery(),
                  .body = util::encoded(body)},
                 [this](const platform::HttpReply& reply) { onRegistered(reply); });
    }

    // A refusal (any status) is told first, then the course list is fetched
    // anew; a failure already alerted leaves the screen as it is.
    void onRegistered(const platform::HttpReply& reply) {
        const auto outcome = client().validateResponse(reply, true, false);
        if (!outcome) return;
        const auto refusal = util::text(util::field(util::field(outcome.data, kErrors), kForm));
        if (refusal.empty()) return backToCourseList();
        client().alert(std::string(enrollment::kTitleMatricula), refusal, {std::string(util::kButtonOk)},
                       [self = shared_from_this(), this](int) {
                           client().setBusy(false);
                           backToCourseList();
                       });
    }

    // A reply that outlived this screen must not pull the student off another one.
    void backToCourseList() {
        if (!attached()) return;
        open(std::string(enrollment::kCourseList), platform::Transition::Forward, enrollment::courseListTable(params()));
    }
};

}  // namespace

void registerMatricula3(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("matricula3", core::make<Matricula3>(context));
}

}  // namespace screens
