// ScreenChangePass: user name, current password and the new one twice; checks
// them, asks the service to change the password and returns to the login.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/screen_base.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "screens/access/access_form.h"
#include "screens/access/access_screens.h"

namespace screens {

namespace {

namespace util = core::util;
using platform::Json;
using access::OnFocus;
using platform::Transition;

constexpr std::string_view kNomUsuario = "nom_usuario", kPasUsuario = "pas_usuario";

// The login screen's placeholders: values it may hand over untouched.
constexpr std::string_view kLoginUserPlaceholder = "Usuario", kLoginPasswordPlaceholder = "Contraseña";

constexpr std::size_t kUser = 0, kCurrent = 1, kNew = 2, kConfirm = 3;  // field slots
constexpr std::array<std::string_view, 4> kPlaceholders = {"Usuario", "Clave actual", "Clave nueva",
                                                           "Confirmar clave"};

// ---- layout (content units; the banner ends at 400)
constexpr double kFirstFieldY = 470, kFieldStep = 95, kMessageTop = 840, kBarTop = 930;
constexpr double kLift = 300;  // the lower fields above the keyboard, the first still below the header

class ScreenChangePass final : public core::ScreenBase {
public:
    using ScreenBase::ScreenBase;

    void build() override {
        logFile();
        const auto colour = readAppColour();
        addBackground();
        content_ = &root().add(std::make_unique<platform::Group>());
        lift_.emplace(services().runtime, *content_, kLift);
        addHeader();
        addFields();
        message_ = &access::addMessageLine(*content_, kMessageTop);
        access::addButtonBar(*content_, colour, kBarTop, "images/buttonA.png", "images/buttonA2.png").onTap = [this] {
            accept();
        };
    }

private:
    // ---- frame: the banner slides with the form; the header band and its
    // back button stay, drawn over it.
    void addHeader() {
        access::reparent(root(), addBanner("backcp.jpg"), *content_);
        addHeaderBand();
        addBackButton("ScreenLogin");
    }

    void addFields() {
        for (std::size_t i = 0; i < kPlaceholders.size(); ++i) {
            const auto onFocus = i == kUser ? OnFocus::Keep : OnFocus::Clear;
            auto& field = access::addField(context(), *content_,
                                           {.centreY = kFirstFieldY + kFieldStep * double(i),
                                            .placeholder = std::string(kPlaceholders[i]),
                                            .masked = i != kUser,
                                            .onFocus = onFocus});
            field.onEvent = [this, &field, onFocus](const platform::FieldEvent& event) {
                access::applyFocusRules(field, event, onFocus);
                lift_->follow(event);
            };
            fields_[i] = &field;
        }
        prefill(kUser, util::text(params(), kNomUsuario), kLoginUserPlaceholder);
        prefill(kCurrent, util::text(params(), kPasUsuario), kLoginPasswordPlaceholder);
    }

    void prefill(std::size_t slot, const std::string& value, std::string_view loginPlaceholder) {
        if (value.empty() || value == loginPlaceholder) return;
        fields_[slot]->setText(value);
        fields_[slot]->setTextColor(platform::metrics::kBlack);
    }

    // ---- accept
    void accept() {
        if (waiting_) return;
        auto& session = context().session;
        session.nomUsuario = access::withoutSpaces(fields_[kUser]->text());
        session.pasUsuario = fields_[kCurrent]->text();
        const std::array<std::string, 4> values = {*session.nomUsuario, *session.pasUsuario, fields_[kNew]->text(),
                                                   fields_[kConfirm]->text()};
        if (const auto refusal = check(values)) return message_->setText(std::string(*refusal));
        waiting_ = true;
        log(store().getURL());
        const auto body = util::encoded(
            util::jsonBodyAddCambioClave(values[kUser], values[kCurrent], values[kNew], values[kConfirm]));
        sendBusy({.path = "/basf00/login/add?isc_dataFormat=json",
                  .body = body,
                  .timeout = util::kTimeoutLong,
                  .tokenKind = util::Token::None},
                 [this](const platform::HttpReply& reply) { replied(reply); });
    }

    // The first rule a set of values breaks, in the order the user is told.
    [[nodiscard]] static std::optional<std::string_view> check(const std::array<std::string, 4>& v) {
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i].empty() || v[i] == kPlaceholders[i]) return "Los campos son obligatorios";
        }
        if (v[kNew] == v[kUser]) return "El valor digitado debe ser diferente a su usuario";
        if (v[kNew] == v[kCurrent]) return "El valor digitado debe ser diferente a la clave anterior.";
        if (v[kConfirm] != v[kNew]) return "El valor digitado debe coincidir con la clave nueva.";
        return std::nullopt;
    }

    void replied(const platform::HttpReply& reply) {
        waiting_ = false;
        const auto outcome = client().validateResponse(reply, true, false);
        if (!outcome) return;
        if (attached()) message_->setText(access::formMessage(outcome.data));
        if (!access::statusZero(outcome.data)) return;
        client().alert("Nota", "Su clave ha sido actualizada exitosamente.", {std::string(util::kButtonOk)});
        open("ScreenLogin", Transition::Back);
    }

    platform::Group* content_ = nullptr;
    std::optional<access::Lift> lift_;
    std::array<platform::TextField*, 4> fields_{};
    platform::Text* message_ = nullptr;
    bool waiting_ = false;
};

}  // namespace

void registerScreenChangePass(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ScreenChangePass", core::make<ScreenChangePass>(context));
}

}  // namespace screens
