/*
 * Drives the password change form ScreenChangePass from prefilling to the return to the login.
 * Values pass the form's own checks first, and a failure there shows a message and sends nothing;
 * once they pass, one request goes out and its reply decides between an alert with a return to the
 * login and staying on the form. The tests reach the fields by their placeholder text, which is
 * also what the form must not mistake for typed input. Focus rules, text colours and the slide of
 * the form are covered at the end.
 */
#include <string>

#include <gtest/gtest.h>

#include "access_fixture.h"
#include "platform/metrics.h"
#include "screens/access/access_form.h"

namespace access_test {
namespace {

// The query string belongs to the constant, so the full URL comparison covers it too.
constexpr const char* kChangePath = "/basf00/login/add?isc_dataFormat=json";

class ChangePassTest : public AccessTest {
protected:
    // By default both parameters are empty strings, which leaves the fields unfilled.
    void openChange(Json params = {{"nom_usuario", ""}, {"pas_usuario", ""}}) {
        ASSERT_TRUE(sim.openScreen("ScreenChangePass", std::move(params)));
    }
    // The confirmation is typed last and then blurred, so accept() runs with no field in use.
    // Order matters because focusing a password field erases what it held.
    void fill(const std::string& user, const std::string& current, const std::string& fresh,
              const std::string& confirmation) {
        sim.field("Usuario").type(user);
        sim.field("Clave actual").type(current);
        sim.field("Clave nueva").type(fresh);
        sim.field("Confirmar clave").type(confirmation);
        sim.field("Confirmar clave").blur();
    }
    void accept() { sim.tapImage("images/buttonA.png"); }
};

TEST_F(ChangePassTest, ShowsTheBannerTheFourFieldsAndTheBackButton) {
    openChange();
    EXPECT_TRUE(logHas("FILE: ScreenChangePass"));
    EXPECT_TRUE(sim.showsImage("images/backcp.jpg"));
    EXPECT_TRUE(sim.showsImage("images/volver.png"));
    EXPECT_TRUE(sim.showsImage("images/buttonA.png"));
    // The user name stays readable, while the three password fields hide their text.
    EXPECT_FALSE(sim.field("Usuario").node()->masked());
    for (const char* placeholder : {"Clave actual", "Clave nueva", "Confirmar clave"}) {
        EXPECT_TRUE(sim.field(placeholder).node()->masked()) << placeholder;
    }
}

// The login passes on what its fields hold, and untouched ones hold their placeholders "Usuario"
// and "Contraseña", which must not arrive as values. A null parameter and values that are not text
// leave the fields empty too.
TEST_F(ChangePassTest, PrefillsOnlyRealValuesFromTheLogin) {
    const struct {
        const char* name;
        Json params;
        std::string user, current;
    } cases[] = {
        {"untouched login", {{"nom_usuario", "Usuario"}, {"pas_usuario", "Contraseña"}}, "", ""},
        {"empty values", {{"nom_usuario", ""}, {"pas_usuario", ""}}, "", ""},
        {"no table", nullptr, "", ""},
        {"forced change", {{"nom_usuario", "ana"}, {"pas_usuario", "temporal"}}, "ana", "temporal"},
        {"odd types", {{"nom_usuario", Json::object()}, {"pas_usuario", Json::array()}}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openChange(c.params);
        EXPECT_EQ(sim.field("Usuario").text(), c.user);
        EXPECT_EQ(sim.field("Clave actual").text(), c.current);
        // The colour tells a hint from a value: an empty user field is grey, a prefilled one
        // black.
        const auto colour = c.user.empty() ? screens::access::kPlaceholderGrey : platform::metrics::kBlack;
        EXPECT_EQ(sim.field("Usuario").node()->textColor(), colour);
    }
}

// The checks run in a fixed order: empty or placeholder values, new password equal to the user
// name, new equal to the current one, confirmation. With "ana" in all four fields two rules are
// broken and the user name message wins. Spaces are removed from the user name first, so "a na"
// equals "ana" and three spaces count as empty. Case matters: "Ana" passes as different from "ana"
// and then fails on the confirmation "Ana " with its trailing space.
TEST_F(ChangePassTest, ChecksTheValuesInOrderAndSendsNothingOnAFailure) {
    const struct {
        const char* user;
        const char* current;
        const char* fresh;
        const char* confirmation;
        const char* message;
    } cases[] = {
        {"", "a1", "b2", "b2", "Los campos son obligatorios"},
        {"ana", "", "b2", "b2", "Los campos son obligatorios"},
        {"ana", "a1", "", "", "Los campos son obligatorios"},
        {"ana", "a1", "b2", "", "Los campos son obligatorios"},
        {"Usuario", "a1", "b2", "b2", "Los campos son obligatorios"},
        {"ana", "Clave actual", "b2", "b2", "Los campos son obligatorios"},
        {"ana", "a1", "Clave nueva", "Clave nueva", "Los campos son obligatorios"},
        {"   ", "a1", "b2", "b2", "Los campos son obligatorios"},
        {"ana", "ana", "ana", "ana", "El valor digitado debe ser diferente a su usuario"},
        {"a na", "a1", "ana", "ana", "El valor digitado debe ser diferente a su usuario"},
        {"ana", "a1", "a1", "a1", "El valor digitado debe ser diferente a la clave anterior."},
        {"ana", "a1", "b2", "B2", "El valor digitado debe coincidir con la clave nueva."},
        {"ana", "a1", "Ana", "Ana ", "El valor digitado debe coincidir con la clave nueva."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "|" + c.current + "|" + c.fresh + "|" + c.confirmation);
        openChange();
        fill(c.user, c.current, c.fresh, c.confirmation);
        accept();
        EXPECT_TRUE(sim.showsText(c.message));
        EXPECT_EQ(sim.field("Clave nueva").text(), c.fresh);  // the fields stay as they are
    }
    // Placed after the loop, since the request list spans the cases: one request from any of them
    // would fail it.
    EXPECT_TRUE(sim.http.requests().empty());
}

// Spaces are taken out of the user name, inside as well as in front, so " ana maria" is sent as
// "anamaria". The password keeps its space, as removing it would change the secret.
TEST_F(ChangePassTest, SendsTheChangeWithTheUserNameWithoutSpaces) {
    openChange();
    fill(" ana maria", "vieja 1", "nueva-2", "nueva-2");
    accept();
    ASSERT_EQ(sim.http.requests().size(), 1u);
    const auto& request = sim.http.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, std::string(kProjectUrl) + kChangePath);
    EXPECT_EQ(request.headers, standardHeaders());
    EXPECT_EQ(request.timeout, platform::Millis{20000});
    EXPECT_EQ(decodedBody(request), (Json{{"operationType", "add"},
                                          {"data",
                                           {{"userNameChange", "anamaria"},
                                            {"passwordChange", "vieja 1"},
                                            {"pwdNew", "nueva-2"},
                                            {"pwdNewConfirm", "nueva-2"}}}}));
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(logHas(kProjectUrl));
    // The log may name the service but must hold neither password.
    for (const char* secret : {"vieja 1", "nueva-2"}) EXPECT_FALSE(sim.log.contains(secret)) << secret;
    // The session takes the cleaned user name and the current password when the request is sent,
    // before a reply is known.
    EXPECT_EQ(session.nomUsuario, "anamaria");
    EXPECT_EQ(session.pasUsuario, "vieja 1");
}

// Success needs the number 0 in status; the text "0" is treated as a refusal. A message from the
// service is shown in both outcomes, with <br> turned into a line break.
TEST_F(ChangePassTest, RepliesShowTheServiceMessageAndSuccessReturnsToTheLogin) {
    const struct {
        const char* name;
        Json reply;
        std::string shown;  // in the message line
        bool changed;
    } cases[] = {
        {"changed", {{"status", 0}}, "", true},
        {"changed with a note", {{"status", 0}, {"errors", {{"form", "Clave cambiada"}}}}, "Clave cambiada", true},
        {"refused", {{"status", -1}, {"errors", {{"form", "La clave actual<br>no coincide"}}}}, "La clave actual\nno coincide",
         false},
        {"refused without text", {{"status", -4}}, "", false},
        {"status as text", {{"status", "0"}}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openChange();
        fill("ana", "a1", "b2", "b2");
        accept();
        sim.http.answerJson(kChangePath, c.reply);
        // An empty expected text is skipped, as there is nothing to look for.
        if (!c.shown.empty()) {
            EXPECT_TRUE(sim.showsText(c.shown));
        }
        if (c.changed) {
            EXPECT_EQ(sim.alerts.open().back(),
                      (sim::ShownAlert{"Nota", "Su clave ha sido actualizada exitosamente.", {"OK"}}));
            EXPECT_EQ(sim.current(), "ScreenLogin");
            EXPECT_EQ(came(), Came::FromLeft);
            sim.finishTransition();
            EXPECT_EQ(sim.alerts.open().size(), 1u);  // stays until dismissed
            // Closing the alert lets the later refusal cases expect that no alert is open.
            sim.alerts.press("OK");
        } else {
            EXPECT_TRUE(sim.alerts.open().empty());
            EXPECT_EQ(sim.current(), "ScreenChangePass");
        }
    }
}

TEST_F(ChangePassTest, FailedRepliesShowTheServiceAlertsAndKeepTheMessage) {
    openChange();
    // A new password equal to the current one fails the local check and leaves a message on the
    // form. The next attempt is sent, and its unreadable reply must raise an alert without
    // clearing that older message.
    fill("ana", "a1", "a1", "a1");
    accept();
    ASSERT_TRUE(sim.showsText("El valor digitado debe ser diferente a la clave anterior."));
    fill("ana", "a1", "b2", "b2");
    accept();
    sim.http.answer(kChangePath, 500, "no json");
    EXPECT_EQ(sim.alerts.shown().back().title, "Mensaje");
    EXPECT_TRUE(sim.showsText("El valor digitado debe ser diferente a la clave anterior."));
    accept();  // idle again after the failure
    sim.http.fail(kChangePath);
    sim.settle();
    EXPECT_EQ(sim.alerts.shown().back().title, "Alerta!");
    EXPECT_EQ(sim.current(), "ScreenChangePass");
    // The first press was stopped by the local check, so the two requests are the one answered
    // with 500 and the one that failed on the network.
    EXPECT_EQ(sim.http.requests().size(), 2u);
}

// The first request stays unanswered, so the second press falls while it is under way.
TEST_F(ChangePassTest, AChangeUnderWayIgnoresFurtherPresses) {
    openChange();
    fill("ana", "a1", "b2", "b2");
    accept();
    accept();
    EXPECT_EQ(sim.http.requests().size(), 1u);
}

// Focusing the user name keeps its text, whereas focusing a password field empties it. The banner
// rises by 300 within 200 ms and the back button, being part of the header, stays put.
TEST_F(ChangePassTest, PasswordFieldsStartOverOnFocusAndTheFormSlidesUnderTheHeader) {
    openChange({{"nom_usuario", "ana"}, {"pas_usuario", "temporal"}});
    const auto bannerY = [&] { return sim.findImage("images/backcp.jpg")->contentFrame().y; };
    const auto backY = [&] { return sim.findImage("images/volver.png")->contentFrame().y; };
    const double banner = bannerY(), back = backY();
    sim.field("Usuario").focus();
    EXPECT_EQ(sim.field("Usuario").text(), "ana");
    sim.field("Clave actual").focus();
    EXPECT_EQ(sim.field("Clave actual").text(), "");
    sim.advance(200);
    EXPECT_DOUBLE_EQ(bannerY(), banner - 300);
    EXPECT_DOUBLE_EQ(backY(), back);
    sim.field("Clave actual").submit();
    // The field was emptied on focus and nothing was typed, so submitting brings back the grey of
    // the placeholder.
    EXPECT_EQ(sim.field("Clave actual").node()->textColor(), screens::access::kPlaceholderGrey);
    sim.field("Clave actual").blur();
    sim.advance(200);
    EXPECT_DOUBLE_EQ(bannerY(), banner);
}

TEST_F(ChangePassTest, AFilledPasswordFieldStaysBlackWhenTheFocusMovesOn) {
    openChange();
    sim.field("Clave nueva").type("Nueva2025x");
    // Typing here moves the focus away from the new password, whose text must remain black and not
    // turn placeholder grey.
    sim.field("Confirmar clave").type("Nueva2025x");
    EXPECT_EQ(sim.field("Clave nueva").node()->textColor(), platform::metrics::kBlack);
    sim.field("Confirmar clave").blur();
    sim.field("Confirmar clave").focus();  // coming back erases it
    EXPECT_EQ(sim.field("Confirmar clave").text(), "");
}

TEST_F(ChangePassTest, TypedTextIsBlackEvenWhenNoFocusWasReported) {
    openChange();
    auto* field = sim.field("Clave nueva").node();
    // Goes straight to the node and so bypasses the focus step, which shows that the edit itself
    // sets the colour.
    field->userEdited("Nueva2025x");  // a window regaining focus reports no focus change
    EXPECT_EQ(field->textColor(), platform::metrics::kBlack);
}

TEST_F(ChangePassTest, TheBackButtonReturnsToTheLogin) {
    openChange();
    sim.tapImage("images/volver.png");
    EXPECT_EQ(sim.current(), "ScreenLogin");
    EXPECT_EQ(came(), Came::FromLeft);
}

}  // namespace
}  // namespace access_test
