/*
 * Drives the simulated app through a sign-in, from typing to a menu, a refusal or the
 * password-change screen. Tests open ScreenLogin, type and tap through the fixture's helpers, then
 * play the service by answering the requests the simulator holds. On the accepted path answers
 * follow a fixed order: sign-in, photo, a clock step, then profiles, since each of these requests
 * goes out after the previous answer. Results are read from the store, session, alerts, log and
 * current screen. That state outlives a reopened screen, so looping tests clear it or finish
 * transitions between cases.
 */
#include <string>

#include <gtest/gtest.h>

#include "access_fixture.h"
#include "core/util/bodies.h"
#include "platform/metrics.h"
#include "screens/access/access_form.h"

namespace access_test {
namespace {

// Answers and counts match on these fragments rather than whole URLs, because the rest varies: the
// user name follows the sign-in path, and the photo path is followed by folders, a file name and a
// width.
constexpr const char* kLoginPath = "/basf00/login/fetch/";
constexpr const char* kProfilePath = "/basf00/profile/fetch";
constexpr const char* kPhotoPath = "/images/dynamic/foto/";

// The number -8 in status is what marks a sign-in as accepted. The ids are numbers here but come
// out as text later: idTercero 65 is stored as "65", and empPerfil 1 and idEmpresa 1 appear as "1"
// in the token.
Json accepted() {
    return {{"status", -8},      {"idTercero", 65}, {"identification", "1020304050"},
            {"empPerfil", 1},    {"idEmpresa", 1},  {"codPeriodo", "2025-1"}};
}

// Adds the sign-in steps to the shared access fixture. The helpers build on each other: signIn
// uses type, and signInAccepted uses openLogin and signIn, so a screen must be open before type or
// signIn is called alone.
class LoginTest : public AccessTest {
protected:
    LoginTest() {
        // Changes a copy of the device details and sets it back, so the other details keep the
        // simulator's values. The identifier comes back as "imei" in the sign-in body.
        auto device = sim.device.info();
        device.identifier = "device-77";
        sim.device.set(device);
    }

    // A fatal assertion leaves just the function it stands in, so after a failed open the calling
    // test still runs on. gtest also requires a function holding such an assertion to return void.
    void openLogin() { ASSERT_TRUE(sim.openScreen("ScreenLogin")); }
    void type(std::string user, std::string password) {
        sim.field("Usuario").type(std::move(user));
        sim.field("Contraseña").type(std::move(password));
    }
    // Returns with the request still pending. The caller decides how it ends by answering, failing
    // or dropping it.
    void signIn(std::string user, std::string password) {
        type(std::move(user), std::move(password));
        sim.tapImage("images/buttonE.png");
    }
    // Finds which of the screen's three fixed messages is showing. A text that comes from the
    // service, such as "Usuario bloqueado", is not in the list and also gives "", so tests look
    // for those with showsText.
    [[nodiscard]] std::string message() {
        for (const char* text : {"Los campos son obligatorios", "Usted ya inicio sesion",
                                 "Usuario o contraseña incorrecto"}) {
            if (sim.showsText(text)) return text;
        }
        return "";
    }
    [[nodiscard]] std::size_t loginRequests() const {
        std::size_t n = 0;
        // The comparison binds tighter than +=, so each matching URL adds 1 and the others add 0.
        // Answered requests are counted too, which is why the total grows to 2 or 3 over repeated
        // attempts in one test.
        for (const auto& r : sim.http.requests()) n += r.url.find(kLoginPath) != std::string::npos;
        return n;
    }
    // Signs in "ana" and answers the sign-in and the photo download.
    void signInAccepted(const Json& reply = accepted()) {
        openLogin();
        signIn("ana", "clave-1");
        sim.http.answerJson(kLoginPath, reply);
        // An empty body with status 200 is enough for the photo step to count as done and the flow
        // to go on.
        sim.http.answer(kPhotoPath, 200, "");
        // The clock step puts the profile fetch on its way, so callers find it as the last request
        // and can answer it.
        sim.advance(1);
    }
};

TEST_F(LoginTest, ShowsTheLogoTheTwoFieldsAndTheButtons) {
    openLogin();
    EXPECT_TRUE(logHas("FILE: ScreenLogin"));
    for (const char* image : {"backlogin.png", "images/buttonE.png", "images/buttonCP.png", "images/buttonOC.png"}) {
        EXPECT_TRUE(sim.showsImage(image)) << image;
    }
    EXPECT_FALSE(sim.field("Usuario").node()->masked());
    EXPECT_TRUE(sim.field("Contraseña").node()->masked());
    EXPECT_EQ(sim.field("Usuario").text(), "");
    // Opening the screen must not contact the service; the first request waits for a press.
    EXPECT_TRUE(sim.http.requests().empty());
}

TEST_F(LoginTest, EmptyOrPlaceholderFieldsAreRefusedWithoutSending) {
    // Besides plainly empty fields, two kinds count as blank: three spaces, which leave nothing
    // once spaces are removed, and the field's own placeholder, "Usuario" or "Contraseña", typed
    // as if it were a value.
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{"", ""}, {"ana", ""}, {"", "clave"}, {"   ", "clave"}, {"Usuario", "clave"}, {"ana", "Contraseña"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        openLogin();
        // Cleared after opening and before the press, so the "en blanco" line has to come from
        // this case and not from an earlier one.
        sim.log.clear();
        signIn(c.user, c.password);
        EXPECT_EQ(message(), "Los campos son obligatorios");
        EXPECT_TRUE(logHas("en blanco"));
    }
    // Checked once after the loop, as the request list gathers over all the cases: a single
    // request from any of them would fail here.
    EXPECT_TRUE(sim.http.requests().empty());
}

// Differs from the empty-text cases in that nothing is typed, so the fields are still in the state
// they were built in, placeholder included.
TEST_F(LoginTest, UntouchedFieldsAreRefusedToo) {
    openLogin();
    sim.tapImage("images/buttonE.png");
    EXPECT_EQ(message(), "Los campos son obligatorios");
    EXPECT_TRUE(sim.http.requests().empty());
}

// Spaces are removed everywhere in the user name, not just at its ends: " ana  maria " becomes
// "anamaria" in the URL, the body and the session. The password keeps its space, since there it is
// part of the secret.
TEST_F(LoginTest, SendsTheSignInWithTheUserNameWithoutSpaces) {
    openLogin();
    signIn(" ana  maria ", "s3 cr3t");
    // Has to be a fatal check, because front() on an empty list is undefined behaviour.
    ASSERT_EQ(sim.http.requests().size(), 1u);
    const auto& request = sim.http.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, std::string(kProjectUrl) + kLoginPath + "anamaria");
    EXPECT_EQ(request.headers, standardHeaders());
    EXPECT_EQ(request.timeout, platform::Millis{20000});
    EXPECT_EQ(decodedBody(request), (Json{{"auth", "1"},
                                          {"notClose", false},
                                          {"userName", "anamaria"},
                                          {"password", "s3 cr3t"},
                                          {"codIdioma", "es"},
                                          {"release", false},
                                          {"imei", "device-77"}}));
    // Nothing has been answered yet, so the busy indicator must still be on.
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(logHas(kProjectUrl));
    EXPECT_TRUE(logHas(std::string("URL prueba: ") + kProjectUrl));
    // The project URL is logged on sign-in, but the typed password must not reach the log in plain
    // form.
    EXPECT_FALSE(sim.log.contains("s3 cr3t"));
    EXPECT_EQ(session.nomUsuario, "anamaria");
    EXPECT_EQ(session.pasUsuario, "s3 cr3t");
}

TEST_F(LoginTest, AScreenReaderReadsTheFieldsAndButtonsAndSignsInThroughThem) {
    openLogin();
    std::vector<std::string> read;
    // Reads the children in tree order, so comparing the whole list fixes the order in which a
    // screen reader meets the fields and buttons as well as their roles and names.
    for (const auto& n : sim.semantics().children) read.push_back(std::string(platform::roleName(n.role)) + " " + n.name);
    EXPECT_EQ(read, (std::vector<std::string>{"editable text Usuario", "password text Contraseña", "button Ingresar",
                                              "button Cambiar clave", "button Olvidé mi clave"}));
    ASSERT_TRUE(sim.act("Usuario", platform::Action::SetText, "ana"));
    ASSERT_TRUE(sim.act("Contraseña", platform::Action::SetText, "clave-1"));
    EXPECT_EQ(sim.accessible("Usuario")->value, "ana");
    EXPECT_EQ(sim.accessible("Contraseña")->value, "") << "a password is never read out";
    ASSERT_TRUE(sim.act("Ingresar", platform::Action::Press));
    EXPECT_TRUE(sim.http.requests().empty()) << "the tap comes when the press ends";
    // Steps the clock by the platform's own hold time, so the test keeps working if that constant
    // changes. Until then the press has not become a tap and nothing is sent.
    sim.advance(long(platform::kAccessiblePressHold.count()));
    ASSERT_EQ(loginRequests(), 1u);
    EXPECT_EQ(sim.http.requests().front().url, std::string(kProjectUrl) + kLoginPath + "ana");
    // The password was hidden from the accessible value above, yet the full text set through the
    // screen reader must reach the service.
    EXPECT_EQ(decodedBody(sim.http.requests().front())["password"], "clave-1");
}

TEST_F(LoginTest, UserNamesAreSentAsOnePercentEncodedPathSegment) {
    // The name has to stay one path segment, so "/", "?", "#" and "%" are encoded: "x%2e.."
    // becomes "x%252e..", its percent sign turned into %25. Dots inside a longer name stay, but a
    // name that is just "." or ".." has them encoded too. Spaces go first, so " . . " is treated
    // as "..". The body carries the name without any encoding, and 5000 characters pass uncut.
    const struct {
        std::string typed, segment, inBody;
    } cases[] = {
        {"josé", "jos%C3%A9", "josé"},
        {"a/b?c#d", "a%2Fb%3Fc%23d", "a/b?c#d"},
        {"x%2e..", "x%252e..", "x%2e.."},
        {"..", "%2E%2E", ".."},
        {".", "%2E", "."},
        {" . . ", "%2E%2E", ".."},
        {std::string(5000, 'u'), std::string(5000, 'u'), std::string(5000, 'u')},
    };
    for (const auto& c : cases) {
        // Cuts the label to 20 characters, so a failure in the 5000-character case does not flood
        // the output.
        SCOPED_TRACE(c.typed.substr(0, 20));
        openLogin();
        signIn(c.typed, "clave");
        const auto& request = sim.http.last();
        EXPECT_EQ(request.url, std::string(kProjectUrl) + kLoginPath + c.segment);
        EXPECT_EQ(decodedBody(request)["userName"], c.inBody);
        // The sign-in is left unanswered here, so it is dropped before the next case opens the
        // screen again.
        sim.http.dropPending();
    }
}

TEST_F(LoginTest, ReturnInThePasswordFieldSignsIn) {
    openLogin();
    type("ana", "clave");
    // Return in the password field must lead to the same request as a tap on the button, which is
    // not touched here.
    sim.field("Contraseña").submit();
    EXPECT_EQ(loginRequests(), 1u);
}

TEST_F(LoginTest, ASignInUnderWayIgnoresFurtherPresses) {
    openLogin();
    signIn("ana", "clave");
    // While the first reply is outstanding, both ways of signing in are tried again and neither
    // may send: the count stays at 1. The refusal then ends the attempt, and the next press raises
    // it to 2.
    sim.tapImage("images/buttonE.png");
    sim.field("Contraseña").submit();
    EXPECT_EQ(loginRequests(), 1u);
    sim.http.answerJson(kLoginPath, {{"status", -3}});
    sim.tapImage("images/buttonE.png");
    EXPECT_EQ(loginRequests(), 2u);
}

TEST_F(LoginTest, RefusalsShowTheirMessageAndStoreNothing) {
    // Status -5 shows the service's own reason from errors.userName, or none of the fixed messages
    // if that reason is missing or malformed. Status -20 has its own text and the other cases
    // share the general one. The odd values guard the test for -8: the text "-8" is not the
    // number, -8.5 would become -8 if cut to an integer, and 1e300 fits no integer type.
    const struct {
        const char* name;
        Json reply;
        std::string shown;
    } cases[] = {
        {"-5 with its reason", {{"status", -5}, {"errors", {{"userName", "Usuario bloqueado"}}}}, "Usuario bloqueado"},
        {"-5 without errors", {{"status", -5}}, ""},
        {"-5 with errors not an object", {{"status", -5}, {"errors", "x"}}, ""},
        {"-20", {{"status", -20}}, "Usted ya inicio sesion"},
        {"-1", {{"status", -1}, {"errors", {{"form", "Falla"}}}}, "Usuario o contraseña incorrecto"},
        {"-7", {{"status", -7}}, "Usuario o contraseña incorrecto"},
        {"0", {{"status", 0}}, "Usuario o contraseña incorrecto"},
        {"status as text", {{"status", "-8"}}, "Usuario o contraseña incorrecto"},
        {"no status", Json::object(), "Usuario o contraseña incorrecto"},
        {"-8 as a fraction", {{"status", -8.5}}, "Usuario o contraseña incorrecto"},
        {"huge status", {{"status", 1e300}}, "Usuario o contraseña incorrecto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openLogin();
        signIn("ana", "clave");
        sim.http.answerJson(kLoginPath, c.reply);
        EXPECT_FALSE(sim.alerts.busy());
        if (c.shown.empty()) {
            // With no reason to show, none of the three fixed messages may stand in for it.
            EXPECT_EQ(message(), "");
        } else {
            EXPECT_TRUE(sim.showsText(c.shown));
        }
        EXPECT_TRUE(sim.alerts.shown().empty());
        // nullopt means that nothing was ever written. An accepted reply with unusable fields
        // differs from this, as it stores empty texts.
        EXPECT_EQ(store.getCodUsuario(), std::nullopt);
        EXPECT_EQ(store.getJsonUsuario(), std::nullopt);
        // Both counts run over all the cases so far. They are equal as long as every request was a
        // sign-in.
        EXPECT_EQ(sim.http.requests().size(), loginRequests());  // no photo, no profiles
    }
}

TEST_F(LoginTest, ANewAttemptClearsTheEarlierMessage) {
    openLogin();
    signIn("ana", "clave");
    sim.http.answerJson(kLoginPath, {{"status", -20}});
    ASSERT_EQ(message(), "Usted ya inicio sesion");
    sim.tapImage("images/buttonE.png");
    // The old message must go as soon as the new request is sent; no reply has arrived at this
    // point.
    EXPECT_EQ(message(), "");
}

TEST_F(LoginTest, FailedRepliesShowTheServiceAlertsAndLetTheUserTryAgain) {
    openLogin();
    signIn("ana", "clave");
    // A gateway's HTML page is no JSON, so the user gets the format alert naming the service URL,
    // and the form becomes usable again.
    sim.http.answer(kLoginPath, 502, "<html>Bad gateway</html>");
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown().back().title, "Mensaje");
    EXPECT_EQ(sim.alerts.shown().back().text,
              std::string("Los datos no tienen el formato esperado.\n\nFalla en la comunicación con el servicio:\n") +
                  kProjectUrl);

    sim.tapImage("images/buttonE.png");
    // Reachability is switched off before the request fails, so that the failure is reported as a
    // missing internet connection.
    sim.reachability.setReachable(false);
    sim.http.fail(kLoginPath, platform::NetError::TimedOut);
    sim.settle();
    EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Alerta!", "Valide su conexión a internet", {"Continuar", "Salir"}}));
    EXPECT_EQ(store.getCodUsuario(), std::nullopt);
    sim.tapImage("images/buttonE.png");
    // The three are the 502, the time-out and this last press, which shows that both failures left
    // the screen ready for another attempt.
    EXPECT_EQ(loginRequests(), 3u);
}

TEST_F(LoginTest, AnAcceptedSignInStoresTheIdentityThenFetchesThePhoto) {
    store.setCodPerfil("7");  // left by an earlier user
    openLogin();
    signIn("ana maria", "clave-1");
    // Just the sign-in is answered, so the checks below see what is stored before the photo
    // arrives.
    sim.http.answerJson(kLoginPath, accepted());

    // The stored body is encoded and has to be decoded before comparing. Here id_tercero stays the
    // number 65, while getIdTercero below gives the text "65". value_or keeps an unset entry from
    // being dereferenced.
    EXPECT_EQ(decoded(store.getJsonBodyUsuario().value_or("")), (Json{{"operationType", "fetch"},
                                                                     {"startRow", 0},
                                                                     {"exportID", "all"},
                                                                     {"data", {{"id_tercero", 65}, {"estado", true}}}}));
    EXPECT_EQ(store.getNumIdentificacion(), "1020304050");
    EXPECT_EQ(store.getCodUsuario(), "anamaria");
    EXPECT_EQ(store.getIdTercero(), "65");
    EXPECT_EQ(store.getCodPeriodo(), "2025-1");
    const auto tokenFields = decoded(token());
    EXPECT_EQ(tokenFields["nomUsuario"], "anamaria");
    EXPECT_EQ(tokenFields["empPerfil"], "1");
    EXPECT_EQ(tokenFields["idEmpresa"], "1");
    EXPECT_EQ(tokenFields["codPerfil"], "7");  // until the routing stores the new one

    const auto& photo = sim.http.last();
    EXPECT_EQ(photo.method, "GET");
    // The identification number appears twice, as the folder and as the file name, so a wrong
    // stored number would break both.
    EXPECT_EQ(photo.url, std::string(kPhotoBase) + "/images/dynamic/foto/1/1020304050/1020304050.jpg?width=150");
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.alerts.shown().empty());
}

TEST_F(LoginTest, AfterThePhotoTheProfilesDecideTheMenu) {
    // The row marked ind_defecto decides, not the first one: the student case lists code 3 first
    // but opens ScreenMenu, because the default row has code 1. Code 3 as default opens
    // ScreenMenuDocente and code 7 ScreenMenuOtro. Without a default row the login stays and
    // explains why.
    const struct {
        const char* name;
        Json rows;
        std::string menu;  // empty: none opens
        std::string storedCode;
    } cases[] = {
        {"student", {{{"cod_perfil", "3"}, {"ind_defecto", false}}, {{"cod_perfil", "1"}, {"ind_defecto", true}}},
         "ScreenMenu", "1"},
        {"teacher", {{{"cod_perfil", "3"}, {"ind_defecto", true}}}, "ScreenMenuDocente", "3"},
        {"other", {{{"cod_perfil", "7"}, {"ind_defecto", true}}}, "ScreenMenuOtro", "7"},
        {"no default", {{{"cod_perfil", "1"}, {"ind_defecto", false}}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One app runs all the cases, so the recorded openings and the stored profile code of the
        // previous case are wiped before signing in again.
        opened.clear();
        store.setCodPerfil("");
        signInAccepted();
        const auto& request = sim.http.last();
        ASSERT_NE(request.url.find(kProfilePath), std::string::npos);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.url, std::string(kProjectUrl) + kProfilePath + "?usuario=" + token());
        EXPECT_EQ(request.headers, standardHeaders());
        EXPECT_EQ(decodedBody(request), (Json{{"operationType", "fetch"},
                                              {"startRow", 0},
                                              {"exportID", "all"},
                                              {"sortBy", {"cod_perfil"}}}));
        sim.http.answerJson(kProfilePath, table(c.rows));
        if (c.menu.empty()) {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(sim.current(), "ScreenLogin");
            EXPECT_TRUE(sim.showsText("No tiene un perfil asignado. Consulte con la institución."));
            sim.tapImage("images/buttonE.png");  // idle again: a new attempt goes out
            EXPECT_EQ(sim.http.last().url, std::string(kProjectUrl) + kLoginPath + "ana");
        } else {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened.front().identifier, c.menu);
            EXPECT_EQ(came(), Came::FromLeft);
            EXPECT_EQ(store.getCodPerfil(), c.storedCode);
        }
        // The transition has to end before the next case opens the login. The case without a menu
        // also leaves its second sign-in pending, which is dropped here.
        sim.finishTransition();
        sim.http.dropPending();
    }
}

TEST_F(LoginTest, AnAcceptedReplyWithMissingOrOddFieldsStoresEmptyTexts) {
    // Sends an object, a null and a list where texts or numbers are expected, and leaves out
    // empPerfil and idEmpresa. The sign-in still succeeds. Unusable values are stored as empty
    // texts, and id_tercero is left out of the stored body altogether.
    signInAccepted({{"status", -8}, {"idTercero", {{"x", 1}}}, {"identification", nullptr}, {"codPeriodo", {1, 2}}});
    EXPECT_EQ(decoded(store.getJsonBodyUsuario().value_or(""))["data"], (Json{{"estado", true}}));
    EXPECT_EQ(store.getIdTercero(), "");
    EXPECT_EQ(store.getNumIdentificacion(), "");
    EXPECT_EQ(store.getCodPeriodo(), "");
    const auto tokenFields = decoded(token());
    EXPECT_EQ(tokenFields["empPerfil"], "");
    EXPECT_EQ(tokenFields["idEmpresa"], "");
    EXPECT_EQ(store.getCodUsuario(), "ana");
}

TEST_F(LoginTest, APendingNoticeIsShownWhileThePhotoAndProfilesGoOn) {
    auto reply = accepted();
    reply["msgReqPendiente"] = "Tiene documentos pendientes";
    openLogin();
    signIn("ana", "clave");
    sim.http.answerJson(kLoginPath, reply);
    ASSERT_EQ(sim.alerts.open().size(), 1u);
    EXPECT_EQ(sim.alerts.open().front(), (sim::ShownAlert{"INFO", "Tiene documentos pendientes", {"OK"}}));
    // Goes on without pressing OK, so an open notice must not hold up the photo or the profiles.
    sim.http.answer(kPhotoPath, 200, "");
    sim.advance(1);
    sim.http.answerJson(kProfilePath, table({{{"cod_perfil", "1"}, {"ind_defecto", true}}}));
    EXPECT_EQ(sim.current(), "ScreenMenu");
    EXPECT_EQ(sim.alerts.open().size(), 1u);  // still there over the menu

    // An empty text and a null give no notice, but the number 5 does, so the expected count rises
    // by one for the number alone.
    for (const Json& empty : {Json(""), Json(nullptr), Json(5)}) {
        SCOPED_TRACE(empty.dump());
        sim.finishTransition();
        sim.alerts.dropPending();
        // shown() keeps growing over the whole test, so the case compares with the count taken
        // just before it.
        const auto before = sim.alerts.shown().size();
        auto quiet = accepted();
        quiet["msgReqPendiente"] = empty;
        openLogin();
        signIn("ana", "clave");
        sim.http.answerJson(kLoginPath, quiet);
        EXPECT_EQ(sim.alerts.shown().size(), before + (empty.is_number() ? 1 : 0));
        sim.http.dropPending();
    }
}

TEST_F(LoginTest, AFailedPhotoDownloadKeepsTheIdentityOpensNoMenuAndAllowsAnotherTry) {
    openLogin();
    signIn("ana", "clave");
    sim.http.answerJson(kLoginPath, accepted());
    sim.http.fail(kPhotoPath);
    sim.settle();
    EXPECT_EQ(sim.alerts.open().back().title, "Alerta!");
    EXPECT_EQ(store.getCodUsuario(), "ana");
    // A good photo needs a step of 1 before the profiles are fetched. Waiting 10 shows that the
    // fetch is not merely late but never sent.
    sim.advance(10);
    EXPECT_EQ(sim.http.pendingCount(), 0u);  // no profile fetch
    EXPECT_EQ(sim.current(), "ScreenLogin");
    sim.alerts.press("Continuar");
    sim.tapImage("images/buttonE.png");
    EXPECT_EQ(loginRequests(), 2u);
}

TEST_F(LoginTest, AFailedProfileFetchOpensNoMenu) {
    signInAccepted();
    // Two failures are tried in turn, each after a full new sign-in: first an HTTP 500 page, then
    // a well-formed refusal. The check on opened comes last and covers both.
    sim.http.answer(kProfilePath, 500, "<html></html>");
    EXPECT_EQ(sim.alerts.shown().back().title, "Mensaje");
    signInAccepted();
    sim.http.answerJson(kProfilePath, {{"status", -1}, {"errors", {{"form", "Sesión vencida"}}}});
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(sim.current(), "ScreenLogin");
    EXPECT_TRUE(sim.showsText("Sesión vencida"));  // the service's reason, not silence
}

TEST_F(LoginTest, AForcedPasswordChangeStoresNothingAndLeadsToTheChangeScreen) {
    openLogin();
    signIn("ana maria", "temporal");
    // The status is the accepted -8, but statusIntern -51 takes precedence: no identity is stored
    // and idTercero is ignored.
    sim.http.answerJson(kLoginPath, {{"status", -8}, {"statusIntern", -51}, {"idTercero", 65}});
    EXPECT_FALSE(sim.alerts.busy());
    ASSERT_EQ(sim.alerts.open().size(), 1u);
    EXPECT_EQ(sim.alerts.open().front(),
              (sim::ShownAlert{"Su clave fue restaurada o es su primer inicio de sesión.",
                               "Por políticas de seguridad debe actualizar su clave.",
                               {"OK"}}));
    EXPECT_EQ(store.getIdTercero(), std::nullopt);
    // The change screen waits for OK; until then the login stays in place behind the alert.
    EXPECT_EQ(sim.current(), "ScreenLogin");

    sim.alerts.press("OK");
    EXPECT_TRUE(logHas("Nom. usuario: anamaria"));
    EXPECT_EQ(sim.current(), "ScreenChangePass");
    EXPECT_EQ(came(), Came::FromLeft);
    // The name is handed over without its spaces and the password as typed, so the user need not
    // enter either again.
    EXPECT_EQ(currentParams(), (Json{{"nom_usuario", "anamaria"}, {"pas_usuario", "temporal"}}));
    sim.finishTransition();
    EXPECT_EQ(sim.field("Usuario").text(), "anamaria");
    EXPECT_EQ(sim.field("Clave actual").text(), "temporal");
    EXPECT_TRUE(sim.field("Clave actual").node()->masked());
    EXPECT_FALSE(sim.log.contains("temporal"));
}

// This button skips the blank-field check that guards signing in: empty fields are passed on as
// empty texts and the change screen opens all the same.
TEST_F(LoginTest, TheChangePasswordButtonHandsOverWhatWasTyped) {
    const struct {
        const char* user;
        const char* password;
        Json params;
    } cases[] = {
        {"ana maria", "clave", {{"nom_usuario", "anamaria"}, {"pas_usuario", "clave"}}},
        {"", "", {{"nom_usuario", ""}, {"pas_usuario", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        openLogin();
        type(c.user, c.password);
        sim.tapImage("images/buttonCP.png");
        EXPECT_EQ(sim.current(), "ScreenChangePass");
        EXPECT_EQ(came(), Came::FromLeft);
        EXPECT_EQ(currentParams(), c.params);
        sim.finishTransition();
    }
    EXPECT_TRUE(sim.http.requests().empty());
}

TEST_F(LoginTest, TheForgotPasswordButtonOpensTheRecovery) {
    openLogin();
    sim.tapImage("images/buttonOC.png");
    EXPECT_EQ(sim.current(), "ScreenOlvidoClave");
    EXPECT_EQ(came(), Came::FromLeft);
    // Unlike the password change, the recovery receives no parameters, so a typed user name is not
    // carried over.
    EXPECT_TRUE(currentParams().is_null());
}

TEST_F(LoginTest, FocusTurnsTheTextBlackAndClearsOnlyThePassword) {
    openLogin();
    auto user = sim.field("Usuario");
    auto password = sim.field("Contraseña");
    EXPECT_EQ(user.node()->textColor(), screens::access::kPlaceholderGrey);
    user.type("ana");
    EXPECT_EQ(user.node()->textColor(), platform::metrics::kBlack);
    password.type("primera");
    // Focus has to leave the password first, so that coming back to it counts as a new focus and
    // clears the text.
    user.focus();
    EXPECT_EQ(user.text(), "ana");  // the user name is kept
    password.focus();
    EXPECT_EQ(password.text(), "");  // the password starts over
    password.blur();
    // The colour after leaving a field depends on its content: the emptied password goes back to
    // placeholder grey, while the user field still holds "ana" and stays black.
    EXPECT_EQ(password.node()->textColor(), screens::access::kPlaceholderGrey);
    user.blur();
    EXPECT_EQ(user.node()->textColor(), platform::metrics::kBlack);  // it holds a name
}

TEST_F(LoginTest, TheContentSlidesUpWhileAFieldIsEdited) {
    openLogin();
    // Looks the image up on each call, so every check reads the position at that moment of the
    // slide.
    const auto logoY = [&] { return sim.findImage("backlogin.png")->contentFrame().y; };
    sim.field("Usuario").focus();
    // Halfway through the slide the logo must lie strictly between 0 and -320; after another 100
    // it has to sit exactly at -320. This tells a real animation from a jump.
    sim.advance(100);
    EXPECT_LT(logoY(), 0);
    EXPECT_GT(logoY(), -320);
    sim.advance(100);
    EXPECT_DOUBLE_EQ(logoY(), -320);
    sim.field("Contraseña").focus();  // moving between fields keeps it up
    sim.advance(200);
    EXPECT_DOUBLE_EQ(logoY(), -320);
    sim.field("Contraseña").blur();
    sim.advance(200);
    EXPECT_DOUBLE_EQ(logoY(), 0);
}

}  // namespace
}  // namespace access_test
