// act_datos: the signed-in person's identity data, with the home telephone,
// the mobile telephone and the personal e-mail address editable and sent back
// to the service.

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "core/screen_base.h"
#include "core/sign_in.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/runtime.h"
#include "platform/widgets/scroll_view.h"
#include "screens/access/access_form.h"
#include "screens/access/access_screens.h"

namespace screens {

namespace {

namespace util = core::util;
using platform::Json;
using platform::Millis;

constexpr std::string_view kResponse = "response";

// The form's lines in order: the service field, its label, whether the
// person may change it.
struct Line {
    std::string_view key, label;
    bool editable;
};
constexpr std::array<Line, 9> kLines = {{
    {"nom_tip_identificacion", "Tipo Iden: ", false},
    {"num_identificacion", "No. Iden: ", false},
    {"pri_apellido", "Pri. Ape: ", false},
    {"seg_apellido", "Seg. Ape: ", false},
    {"nom_tercero", "Pri. Nomb: ", false},
    {"seg_nombre", "Seg. Nomb:", false},
    {"tel_residencia", "Teléfono: ", true},
    {"tel_cecular", "Celular: ", true},
    {"dir_email_per", "Email personal: ", true},
}};
// What the update sends from the read-only lines, and in which order.
constexpr std::array<std::size_t, 5> kSentShown = {1, 4, 5, 2, 3};  // num_identificacion … seg_apellido
constexpr std::array<std::size_t, 3> kSentEditable = {6, 7, 8};

// ---- layout (content units, inside the scrolling form)
constexpr double kFirstLineY = 60, kLineStep = 90, kLabelX = 30, kValueX = 300, kFieldWidth = 420;
constexpr double kFontSize = 28, kButtonWidth = 440, kButtonHeight = 88, kButtonGap = 70;
constexpr double kEditScroll = 420;  // lifts the editable lines above the keyboard
constexpr Millis kEditScrollDuration{800};
constexpr platform::Color kValueGrey = platform::Color::rgb(110, 110, 110);

class ActDatos final : public core::ScreenBase {
public:
    using ScreenBase::ScreenBase;

    void build() override {
        log("FILE: ACT_DATOS");
        readAppColour();
        addBackground();
        addForm();
        addHeaderBand();
        addBackButton(core::menuFor(store().getCodPerfil().value_or(""))).onTap = [this] { back(); };
        addTitle("act_datos");
        load();
    }

private:
    // ---- frame
    void addForm() {
        const auto area = visible();
        const double top = headerBottom(), height = area.y + area.height - top;
        form_ = &root().add(std::make_unique<platform::ScrollView>(services().runtime, area.width, height));
        form_->setPosition(area.x, top);
        auto& content = form_->content();
        for (std::size_t i = 0; i < kLines.size(); ++i) addLine(content, i, kFirstLineY + kLineStep * double(i));
        auto& update = content.add(std::make_unique<platform::ImageButton>("images/actualizar.png",
                                                                           "images/actualizar2.png", kButtonWidth,
                                                                           kButtonHeight));
        update.setAnchor(0.5, 0);
        update.setPosition(area.width / 2, kFirstLineY + kLineStep * double(kLines.size() - 1) + kButtonGap);
        update.onTap = [this] { sendUpdate(); };
        setSubmitButton(&update);  // Return in a field updates, as the button does
        form_->fitContentHeight();
        form_->setContentHeight(std::max(form_->contentHeight(), height + kEditScroll));
    }

    void addLine(platform::Group& content, std::size_t i, double y) {
        auto& label = content.add(std::make_unique<platform::Text>(std::string(kLines[i].label),
                                                                   platform::Font{.size = kFontSize}, appColour()));
        label.setAnchor(0, 0.5);
        label.setPosition(kLabelX, y);
        if (!kLines[i].editable) {
            auto& value = content.add(
                std::make_unique<platform::Text>(std::string(), platform::Font{.size = kFontSize}, kValueGrey));
            value.setAnchor(0, 0.5);
            value.setPosition(kValueX, y);
            shown_[i] = &value;
            return;
        }
        auto& field = access::addField(
            context(), content,
            {.centreY = y,
             .centreX = kValueX + kFieldWidth / 2,
             .width = kFieldWidth,
             .fontSize = kFontSize,
             .align = platform::Align::Left});
        field.setTextColor(platform::metrics::kBlack);
        field.setName(std::string(kLines[i].key));
        field.onEvent = [this](const platform::FieldEvent& event) { followEditing(event); };
        fields_[i] = &field;
    }

    // ---- back: the form goes first, so it does not slide out with the screen
    void back() {
        if (services().screens.transitioning()) return;  // the navigation would be ignored: keep the form
        scrolling_.reset();
        shown_.fill(nullptr);
        fields_.fill(nullptr);
        if (form_) (void)root().remove(*form_);
        form_ = nullptr;
        open(core::menuFor(store().getCodPerfil().value_or("")), platform::Transition::Back);
    }

    // ---- editing: the form scrolls up while a field is edited, back to the top after
    void followEditing(const platform::FieldEvent& event) {
        // Only a keyboard that covers the form needs it moved out of the way.
        if (!services().device.info().onScreenKeyboard) return;
        switch (event.phase) {
        case platform::FieldPhase::Began:
            return scrollForm(kEditScroll);
        case platform::FieldPhase::Ended:
        case platform::FieldPhase::Submitted:
            return scrollForm(0);
        case platform::FieldPhase::Editing:
            return;
        }
    }

    void scrollForm(double to) {
        if (!form_) return;
        const double from = form_->contentOffset();
        const auto start = services().runtime.now();
        scrolling_ = services().runtime.onFrame([this, from, to, start](Millis now) {
            const double t = std::min(1.0, double((now - start).count()) / double(kEditScrollDuration.count()));
            form_->scrollTo(from + (to - from) * platform::easeOutQuad(t));
            if (t >= 1) scrolling_.reset();
        });
    }

    // ---- load
    void load() {
        sendBusy({.path = "/basf15/bastercero/fetch",
                  .query = {{.key = "id_tercero", .value = idTercero()}},
                  .body = util::encoded(util::jsonBodyFetch())},
                 [this](const platform::HttpReply& reply) { loaded(reply); });
    }

    void loaded(const platform::HttpReply& reply) {
        const auto outcome = client().validateResponse(reply, true, true);
        if (!outcome || !util::field(outcome.data, kResponse).is_array() || !attached()) return;
        for (const auto& row : util::rowsOf(outcome.data)) {
            for (std::size_t i = 0; i < kLines.size(); ++i) {
                const auto value = util::text(row, kLines[i].key);
                if (shown_[i]) shown_[i]->setText(value);
                if (fields_[i]) fields_[i]->setText(value);
            }
            filled_ = true;
        }
    }

    // ---- update
    // Only a form that a load reply has filled is sent: an early tap would
    // send empty names and identity number and could blank the record.
    void sendUpdate() {
        if (!filled_ || updating_) return;
        updating_ = true;
        sendBusy({.method = "PUT",
                  .path = "/basf15/bastercero/update",
                  .query = {{.key = "id_tercero", .value = idTercero()}},
                  .body = util::encoded(updateBody())},
                 [this](const platform::HttpReply& reply) { updated(reply); });
    }

    [[nodiscard]] util::OrderedJson updateBody() const {
        auto values = [this](bool typed) {
            util::OrderedJson v = {{"num_criteria", 1}, {"id_tercero", idTercero()}};
            for (const auto i : kSentShown) v[std::string(kLines[i].key)] = shown_[i]->text();
            for (const auto i : kSentEditable) v[std::string(kLines[i].key)] = typed ? fields_[i]->text() : "";
            return v;
        };
        return util::jsonBodyActualizarTercero(values(true), values(false));
    }

    // A refusal with a status other than -1 / -7 passes validateResponse; it
    // is shown as the refusal it is, and the typed values stay.
    void updated(const platform::HttpReply& reply) {
        updating_ = false;
        const auto outcome = client().validateResponse(reply, true, true);
        if (!outcome) return;
        if (!access::statusZero(outcome.data)) {
            return client().alertContinuarSalir(std::string(util::kTitleAviso), access::formMessage(outcome.data));
        }
        load();
        client().alert("Info", "Datos actualizados", {std::string(util::kButtonOk)});
    }

    [[nodiscard]] std::string idTercero() const { return store().getIdTercero().value_or(""); }

    platform::ScrollView* form_ = nullptr;
    std::array<platform::Text*, kLines.size()> shown_{};
    std::array<platform::TextField*, kLines.size()> fields_{};
    platform::Subscription scrolling_;
    bool filled_ = false, updating_ = false;
};

}  // namespace

void registerActDatos(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("act_datos", core::make<ActDatos>(context));
}

}  // namespace screens
