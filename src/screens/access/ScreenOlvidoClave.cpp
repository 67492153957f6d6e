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

constexpr std::string_view kDirEmail = "dirEmail";
constexpr std::string_view kPlaceholder = "Usuario";
constexpr std::string_view kNotice =
    "IMPORTANTE: Por favor, ingrese su usuario, presione el botón aceptar y la solicitud de restauración de clave "
    "será enviada a su cuenta de correo registrada en el sistema. Si el correo no se encuentra en la bandeja de "
    "entrada, debe verificar que no se encuentre almacenado como Spam.";

// ---- layout (content units; the banner ends at 400)
constexpr double kNoticeTop = 430, kNoticeWidth = 680, kNoticeFontSize = 26;
constexpr double kFieldY = 700, kMessageTop = 760, kBarTop = 850;
constexpr double kLift = 300;  // keeps the field above the keyboard

class ScreenOlvidoClave final : public core::ScreenBase {
public:
    using ScreenBase::ScreenBase;

    void build() override {
        logFile();
        const auto colour = readAppColour();
        addBackground();
        content_ = &root().add(std::make_unique<platform::Group>());
        lift_.emplace(services().runtime, *content_, kLift);
        access::reparent(root(), addBanner("backoc.jpg"), *content_);
        addHeaderBand();
        addBackButton("ScreenLogin");
        addNotice();
        addField();
        message_ = &access::addMessageLine(*content_, kMessageTop);
        access::addButtonBar(*content_, colour, kBarTop, "images/buttonA.png", "images/buttonA2.png").onTap = [this] {
            accept();
        };
    }

private:
    void addNotice() {
        auto& notice = content_->add(std::make_unique<platform::Text>(std::string(kNotice),
                                                                      platform::Font{.size = kNoticeFontSize},
                                                                      access::kMessageRed, platform::Align::Center,
                                                                      kNoticeWidth));
        notice.setAnchor(0.5, 0);
        notice.setPosition(platform::kContentWidth / 2, kNoticeTop);
    }

    void addField() {
        user_ = &access::addField(context(), *content_, {.centreY = kFieldY, .placeholder = std::string(kPlaceholder)});
        user_->onEvent = [this](const platform::FieldEvent& event) {
            access::applyFocusRules(*user_, event, access::OnFocus::Keep);
            lift_->follow(event);
        };
    }

    void accept() {
        if (waiting_) return;
        const auto user = access::withoutSpaces(user_->text());
        context().session.nomUsuario = user;
        if (user.empty() || user == kPlaceholder) return message_->setText("El campo usuario es obligatorio");
        waiting_ = true;
        const auto body = util::encoded(util::jsonBodyAddSolicitudClave(user));
        log(body);
        log(store().getURL());
        sendBusy({.path = "/basf00/login/reqrestorepwd?isc_dataFormat=json",
                  .body = body,
                  .timeout = util::kTimeoutLong,
                  .tokenKind = util::Token::None},
                 [this](const platform::HttpReply& reply) { replied(reply); });
    }

    void replied(const platform::HttpReply& reply) {
        waiting_ = false;
        const auto outcome = client().validateResponse(reply, true, false);
        if (!outcome) return;
        if (attached()) message_->setText(access::formMessage(outcome.data));
        if (!access::statusZero(outcome.data)) return;
        const auto email = util::text(outcome.data, kDirEmail);
        log(email);
        client().alert("Nota", email, {std::string(util::kButtonOk)});
        open("ScreenLogin", Transition::Back);
    }

    platform::Group* content_ = nullptr;
    std::optional<access::Lift> lift_;
    platform::TextField* user_ = nullptr;
    platform::Text* message_ = nullptr;
    bool waiting_ = false;
};

}  // namespace

void registerScreenOlvidoClave(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ScreenOlvidoClave", core::make<ScreenOlvidoClave>(context));
}

}  // namespace screens
