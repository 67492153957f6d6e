// The courses of the student's temporary enrollment for one program and
// period, with the offer message, the limits summary behind the information
// icon and the closing of the enrollment. The mode (open "0" or closed "1")
// is fixed when the screen is built; leaving it means building it anew.

#include "screens/enrollment/enrollment_screens.h"

#include <array>

#include "core/list_screen.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/values.h"
#include "screens/enrollment/enrollment_flow.h"

namespace screens {
namespace {

namespace m = platform::metrics;
namespace util = core::util;
using enrollment::kCodPeriodo, enrollment::kIndProRealizado, enrollment::kMsgOferta;

// top-level figures of the list reply, in the order the summary shows them
constexpr std::array<std::string_view, 10> kFigures = {
    "num_niv_cursa",      "num_nivel_atras",    "num_nivel_adelante", "nom_tip_unidades",  "tot_uni_matriculadas",
    "min_uni_matricular", "max_uni_matricular", "tot_uni_adicionadas", "max_uni_adicionar", "nom_sede"};
constexpr std::string_view kNumNivCursa = kFigures[0];
// course rows
constexpr std::string_view kIdGrupo = "id_grupo", kNomMateria = "nom_materia", kIndObligatoria = "ind_obligatoria",
                           kIndMatTemporal = "ind_mat_temporal", kNomTipMateria = "nom_tip_materia",
                           kCodMateria = "cod_materia", kNumNivel = "num_nivel", kUniTeorica = "uni_teorica",
                           kCodPensum = "cod_pensum", kCodUnidad = "cod_unidad", kIdAlumPrograma = "id_alum_programa",
                           kIdTemMatricula = "id_tem_matricula", kIndProNoRealizado = "ind_pro_no_realizado",
                           kMsgCju = "msg_cju";
// closing reply
constexpr std::string_view kErrors = "errors", kForm = "form";

constexpr double kCourseRowHeight = 170;  // a name of two lines and three detail lines
constexpr std::string_view kInfoImage = "images/info.png";
constexpr std::string_view kCloseImage = "images/cer_matricula.png";
constexpr std::string_view kTakenNote = "inscrita";  // what the app colour of the name says

class Matricula2 final : public core::ListScreen {
public:
    Matricula2(core::Context& context, core::Json params)
        : ListScreen(context, std::move(params)), flag_(enrollment::flagOf(util::field(this->params(), kIndProRealizado))) {}

private:
    [[nodiscard]] bool closed() const { return flag_ == enrollment::kClosed; }

    core::Frame frame() override {
        return {.title = std::string(enrollment::kTitle), .back = "matricula", .rowHeight = kCourseRowHeight};
    }

    void built() override {
        if (closed())
            client().alert("Cierre de matrícula", "Su matrícula se encuentra cerrada.", {std::string(util::kButtonOk)});
        addInfoButton();
        if (!closed()) addCloseButton();
    }

    std::optional<util::Call> request() override {
        return util::Call{.path = "/matf32/srctemmatricula/fetch",
                          .query = {{"cod_periodo", util::text(params(), kCodPeriodo)},
                                    {"id_alum_programa", store().getIdAlumPrograma().value_or("")},
                                    {"ind_pro_realizado", flag_}},
                          .body = util::encoded(util::jsonBodyFetchMateriasMatricula())};
    }

    // ---- the list reply: figures and offer message first, then the rows

    void fill(const core::Json& reply) override {
        figures_ = core::Json::object();
        for (const auto key : kFigures)
            if (const auto& value = util::field(reply, key); !value.is_null()) figures_[key] = value;
        msgOferta_ = util::field(reply, kMsgOferta);
        if (!closed() && enrollment::hasOffer(msgOferta_)) {
            log(util::text(msgOferta_));
            client().alert("Oferta", util::text(msgOferta_), {std::string(util::kButtonOk)});
        }
        ListScreen::fill(reply);
    }

    void row(const core::Json& r) override {
        using util::text;
        const auto name = text(r, kNomMateria) + (util::truthy(r, kIndObligatoria) ? "*" : "");
        addRow(r,
               {name, text(r, kNomTipMateria),
                "Cod. materia: " + text(r, kCodMateria) + " / Nivel: " + text(r, kNumNivel) +
                    " / Num unidades: " + text(r, kUniTeorica),
                "Pensum: " + text(r, kCodPensum) + " / " + "Cod. periodo: " + text(r, kCodPeriodo)},
               {.opens = opens(r),
                .wrapFirst = true,
                .firstColour = util::truthy(r, kIndMatTemporal) ? appColour() : m::kBlack,
                .note = util::truthy(r, kIndMatTemporal) ? std::string(kTakenNote) : std::string()});
    }

    // Only an explicit false closes a course: a missing flag leaves it open.
    [[nodiscard]] bool opens(const core::Json& r) const {
        return !closed() && util::field(r, kIndProNoRealizado) != false;
    }

    // A course of group "-1" (the text) has no group offered: it opens nothing.
    // The number -1 is an ordinary group key.
    void tapped(const core::Json& r) override {
        if (util::field(r, kIdGrupo) == "-1") return;
        if (const auto info = util::text(r, kMsgCju); !info.empty())
            client().alert("INFO", info, {std::string(util::kButtonOk)});
        open("matricula3", platform::Transition::Forward, offerTable(r));
    }

    [[nodiscard]] core::Json offerTable(const core::Json& r) const {
        auto table = enrollment::courseListTable(flag_, util::field(params(), kCodPeriodo), msgOferta_);
        for (const auto key : {kCodUnidad, kCodPensum, kCodMateria, kIdAlumPrograma, kIdTemMatricula})
            if (const auto& value = util::field(r, key); !value.is_null()) table[key] = value;
        return table;
    }

    // ---- the information icon: the figures as kept at this moment

    void addInfoButton() {
        const auto area = visible();
        auto& info = root().add(std::make_unique<platform::ImageButton>(std::string(kInfoImage), std::string(kInfoImage)));
        info.setLabel("Información");
        info.setAnchor(0.5, 0.5);
        info.setPosition(area.x + area.width - core::kHeaderButtonInset - core::kHeaderButtonSize / 2,
                         area.y + core::kHeaderHeight / 2);
        info.onTap = [this] {
            log("num_niv_cursa_p: " + util::text(figures_, kNumNivCursa));
            auto table = figures_;
            table.update(enrollment::courseListTable(flag_, util::field(params(), kCodPeriodo), msgOferta_));
            open("matricula_info", platform::Transition::Forward, std::move(table));
        };
    }

    // ---- closing

    void addCloseButton() {
        const auto area = visible();
        auto& close = root().add(std::make_unique<platform::ImageButton>(std::string(kCloseImage), std::string(kCloseImage)));
        close.setAnchor(0.5, 0.5);
        close.setPosition(area.x + area.width / 2, (bodyBottom() + area.y + area.height) / 2);
        close.onTap = [this] {
            client().alert("Veskora", "¿Está seguro que desea cerrar su matrícula académica?", {"Si", "No"},
                           [self = shared_from_this(), this](int button) {
                               if (button == 0 && attached()) confirmClose();
                           });
        };
    }

    // With an offer message the offer is read-only: "Si" sends nothing.
    void confirmClose() {
        if (closed() || enrollment::hasOffer(msgOferta_)) return;
        sendBusy({.path = "/matf32/srctemmatricula/estado",
                  .query = {{"cod_periodo", util::text(params(), kCodPeriodo)},
                            {"id_alum_programa", store().getIdAlumPrograma().value_or("")},
                            {"ind_cierre", "1"}},
                  .body = ""},
                 [this](const platform::HttpReply& reply) { onClosed(reply); });
    }

    // A refusal comes as errors.form, whatever the status; otherwise the
    // screen is built anew in the mode the service reports.
    void onClosed(const platform::HttpReply& reply) {
        const auto outcome = client().validateResponse(reply, true, false);
        if (!outcome) return;
        if (const auto refusal = util::text(util::field(util::field(outcome.data, kErrors), kForm)); !refusal.empty()) {
            client().alert(std::string(enrollment::kTitleMatricula), refusal, {std::string(util::kButtonOk)});
            return;
        }
        // A reply that outlived this screen must not pull the student off another one.
        if (!attached()) return;
        const auto flag = enrollment::reportedFlag(util::field(outcome.data, kIndProRealizado));
        open(std::string(enrollment::kCourseList), platform::Transition::Forward,
             enrollment::courseListTable(flag, util::field(params(), kCodPeriodo), msgOferta_));
    }

    std::string flag_;
    core::Json figures_ = core::Json::object();  // the ten figures received (absent ones left out)
    core::Json msgOferta_;                        // null until an offer message arrives
};

}  // namespace

void registerMatricula2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("matricula2", core::make<Matricula2>(context));
}

}  // namespace screens
