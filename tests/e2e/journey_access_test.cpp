// Sign-in outcomes other than a plain acceptance: refusals that keep the
// user on the login screen with the reason, and the password change the
// service demands before a first use.

#include "journey_fixture.h"

#include "platform/node.h"

namespace e2e {
namespace {

// Adds two readings to a journey: how many sign-in requests for a user are in the service's log,
// and what a field holds now.
class AccessJourney : public Journey {
protected:
    [[nodiscard]] std::size_t signInsSent(const std::string& user) {
        // The space after the user closes the path, so a longer name starting the same way is not
        // counted.
        const std::string log = service().log(), line = "POST /demo/services/basf00/login/fetch/" + user + " ";
        std::size_t count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        return count;
    }

    // The text a field holds (the field found by its placeholder).
    std::string fieldText(const std::string& placeholder) {
        const auto nodes = app().shown();
        const Shown* s = shownField(nodes, placeholder);
        // A missing field comes back as a readable text, so the comparison fails with its name
        // instead of a null pointer being followed.
        return s ? static_cast<const platform::TextField&>(*s->node).text() : "(no field " + placeholder + ")";
    }
};

TEST_F(AccessJourney, RefusedSignInsSayWhyAndStoreNothing) {
    launch();
    ASSERT_NO_FATAL_FAILURE(throughIntro());

    ASSERT_TRUE(app().tapImage("images/buttonE.png")) << "untouched fields";
    ASSERT_TRUE(app().waitForText("Los campos son obligatorios"));
    // Searching the whole log for any sign-in works just here, before the first one is sent; the
    // cases below have to count.
    EXPECT_EQ(service().log().find("/basf00/login/fetch/"), std::string::npos) << "nothing is sent";

    const struct {
        const char* name;
        std::string user, password, message;
    } cases[] = {
        {"blocked user", "dhernandez", "Bloqueo1*",
         "El usuario se encuentra bloqueado por intentos fallidos. Comuníquese con la mesa de ayuda."},
        {"already signed in", "sramirez", "Sesion1*", "Usted ya inicio sesion"},
        {"wrong password", "lmartinez", "Equivocada7#", "Usuario o contraseña incorrecto"},
        {"unknown user", "nadie", "Cualquiera3$", "Usuario o contraseña incorrecto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows through the whole test, so each case compares with its own count from
        // before; one more means a single request went out.
        const std::size_t before = signInsSent(c.user);
        ASSERT_NO_FATAL_FAILURE(signIn(c.user, c.password));
        ASSERT_TRUE(app().waitForText(c.message));
        EXPECT_EQ(app().screen(), "ScreenLogin");
        EXPECT_EQ(signInsSent(c.user), before + 1);
    }

    // The second launch finds the documents of the first, so a user stored by a refused sign-in
    // would show up here.
    launch();
    ASSERT_NO_FATAL_FAILURE(throughIntro()) << "no refused user was stored";
}

// The changed password lives in the service's database, which is this journey's own, so no other
// test meets the altered account.
TEST_F(AccessJourney, ForcedPasswordChangeThenSignInWithTheNewPassword) {
    const std::string& user = kMustChangePassword.user;
    const std::string& current = kMustChangePassword.password;
    const std::string fresh = "NuevaClave42";
    // Typed below through app().type() and not through signIn(), which records its password
    // itself, so it is registered by hand for the check at the end.
    typed(fresh);
    launch();
    ASSERT_NO_FATAL_FAILURE(throughIntro());
    ASSERT_NO_FATAL_FAILURE(signIn(user, current));
    const std::string title = "Su clave fue restaurada o es su primer inicio de sesión.";
    const auto demand = app().waitForAlert(title);
    ASSERT_TRUE(demand);
    EXPECT_EQ(demand->text, "Por políticas de seguridad debe actualizar su clave.");
    EXPECT_EQ(demand->buttons, std::vector<std::string>{"OK"});
    ASSERT_TRUE(app().answer(title, "OK"));
    ASSERT_TRUE(app().waitForScreen("ScreenChangePass"));
    EXPECT_EQ(fieldText("Usuario"), user);
    // Compared inside EXPECT_TRUE so that a failure prints neither password; EXPECT_EQ would quote
    // both values.
    EXPECT_TRUE(fieldText("Clave actual") == current) << "the typed password is carried over";

    ASSERT_TRUE(app().type("Clave nueva", fresh));
    ASSERT_TRUE(app().type("Confirmar clave", fresh + "x"));
    ASSERT_TRUE(app().tapImage("images/buttonA.png"));
    ASSERT_TRUE(app().waitForText("El valor digitado debe coincidir con la clave nueva."));
    EXPECT_EQ(service().log().find("/basf00/login/add"), std::string::npos) << "checked before sending";

    ASSERT_TRUE(app().type("Confirmar clave", fresh));
    ASSERT_TRUE(app().tapImage("images/buttonA.png"));
    const auto done = app().waitForAlert("Nota");
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, "Su clave ha sido actualizada exitosamente.");
    ASSERT_TRUE(app().answer("Nota", "OK"));
    ASSERT_TRUE(app().waitForScreen("ScreenLogin"));

    ASSERT_NO_FATAL_FAILURE(signIn(user, current));
    ASSERT_TRUE(app().waitForText("Usuario o contraseña incorrecto")) << "the old password no longer works";
    ASSERT_NO_FATAL_FAILURE(signIn(user, fresh));
    ASSERT_TRUE(app().waitForScreen("ScreenMenu"));
    EXPECT_TRUE(app().shows(user));
}

}  // namespace
}  // namespace e2e
