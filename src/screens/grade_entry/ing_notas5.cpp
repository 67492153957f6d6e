// ing_notas5: the grade, absences and remark of one student for one grade
// item. What is typed is checked here before anything is sent: the grade
// must be exactly one of the subject's valid values, the absences a number,
// and absences above the group's threshold force the grade to "0". A stored
// grade returns to the student list, which asks for the students anew.

#include <memory>
#include <optional>
#include <string>

#include "core/native_ext.h"
#include "core/screen_base.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/values.h"
#include "screens/grade_entry/grade_entry_screens.h"
#include "screens/grade_entry/grade_look.h"
#include "screens/grade_entry/grade_values.h"

namespace screens {
namespace {

namespace util = core::util;
namespace m = platform::metrics;
using namespace grade_entry;
using platform::FieldPhase;

constexpr std::string_view kStatus = "status";
constexpr std::string_view kTitleInfo = "Info";
constexpr std::string_view kTextNoList = "No se encuentra definido el listado de notas para la asignatura.";
constexpr std::string_view kTextLoses = "El estudiante pierde por fallas";
constexpr std::string_view kTextBadGrade = "Nota inválida";
constexpr std::string_view kTextBadAbsences = "Falla inválida";

// The valid-value request is one fixed text; its member order is part of it.
constexpr std::string_view kValidValuesBody =
    R"({"dataSource":"NOTF10_SRCGENERICAVALPOSIBLESDATASOURCE","operationType":"fetch","startRow":0,"endRow":75,)"
    R"("textMatchStyle":"substring","componentId":"NOTF10_SRCVALPOSIBLESLIST","data":{},"oldValues":null})";

// ---- layout (content units, below the header band)
constexpr double kLeftX = 192, kRightX = 576, kColumnWidth = 300, kRemarkWidth = 680;
constexpr double kLabelDy = 40, kFieldDy = 105, kErrorDy = 170, kRemarkLabelDy = 250, kRemarkDy = 315,
                 kButtonDy = 450, kUnderlineGap = 4;
constexpr double kFieldFont = 30, kLabelFont = 26, kErrorFont = 22;
constexpr platform::Color kUnderlineGrey = platform::Color::rgb(205, 205, 205);

// A checked field with its red error text and the value it falls back to
// when an edit ends with nothing typed.
struct Checked {
    platform::TextField* field = nullptr;
    platform::Text* error = nullptr;
    std::string remembered{};
    bool editing = false;  // began or typed since the last check
};

class IngNotas5 final : public core::ScreenBase {
public:
    using ScreenBase::ScreenBase;

    void build() override {
        logFile();
        readAppColour();
        addBackground();
        addHeaderBand();
        addBackButton("ing_notas4", studentListTable(params()));
        addTitle("reg_notas");
        addInfoButton();
        const double top = headerBottom();
        addBand(root(), visible(),
                {.top = top,
                 .height = kBandHeight2,
                 .lines = {{util::text(params(), kNomLargo)}, {util::text(params(), kCodAlumno), false}}});
        addForm(top + kBandHeight2);
        requestValidValues();
        requestCompanion();
    }

private:
    // ---- frame
    void addInfoButton() {
        const auto area = visible();
        auto& info = root().add(std::make_unique<platform::ImageButton>("images/info.png", "images/info.png"));
        info.setAnchor(0.5, 0.5);
        info.setPosition(area.x + area.width - core::kHeaderButtonInset - core::kHeaderButtonSize / 2,
                         area.y + core::kHeaderHeight / 2);
        info.onTap = [this] { open("ing_notas_info", platform::Transition::Forward, infoTable()); };
    }

    void addForm(double top) {
        const double x = visible().x;
        grade_ = addChecked(x + kLeftX, top, "Nota", platform::Keyboard::Default, util::text(params(), kValNota));
        absences_ =
            addChecked(x + kRightX, top, "Fallas", platform::Keyboard::Number, util::text(params(), kNumFallas));
        grade_.field->onEvent = [this](const platform::FieldEvent& e) { follow(grade_, e, &IngNotas5::gradeRule); };
        absences_.field->onEvent = [this](const platform::FieldEvent& e) {
            follow(absences_, e, &IngNotas5::absencesRule);
        };
        addLabel(x + visible().width / 2, top + kRemarkLabelDy, "Observación");
        remark_ = &addField(x + visible().width / 2, top + kRemarkDy, kRemarkWidth, "Observación");
        remark_->setText(util::text(params(), kObsNota));
        auto& button =
            root().add(std::make_unique<platform::ImageButton>("images/registrar.png", "images/registrar2.png"));
        button.setAnchor(0.5, 0.5);
        button.setPosition(x + visible().width / 2, top + kButtonDy);
        button.onTap = [this] { registerGrade(); };  // a tap is the release of a touch on the button
        setSubmitButton(&button);  // Return in a field registers, after the field's own check
    }

    Checked addChecked(double cx, double top, std::string label, platform::Keyboard keyboard, std::string initial) {
        addLabel(cx, top + kLabelDy, label);
        Checked checked{.field = &addField(cx, top + kFieldDy, kColumnWidth, std::move(label))};
        checked.field->setKeyboard(keyboard);
        checked.field->setText(initial);
        checked.remembered = std::move(initial);
        checked.error = &root().add(std::make_unique<platform::Text>(
            std::string(), platform::Font{.size = kErrorFont}, kErrorRed, platform::Align::Center));
        checked.error->setAnchor(0.5, 0.5);
        checked.error->setPosition(cx, top + kErrorDy);
        return checked;
    }

    void addLabel(double cx, double y, std::string text) {
        auto& label = root().add(std::make_unique<platform::Text>(
            std::move(text), platform::Font{.size = kLabelFont, .bold = true}, m::kTextDark, platform::Align::Center));
        label.setAnchor(0.5, 0.5);
        label.setPosition(cx, y);
    }

    // A centred scaled field with a thin line under it; named after its label.
    platform::TextField& addField(double cx, double cy, double width, std::string name) {
        auto scaled = core::nativeExt::newScaledTextField(services(), cx, cy, width, kFieldFont);
        auto& field = root().add(std::move(scaled.field));
        field.setAlign(platform::Align::Center);
        field.setTextColor(m::kBlack);
        field.setName(std::move(name));
        const double bottom = cy + field.size().height / 2 + kUnderlineGap;
        root().add(std::make_unique<platform::Line>(platform::Point{cx - width / 2, bottom},
                                                    platform::Point{cx + width / 2, bottom}, kUnderlineGrey));
        return field;
    }

    // ---- requests sent on opening, without the activity indicator
    void requestValidValues() {
        send({.path = "/core/srcgenerica/fetch",
              .query = {{"tip_tabla", util::text(params(), kValPosibles)},
                        {"add_blank", "N"},
                        {"atributo", "cod_tabla"},
                        {"isc_dataFormat", "json"}},
              .body = util::base64(kValidValuesBody)},
             [this](const platform::HttpReply& reply) {
                 const auto outcome = client().validateResponse(reply, true, true);
                 if (outcome) validValues_ = outcome.data;
                 else validValues_.reset();
             });
    }

    // Asked for with the list, only so that its failures are told; its rows serve nothing here.
    void requestCompanion() {
        send({.path = "/notf10/srcalumprograma/fetch",
              .query = {{"isc_dataFormat", "json"}},
              .body = util::encoded(util::jsonBodyFetch())},
             [this](const platform::HttpReply& reply) { (void)client().validateResponse(reply, true, true); });
    }

    // ---- editing
    // Focus empties the field; any event clears its error. One check per
    // edit: a return key and the loss of focus that follows end it once.
    void follow(Checked& checked, const platform::FieldEvent& event, bool (IngNotas5::*rule)()) {
        switch (event.phase) {
        case FieldPhase::Began:
            checked.field->setText("");
            checked.error->setText("");
            checked.editing = true;
            return;
        case FieldPhase::Editing:
            checked.error->setText("");
            checked.editing = true;
            return;
        case FieldPhase::Submitted:
        case FieldPhase::Ended:
            if (!checked.editing) return;
            checked.editing = false;
            (void)(this->*rule)();
            return;
        }
    }

    // An edit that ended empty puts the remembered value back; otherwise
    // what was typed is remembered, valid or not.
    static void endEdit(Checked& checked) {
        checked.error->setText("");
        if (checked.field->text().empty()) checked.field->setText(checked.remembered);
        else checked.remembered = checked.field->text();
    }

    bool gradeRule() {
        endEdit(grade_);
        if (!validValues_) {
            alert("Alerta!", kTextNoList);
            return false;
        }
        lossRule();
        if (isListed(*validValues_, grade_.field->text())) return true;
        grade_.error->setText(std::string(kTextBadGrade));
        return false;
    }

    bool absencesRule() {
        endEdit(absences_);
        if (!readNumber(absences_.field->text())) {
            absences_.error->setText(std::string(kTextBadAbsences));
            return false;
        }
        lossRule();
        return true;
    }

    // Strictly above the threshold loses; a group without one loses nobody.
    void lossRule() {
        const auto absences = readNumber(absences_.field->text());
        const auto threshold = numberOf(util::field(params(), kFalPierde));
        if (!absences || !threshold || !(*absences > *threshold)) return;
        alert(kTitleInfo, kTextLoses);
        grade_.field->setText("0");
        grade_.remembered = "0";
    }

    // ---- storing
    void registerGrade() {
        if (updating_) return;  // one update at a time: a second press while it runs sends nothing
        if (!gradeRule() || !absencesRule()) return;
        grade_.error->setText("");
        absences_.error->setText("");
        updating_ = true;
        const auto& p = params();
        sendBusy({.method = "PUT",
                  .path = "/notf10/srcalumprograma/update",
                  .query = {{"isc_dataFormat", "json"}},
                  .body = util::encoded(util::jsonBodyIngNota(
                      util::field(p, kIdTercero), util::field(p, kIdAlumPrograma), grade_.field->text(),
                      util::field(p, kIdGrupo), util::field(p, kNumNota), absences_.field->text(), remark_->text()))},
                 [this](const platform::HttpReply& reply) { updated(reply); });
    }

    // Only a status of 0 is a stored grade. Any other status that passed the
    // reply check is still a refusal: told, and the fields stay as typed.
    void updated(const platform::HttpReply& reply) {
        updating_ = false;
        const auto outcome = client().validateResponse(reply, true, true);
        if (!outcome) return;
        const auto& status = util::field(outcome.data, kStatus);
        if (!(status.is_number() && status.get<double>() == 0)) {
            return client().alertContinuarSalir(std::string(util::kTitleAviso), util::refusalMessage(outcome.data));
        }
        if (attached()) open("ing_notas4", platform::Transition::CrossFade, studentListTable(params()));
    }

    // Everything received, with the grade and absences as remembered now.
    [[nodiscard]] core::Json infoTable() const {
        core::Json table = pick(params(), {kIdTercero, kNomLargo, kIdAlumPrograma, kCodAlumno, kIdGrupo, kNumNota,
                                           kNotPeso, kCodUnidad, kObsNota, kFalPierde, kIndEntregado, kEstFecNota,
                                           kIndDigDocente, kValPosibles});
        table[std::string(kValNota)] = grade_.remembered;
        table[std::string(kNumFallas)] = absences_.remembered;
        return table;
    }

    void alert(std::string_view title, std::string_view text) {
        client().alert(std::string(title), std::string(text), {std::string(util::kButtonOk)});
    }

    Checked grade_, absences_;
    platform::TextField* remark_ = nullptr;
    std::optional<core::Json> validValues_;  // absent until a valid reply arrived
    bool updating_ = false;
};

}  // namespace

void registerIngNotas5(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ing_notas5", core::make<IngNotas5>(context));
}

}  // namespace screens
