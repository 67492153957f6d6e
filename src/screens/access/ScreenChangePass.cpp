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

// These slots index kPlaceholders, fields_ and the values array that accept() hands to check(), so
// all three must keep the same order.
constexpr std::size_t kUser = 0, kCurrent = 1, kNew = 2, kConfirm = 3;  // field slots
// These texts are more than hints: check() treats a field that holds exactly its own placeholder
// as not filled in.
constexpr std::array<std::string_view, 4> kPlaceholders = {"Usuario", "Clave actual", "Clave nueva",
                                                           "Confirmar clave"};

// ---- layout (content units; the banner ends at 400)
constexpr double kFirstFieldY = 470, kFieldStep = 95, kMessageTop = 840, kBarTop = 930;
// With the centres below, the first field moves from 470 to 170 and the last from 755 to 455.
constexpr double kLift = 300;  // the lower fields above the keyboard, the first still below the header

class ScreenChangePass final : public access::FormScreen {
public:
    // kLift reaches the Lift only in beginForm(), which passes on 0 instead when the device has no
    // on-screen keyboard.
    ScreenChangePass(core::Context& context, Json params) : FormScreen(context, std::move(params), kLift) {}

    void build() override {
        beginForm();
        addBannerUnderHeader("backcp.jpg");
        addFields();
        addMessage(kMessageTop);
        // Return in any field accepts, as the button does.
        setSubmitButton(&addMainButton(kBarTop, "images/buttonA.png", "images/buttonA2.png", [this] { accept(); }));
    }

private:
    // The prefilling has to follow the loop, because prefill() writes through the pointers that
    // the loop stores in fields_.
    void addFields() {
        for (std::size_t i = 0; i < kPlaceholders.size(); ++i) {
            // The centres come out at 470, 565, 660 and 755. Only the user name is readable and
            // survives a new focus; the three passwords are masked and start over.
            fields_[i] = &addFormField({.centreY = kFirstFieldY + kFieldStep * double(i),
                                        .placeholder = std::string(kPlaceholders[i]),
                                        .masked = i != kUser,
                                        .onFocus = i == kUser ? OnFocus::Keep : OnFocus::Clear});
        }
        // ScreenLogin passes both values when it opens this screen, under the same two keys, so a
        // renamed key must change in both files.
        prefill(kUser, util::text(params(), kNomUsuario), kLoginUserPlaceholder);
        prefill(kCurrent, util::text(params(), kPasUsuario), kLoginPasswordPlaceholder);
    }

    // An empty value or the login's own placeholder leaves the field as it was built. Anything
    // else needs the black set here, since addField() starts each field in the placeholder grey.
    void prefill(std::size_t slot, const std::string& value, std::string_view loginPlaceholder) {
        if (value.empty() || value == loginPlaceholder) return;
        fields_[slot]->setText(value);
        fields_[slot]->setTextColor(platform::metrics::kBlack);
    }

    // ---- accept
    void accept() {
        auto& session = context().session;
        // The session takes the name and the current password before check() runs, so a refused
        // attempt leaves them there too.
        session.nomUsuario = access::withoutSpaces(fields_[kUser]->text());
        session.pasUsuario = fields_[kCurrent]->text();
        // Only the user name has lost its spaces; the passwords are compared and sent exactly as
        // typed.
        const std::array<std::string, 4> values = {*session.nomUsuario, *session.pasUsuario, fields_[kNew]->text(),
                                                   fields_[kConfirm]->text()};
        if (const auto refusal = check(values)) return showMessage(std::string(*refusal));
        log(store().getURL());
        const auto body = util::encoded(
            util::jsonBodyAddCambioClave(values[kUser], values[kCurrent], values[kNew], values[kConfirm]));
        // A further press while the request is under way is dropped by sendOnce(), so one change
        // is requested at a time.
        sendOnce({.path = "/basf00/login/add?isc_dataFormat=json",
                  .body = body,
                  .timeout = util::kTimeoutLong,
                  .tokenKind = util::Token::None},
                 [this](const platform::HttpReply& reply) {
                     // finishAtLogin() asks for this note only on status 0; on any other status
                     // the form stays open with the service's message.
                     finishAtLogin(reply, [](const Json&) { return "Su clave ha sido actualizada exitosamente."; });
                 });
    }

    // The first rule a set of values breaks, in the order the user is told.
    [[nodiscard]] static std::optional<std::string_view> check(const std::array<std::string, 4>& v) {
        // Blank fields are ruled out first, so the comparisons below work on four filled values.
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i].empty() || v[i] == kPlaceholders[i]) return "Los campos son obligatorios";
        }
        // With user "ana", current "a1", new "ana" and confirmation "x", this message is returned
        // and the mismatch in the last rule is not mentioned.
        if (v[kNew] == v[kUser]) return "El valor digitado debe ser diferente a su usuario";
        if (v[kNew] == v[kCurrent]) return "El valor digitado debe ser diferente a la clave anterior.";
        if (v[kConfirm] != v[kNew]) return "El valor digitado debe coincidir con la clave nueva.";
        return std::nullopt;
    }

    // Null until addFields() runs in build(); the content group owns the fields themselves.
    std::array<platform::TextField*, 4> fields_{};
};

}  // namespace

// ScreenLogin opens the screen by this exact text, so the two must match.
void registerScreenChangePass(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ScreenChangePass", core::make<ScreenChangePass>(context));
}

}  // namespace screens
