// The sign-in and account forms with a desktop keyboard (no on-screen
// keyboard): nothing lifts, a form starts in its first field, and Return in
// a field does what the form's main button does.

#include "access_fixture.h"
#include "platform/key_input.h"
#include "platform/metrics.h"

namespace access_test {
namespace {

class DesktopFormTest : public AccessTest {
protected:
    DesktopFormTest() {
        auto info = sim.device.info();
        info.onScreenKeyboard = false;
        sim.device.set(info);
    }
};

TEST_F(DesktopFormTest, LoginStaysWhereItIsAndStartsInTheUserName) {
    ASSERT_TRUE(sim.openScreen("ScreenLogin"));
    const auto logoY = [&] { return sim.findImage("backlogin.png")->contentFrame().y; };
    ASSERT_TRUE(sim.field("Usuario"));
    EXPECT_TRUE(sim.field("Usuario").node()->focused()) << "typing can start at once";
    EXPECT_EQ(sim.field("Usuario").node()->textColor(), platform::metrics::kBlack) << "the field's focus rules ran";
    sim.advance(300);
    EXPECT_DOUBLE_EQ(logoY(), 0) << "the logo is not cut off";
    sim.key(platform::InputKey::Tab);
    EXPECT_TRUE(sim.field("Contraseña").node()->focused());
    sim.advance(300);
    EXPECT_DOUBLE_EQ(logoY(), 0);
    // Return in the user name field moves on to the password, as before.
    sim.field("Usuario").type("ana").submit();
    EXPECT_TRUE(sim.field("Contraseña").node()->focused());
    EXPECT_TRUE(sim.http.requests().empty());
}

TEST_F(DesktopFormTest, ReturnInAPasswordChangeFieldAccepts) {
    ASSERT_TRUE(sim.openScreen("ScreenChangePass", Json{{"nom_usuario", "ana"}, {"pas_usuario", "vieja1"}}));
    sim.field("Clave nueva").type("nueva22");
    sim.field("Confirmar clave").type("nueva22").submit();
    ASSERT_EQ(sim.http.requests().size(), 1u);
    EXPECT_EQ(sim.http.last().method, "POST");
    EXPECT_EQ(sim.http.last().url, std::string(kProjectUrl) + "/basf00/login/add?isc_dataFormat=json");
}

TEST_F(DesktopFormTest, ReturnInTheRecoveryFieldAsksForTheRestore) {
    ASSERT_TRUE(sim.openScreen("ScreenOlvidoClave"));
    EXPECT_TRUE(sim.field("Usuario").node()->focused());
    sim.field("Usuario").type("ana").submit();
    ASSERT_EQ(sim.http.requests().size(), 1u);
    EXPECT_EQ(sim.http.last().url, std::string(kProjectUrl) + "/basf00/login/reqrestorepwd?isc_dataFormat=json");
}

}  // namespace
}  // namespace access_test
