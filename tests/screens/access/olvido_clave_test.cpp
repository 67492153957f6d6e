/*
 * Exercises the password recovery screen, which sends one restore request for a user name and then
 * either returns to the login or stays with a message. Tests open the screen, submit a name
 * through the fixture's helper and answer the held request themselves. An accepted reply is
 * reported in an alert over the login, while a refusal is written on the form and leaves the
 * screen in place. As the user name is the sole input, blank checks and space removal are tested
 * on that field.
 */
#include <string>

#include <gtest/gtest.h>

#include "access_fixture.h"

namespace access_test {
namespace {

constexpr const char* kRestorePath = "/basf00/login/reqrestorepwd?isc_dataFormat=json";
// Serves twice: as the text the screen must show, and as the element whose position reveals the
// slide of the form.
constexpr const char* kNotice =
    "IMPORTANTE: Por favor, ingrese su usuario, presione el botón aceptar y la solicitud de restauración de clave "
    "será enviada a su cuenta de correo registrada en el sistema. Si el correo no se encuentra en la bandeja de "
    "entrada, debe verificar que no se encuentre almacenado como Spam.";

class OlvidoClaveTest : public AccessTest {
protected:
    void openRecovery() { ASSERT_TRUE(sim.openScreen("ScreenOlvidoClave")); }
    // Leaves the field before tapping, so the request is made with editing finished. The reply
    // stays outstanding for the test to give.
    void request(const std::string& user) {
        sim.field("Usuario").type(user);
        sim.field("Usuario").blur();
        sim.tapImage("images/buttonA.png");
    }
};

TEST_F(OlvidoClaveTest, ShowsTheBannerTheNoticeAndTheField) {
    openRecovery();
    EXPECT_TRUE(logHas("FILE: ScreenOlvidoClave"));
    EXPECT_TRUE(sim.showsImage("images/backoc.jpg"));
    EXPECT_TRUE(sim.showsText(kNotice));
    EXPECT_FALSE(sim.field("Usuario").node()->masked());
    EXPECT_TRUE(sim.http.requests().empty());
}

TEST_F(OlvidoClaveTest, AnEmptyUserNameIsRefusedWithoutSending) {
    // Spaces are removed before the blank check, so " Usua rio " turns into the placeholder
    // "Usuario" and is refused like an empty field.
    for (const char* typed : {"", "    ", "Usuario", " Usua rio "}) {
        SCOPED_TRACE(typed);
        openRecovery();
        request(typed);
        EXPECT_TRUE(sim.showsText("El campo usuario es obligatorio"));
    }
    EXPECT_TRUE(sim.http.requests().empty());
}

TEST_F(OlvidoClaveTest, SendsTheRestoreRequestForTheUserNameWithoutSpaces) {
    openRecovery();
    request(" ana maria ");
    ASSERT_EQ(sim.http.requests().size(), 1u);
    const auto& sent = sim.http.requests().front();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, std::string(kProjectUrl) + kRestorePath);
    EXPECT_EQ(sent.headers, standardHeaders());
    EXPECT_EQ(sent.timeout, platform::Millis{20000});
    // The name travels in the body alone, stripped to "anamaria"; the URL of a restore request is
    // the same for every user.
    EXPECT_EQ(decodedBody(sent), (Json{{"operationType", "add"}, {"data", {{"userName", "anamaria"}}}, {"mobile", true}}));
    EXPECT_TRUE(logHas(sent.body));
    EXPECT_TRUE(logHas(kProjectUrl));
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_EQ(session.nomUsuario, "anamaria");
}

TEST_F(OlvidoClaveTest, AnAcceptedRequestShowsTheAddressAndReturnsToTheLogin) {
    // Status 0 decides on success. A missing dirEmail, or one that is an object, gives an alert
    // with an empty text but still leads back to the login.
    const struct {
        const char* name;
        Json reply;
        std::string alertText;
    } cases[] = {
        {"address", {{"status", 0}, {"dirEmail", "Se envió a a***@vostra.test"}}, "Se envió a a***@vostra.test"},
        {"no address", {{"status", 0}}, ""},
        {"address not a text", {{"status", 0}, {"dirEmail", {{"x", 1}}}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openRecovery();
        request("ana");
        sim.log.clear();
        sim.http.answerJson(kRestorePath, c.reply);
        EXPECT_TRUE(logHas(c.alertText));
        EXPECT_EQ(sim.alerts.open().back(), (sim::ShownAlert{"Nota", c.alertText, {"OK"}}));
        EXPECT_EQ(sim.current(), "ScreenLogin");
        EXPECT_EQ(came(), Came::FromLeft);
        sim.finishTransition();
        // The alert was opened before the change of screen and must survive it. It is then closed
        // with OK, so the next case again counts exactly one.
        EXPECT_EQ(sim.alerts.open().size(), 1u);
        sim.alerts.press("OK");
    }
}

TEST_F(OlvidoClaveTest, ARefusalShowsTheServiceMessageAndStays) {
    // Any status but the number 0 is a refusal: -1, 3 and even the text "0". The reason comes from
    // errors.form, with <br> turned into a line break.
    const struct {
        Json reply;
        std::string shown;
    } cases[] = {
        {{{"status", -1}, {"errors", {{"form", "El usuario no existe"}}}}, "El usuario no existe"},
        {{{"status", 3}, {"errors", {{"form", "Sin correo<br>registrado"}}}}, "Sin correo\nregistrado"},
        {{{"status", "0"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.dump());
        openRecovery();
        request("ana");
        sim.http.answerJson(kRestorePath, c.reply);
        if (!c.shown.empty()) {
            EXPECT_TRUE(sim.showsText(c.shown));
        }
        // Refusals appear on the form itself; alerts are kept for accepted requests and failed
        // replies.
        EXPECT_TRUE(sim.alerts.shown().empty());
        EXPECT_EQ(sim.current(), "ScreenOlvidoClave");
    }
}

TEST_F(OlvidoClaveTest, ARepliedMessageClearsWhenTheNextReplyHasNone) {
    openRecovery();
    request("ana");
    sim.http.answerJson(kRestorePath, {{"status", -1}, {"errors", {{"form", "El usuario no existe"}}}});
    ASSERT_TRUE(sim.showsText("El usuario no existe"));
    // Sends again from the same screen without reopening it, so the old message can disappear only
    // through the new attempt or its reply.
    sim.tapImage("images/buttonA.png");
    sim.http.answerJson(kRestorePath, {{"status", 2}});
    EXPECT_FALSE(sim.showsText("El usuario no existe"));
}

TEST_F(OlvidoClaveTest, FailedRepliesShowTheServiceAlerts) {
    openRecovery();
    request("ana");
    sim.http.answer(kRestorePath, 404, "<html>Not found</html>");
    EXPECT_EQ(sim.alerts.shown().back().title, "Mensaje");
    sim.tapImage("images/buttonA.png");
    // Reachability is left alone here, so the alert speaks of a lost connection to the service and
    // does not ask the user to check their internet first.
    sim.http.fail(kRestorePath);
    sim.settle();
    EXPECT_EQ(sim.alerts.shown().back(),
              (sim::ShownAlert{"Alerta!",
                               "Se ha perdido la conexión con el servicio. Por favor, intente nuevamente o revise su "
                               "conexión a internet.",
                               {"Continuar", "Salir"}}));
    EXPECT_EQ(sim.current(), "ScreenOlvidoClave");
}

TEST_F(OlvidoClaveTest, TheFormSlidesWhileTheFieldIsEditedAndBackReturnsToTheLogin) {
    openRecovery();
    // Makes sure the notice exists, as the lambda below dereferences the result of findText
    // without a check.
    ASSERT_NE(sim.findText(kNotice), nullptr);
    const auto noticeY = [&] { return sim.findText(kNotice)->contentFrame().y; };
    // The notice does not rest at a known position, so the slide of 300 is measured from where it
    // starts, and the return is compared with the same value.
    const double start = noticeY();
    sim.field("Usuario").focus();
    sim.advance(200);
    EXPECT_DOUBLE_EQ(noticeY(), start - 300);
    sim.field("Usuario").blur();
    sim.advance(200);
    EXPECT_DOUBLE_EQ(noticeY(), start);
    sim.tapImage("images/volver.png");
    EXPECT_EQ(sim.current(), "ScreenLogin");
    EXPECT_EQ(came(), Came::FromLeft);
}

}  // namespace
}  // namespace access_test
