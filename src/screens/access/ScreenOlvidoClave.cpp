// ScreenOlvidoClave: the user gives the user name and the service sends a
// password restore request to the e-mail address it has for that user.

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
using platform::Transition;

// Read from the reply only when the request succeeded, to fill the "Nota" alert.
constexpr std::string_view kDirEmail = "dirEmail";
// accept() also compares the typed name with this text, so the hint itself cannot be sent as a
// user.
constexpr std::string_view kPlaceholder = "Usuario";
constexpr std::string_view kNotice =
    "IMPORTANTE: Por favor, ingrese su usuario, presione el botón aceptar y la solicitud de restauración de clave "
    "será enviada a su cuenta de correo registrada en el sistema. Si el correo no se encuentra en la bandeja de "
    "entrada, debe verificar que no se encuentre almacenado como Spam.";

// ---- layout (content units; the banner ends at 400)
constexpr double kNoticeTop = 430, kNoticeWidth = 680, kNoticeFontSize = 26;
// The bar is 120 high and so spans 850 to 970, below the message line at 760.
constexpr double kFieldY = 700, kMessageTop = 760, kBarTop = 850;
// Takes the field's centre from 700 to 400 while it is edited.
constexpr double kLift = 300;  // keeps the field above the keyboard

// A form with a single field: accept() checks the name, sendOnce() sends it, and finishAtLogin()
// either shows the service's message or returns to the login.
class ScreenOlvidoClave final : public access::FormScreen {
public:
    ScreenOlvidoClave(core::Context& context, Json params) : FormScreen(context, std::move(params), kLift) {}

    // beginForm() has to come first because it creates the group that content() returns and that
    // the banner, notice, field and button go into.
    void build() override {
        beginForm();
        addBannerUnderHeader("backoc.jpg");
        addNotice();
        // The spec's defaults suit a user name: it is not masked, and a new focus keeps the text
        // so that it can be corrected.
        user_ = &addFormField({.centreY = kFieldY, .placeholder = std::string(kPlaceholder)});
        addMessage(kMessageTop);
        // Return in any field accepts, as the button does.
        setSubmitButton(&addMainButton(kBarTop, "images/buttonA.png", "images/buttonA2.png", [this] { accept(); }));
    }

private:
    void addNotice() {
        auto& notice = content().add(std::make_unique<platform::Text>(std::string(kNotice),
                                                                      platform::Font{.size = kNoticeFontSize},
                                                                      access::kMessageRed, platform::Align::Center,
                                                                      kNoticeWidth));
        // Anchored at the middle of its top edge, the notice stays centred and keeps its top at
        // 430 however many lines the 680 width produces.
        notice.setAnchor(0.5, 0);
        notice.setPosition(platform::kContentWidth / 2, kNoticeTop);
    }

    void accept() {
        // Spaces go before the check, so a name of three spaces is refused as empty and " Usuario
        // " is refused as the placeholder.
        const auto user = access::withoutSpaces(user_->text());
        // The session takes the name even when the next line refuses it.
        context().session.nomUsuario = user;
        if (user.empty() || user == kPlaceholder) return showMessage("El campo usuario es obligatorio");
        const auto body = util::encoded(util::jsonBodyAddSolicitudClave(user));
        log(body);
        log(store().getURL());
        // While a request is under way sendOnce() ignores another press, so impatient taps do not
        // ask for several restore messages.
        sendOnce({.path = "/basf00/login/reqrestorepwd?isc_dataFormat=json",
                  .body = body,
                  .timeout = util::kTimeoutLong,
                  .tokenKind = util::Token::None},
                 [this](const platform::HttpReply& reply) {
                     // Runs only on status 0, and the returned address is the whole text of the
                     // alert.
                     finishAtLogin(reply, [this](const Json& data) {
                         auto email = util::text(data, kDirEmail);
                         log(email);
                         return email;
                     });
                 });
    }

    // Null until build() adds the field; accept() cannot run earlier, because the button that
    // calls it is added afterwards.
    platform::TextField* user_ = nullptr;
};

}  // namespace

// ScreenLogin's second link opens the screen by this name.
void registerScreenOlvidoClave(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ScreenOlvidoClave", core::make<ScreenOlvidoClave>(context));
}

}  // namespace screens
