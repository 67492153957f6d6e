// ScreenLogin: user name and password, the sign-in against the service, the
// storing of the signed-in identity, then the photo and the menu of the
// user's default profile. Leads to the password change and recovery.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/screen_base.h"
#include "core/sign_in.h"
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

// kUserName and kForm are looked up inside the kErrors object; the other keys are read from the
// top level of a reply.
constexpr std::string_view kStatus = "status", kStatusIntern = "statusIntern", kIdTercero = "idTercero",
                           kIdentification = "identification", kEmpPerfil = "empPerfil", kIdEmpresa = "idEmpresa",
                           kCodPeriodo = "codPeriodo", kMsgReqPendiente = "msgReqPendiente", kErrors = "errors",
                           kUserName = "userName", kResponse = "response", kForm = "form";

// signIn() refuses these texts as blank. ScreenChangePass holds its own copies so that it can skip
// them when prefilling, so a change here must be made there as well.
constexpr std::string_view kUserPlaceholder = "Usuario", kPasswordPlaceholder = "Contraseña";
// Shown when the profile list names no default profile and gives no reason.
constexpr std::string_view kNoDefaultProfile = "No tiene un perfil asignado. Consulte con la institución.";

// kMustChangePassword is compared with statusIntern, and only once status is kAccepted; the other
// three are values of status itself.
constexpr int kAccepted = -8, kMustChangePassword = -51, kRefusedWithReason = -5, kAlreadySignedIn = -20;

// ---- layout (content units)
constexpr double kLogoWidth = 768, kLogoHeight = 480;
// The bar is 120 high and so ends at 960, which leaves 40 units before the links at 1000.
constexpr double kUserY = 590, kPasswordY = 690, kMessageTop = 750, kBarTop = 840;
constexpr double kLinkTop = 1000, kLinkWidth = 344, kLinkHeight = 72, kLinkInset = 24;
// While a field is edited, the user name's centre moves from 590 to 270 and the password's from
// 690 to 370.
constexpr double kLift = 320;  // keeps both fields above the keyboard

// The whole number a reply carries under `key`; nothing for any other value
// (a text "-8", a fraction, a number too large for a status code).
std::optional<long long> number(const Json& reply, std::string_view key) {
    // A reply holding -8 or -8.0 gives -8, while -8.5 and the text "-8" give nothing.
    const auto& value = util::field(reply, key);
    if (value.is_number_integer()) return value.get<long long>();
    if (!value.is_number_float()) return std::nullopt;
    const double d = value.get<double>();
    // The range is tested before the cast because converting a double that does not fit the
    // integer type is undefined. The negated form also turns away NaN, for which both comparisons
    // are false.
    if (!(d > -1e9 && d < 1e9) || d != double(static_cast<long long>(d))) return std::nullopt;
    return static_cast<long long>(d);
}

// Runs the sign-in as a chain of replies: login request, stored identity, photo, profile list,
// then the routing to a menu. state_ guards the chain, since signIn() starts only from Idle, and
// each step that ends the chain early has to return it to Idle or the button would stay dead.
class ScreenLogin final : public access::FormScreen {
public:
    ScreenLogin(core::Context& context, Json params) : FormScreen(context, std::move(params), kLift) {}

    // There is no setSubmitButton() here, unlike in the other two forms, because Return means
    // something different in each field.
    void build() override {
        beginForm();
        // Without a stored client logo the image is created with an empty source but keeps its
        // place of 768 by 480.
        content().add(std::make_unique<platform::Image>(store().getLogoCliente().value_or(""), kLogoWidth, kLogoHeight));
        addFields();
        addMessage(kMessageTop);
        addMainButton(kBarTop, "images/buttonE.png", "images/buttonE2.png", [this] { signIn(); });
        addLinks();
    }

private:
    // Waiting lasts from the login request to its reply. SignedIn covers the photo and profile
    // requests that follow an acceptance.
    enum class State { Idle, Waiting, SignedIn };

    // ---- frame
    void addFields() {
        // password_ is still null when this handler is created; that works because it is read only
        // when an event arrives, after the second field exists.
        user_ = &addFormField({.centreY = kUserY, .placeholder = std::string(kUserPlaceholder)},
                              [this](const platform::FieldEvent& event) {
                                  // Return moves on to the password, whose Clear rule empties it
                                  // as soon as it reports the focus.
                                  if (event.phase == platform::FieldPhase::Submitted) password_->setFocus(true);
                              });
        password_ = &addFormField({.centreY = kPasswordY,
                                   .placeholder = std::string(kPasswordPlaceholder),
                                   .masked = true,
                                   .onFocus = OnFocus::Clear},
                                  [this](const platform::FieldEvent& event) {
                                      // Return takes the same path as the button, so the state
                                      // check in signIn() covers both.
                                      if (event.phase == platform::FieldPhase::Submitted) signIn();
                                  });
    }

    void addLinks() {
        auto& change = content().add(std::make_unique<platform::ImageButton>("images/buttonCP.png", "images/buttonCP2.png",
                                                                             kLinkWidth, kLinkHeight));
        change.setPosition(kLinkInset, kLinkTop);
        change.onTap = [this] { changePassword(); };
        auto& forgot = content().add(std::make_unique<platform::ImageButton>("images/buttonOC.png", "images/buttonOC2.png",
                                                                             kLinkWidth, kLinkHeight));
        // Anchoring the right edge lets this link mirror the left one, with the same inset of 24
        // from the opposite side.
        forgot.setAnchor(1, 0);
        forgot.setPosition(platform::kContentWidth - kLinkInset, kLinkTop);
        forgot.onTap = [this] { open("ScreenOlvidoClave", Transition::Back); };
    }

    // ---- sign-in
    void takeTypedValues() {
        // This also makes both session values present, which the callers rely on when they
        // dereference them straight afterwards.
        context().session.nomUsuario = access::withoutSpaces(user_->text());
        context().session.pasUsuario = password_->text();
    }

    // A sign-in under way ignores further presses, so one attempt never
    // sends a second request that the service would answer "already signed in".
    void signIn() {
        if (state_ != State::Idle) return;
        takeTypedValues();
        // Clears the message of an earlier attempt so that it does not stand beside the new one.
        showMessage("");
        const auto& user = *context().session.nomUsuario;
        const auto& password = *context().session.pasUsuario;
        // The name has already lost its spaces, so one made only of spaces counts as empty; a
        // password of spaces does not.
        if (user.empty() || password.empty() || user == kUserPlaceholder || password == kPasswordPlaceholder) {
            log("en blanco");
            showMessage("Los campos son obligatorios");
            return;
        }
        // Set only after the blank check; set any earlier, the return above would leave the screen
        // waiting for a reply that was not asked for.
        state_ = State::Waiting;
        const auto url = store().getURL();
        log(url);
        log("URL prueba: " + url);
        const auto body = util::encoded(util::jsonBodyLogin(user, password, services().device.info().identifier));
        // The handler captures copies of user and password, because the session strings they refer
        // to can be rewritten before the reply arrives.
        sendBusy({.path = "/basf00/login/fetch/" + util::pathSegment(user),
                  .body = body,
                  .timeout = util::kTimeoutLong,
                  .tokenKind = util::Token::None},
                 [this, user, password](const platform::HttpReply& reply) { signInReplied(reply, user, password); });
    }

    // Idle comes first, so each path that ends here lets the user try again; accepted() then takes
    // the state on to SignedIn. The refusals and the forced change switch the busy indicator off
    // themselves, while the accepted path leaves it alone because more requests follow.
    void signInReplied(const platform::HttpReply& reply, const std::string& user, const std::string& password) {
        state_ = State::Idle;
        const auto outcome = client().validateResponse(reply, true, false);
        if (!outcome) return;
        const auto& data = outcome.data;
        // A status that is absent or not a whole number gives an empty optional, which equals none
        // of the codes and so ends at the last message.
        const auto status = number(data, kStatus);
        // This must come before the plain acceptance, as both carry status -8. With -8 and
        // statusIntern -51 the user is sent to change the password; with -8 and no statusIntern
        // the sign-in goes on.
        if (status == kAccepted && number(data, kStatusIntern) == kMustChangePassword) {
            return demandNewPassword(user, password);
        }
        if (status == kAccepted) return accepted(data);
        client().setBusy(false);
        // The reason is taken from errors.userName, not from errors.form, which the profile reply
        // uses.
        if (status == kRefusedWithReason) return showMessage(util::text(util::field(data, kErrors), kUserName));
        if (status == kAlreadySignedIn) return showMessage("Usted ya inicio sesion");
        showMessage("Usuario o contraseña incorrecto");
    }

    // No identity is stored on this path and the state stays Idle, so the user has to sign in
    // again after the change.
    void demandNewPassword(const std::string& user, const std::string& password) {
        client().setBusy(false);
        client().alert("Su clave fue restaurada o es su primer inicio de sesión.",
                       "Por políticas de seguridad debe actualizar su clave.", {std::string(util::kButtonOk)},
                       [self = std::static_pointer_cast<ScreenLogin>(shared_from_this()), user, password](int) {
                           self->log("Nom. usuario: " + user);
                           // self keeps the screen object alive until the alert is answered, but
                           // the user may have left by then; the check stops a late answer from
                           // opening a screen over another one.
                           if (self->attached()) self->openChangePassword(user, password);
                       });
    }

    void accepted(const Json& data) {
        // Replaces the Idle set on arrival of the reply, so the button does nothing while the
        // photo and profiles load.
        state_ = State::SignedIn;
        storeIdentity(data);
        const auto notice = util::text(data, kMsgReqPendiente);
        // No callback is passed, so the steps below do not depend on the user's answer.
        if (!notice.empty()) client().alert("INFO", notice, {std::string(util::kButtonOk)});
        auto self = std::static_pointer_cast<ScreenLogin>(shared_from_this());
        // The first callback carries on with the profiles, and the second gives the sign-in up and
        // frees the button. Both hold self, so the screen outlives the photo request.
        core::fetchImagePhoto(
            context(), [self] { self->fetchProfiles(); }, [self] { self->state_ = State::Idle; });
    }

    // The order matters: each identity setter rebuilds the user token, and
    // the profile code stays the earlier one until the routing stores it.
    void storeIdentity(const Json& data) {
        // The name comes from the session, not from the reply, and is stored below both as the
        // user code and as the user name.
        const auto& user = *context().session.nomUsuario;
        const auto& idTercero = util::field(data, kIdTercero);
        // An absent idTercero goes into the body as a JSON null; a present one keeps its JSON type
        // here, while setIdTercero() below gets it as text.
        store().setJsonBody(util::encoded(util::jsonBodyUsuario(util::missing(idTercero) ? Json() : idTercero)));
        store().setNumIdentificacion(util::text(data, kIdentification));
        store().setCodUsuario(user);
        store().setIdTercero(util::text(data, kIdTercero));
        store().setNomUsuario(user);
        store().setEmpPerfil(util::text(data, kEmpPerfil));
        store().setIdEmpresa(util::text(data, kIdEmpresa));
        store().setCodPeriodo(util::text(data, kCodPeriodo));
    }

    // Reached only through accepted(), after storeIdentity() has run. The call names no tokenKind,
    // unlike the login request, which asks for none.
    void fetchProfiles() {
        send({.path = "/basf00/profile/fetch", .body = util::encoded(util::jsonBodyFetchPerfil())},
             [this](const platform::HttpReply& reply) {
                 // Reset before any of the returns below, so a failed or empty profile reply does
                 // not lock the sign-in button.
                 state_ = State::Idle;
                 const auto outcome = client().validateResponse(reply, true, false);
                 if (!outcome) return;  // its alert is shown
                 // The array test comes first, so routeProfiles() is called only with a list under
                 // response. When it returns false, the code goes on to the message below.
                 if (util::field(outcome.data, kResponse).is_array() && core::routeProfiles(context(), outcome.data)) {
                     return;
                 }
                 // Signed in but no menu to open: say why rather than go quiet.
                 const auto reason = util::text(util::field(outcome.data, kErrors), kForm);
                 // The service's own reason, from errors.form, wins over the built-in text.
                 showMessage(reason.empty() ? std::string(kNoDefaultProfile) : reason);
             });
    }

    // ---- the other two buttons
    void changePassword() {
        // Nothing is checked for blanks here: empty or untouched placeholder values are passed on,
        // and ScreenChangePass leaves them out when it prefills.
        takeTypedValues();
        openChangePassword(*context().session.nomUsuario, *context().session.pasUsuario);
    }

    // Serves both the link and the forced change after a sign-in. The forced change passes the
    // values that were sent, not what the fields hold by then.
    void openChangePassword(const std::string& user, const std::string& password) {
        open("ScreenChangePass", Transition::Back, Json{{"nom_usuario", user}, {"pas_usuario", password}});
    }

    // Both pointers are null until addFields() runs; the fields belong to the content group.
    platform::TextField* user_ = nullptr;
    platform::TextField* password_ = nullptr;
    State state_ = State::Idle;
};

}  // namespace

// finishAtLogin() and the back button of the other two forms open the screen by this name.
void registerScreenLogin(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("ScreenLogin", core::make<ScreenLogin>(context));
}

}  // namespace screens
