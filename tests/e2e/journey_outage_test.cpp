// The service goes down under a signed-in student: the next screen's request
// fails with the connectivity alert, "Continuar" leaves the app running on
// that screen, and once the service is back (same port, same database) the
// next action works.

#include "journey_fixture.h"

#include <algorithm>

namespace e2e {
namespace {

class OutageJourney : public Journey {};

TEST_F(OutageJourney, ConnectivityAlertThenTheNextActionWorksOnceTheServiceIsBack) {
    ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kStudent, "ScreenMenu"));
    const int port = service().port();

    service().stop();
    ASSERT_TRUE(app().tapImage("images/notas.png"));
    const auto alert = app().waitForAlert("Alerta!");
    ASSERT_TRUE(alert);
    const std::vector<std::string> texts = {
        "Valide su conexión a internet",
        "Se ha perdido la conexión con el servicio. Por favor, intente nuevamente o revise su conexión a internet."};
    EXPECT_NE(std::find(texts.begin(), texts.end(), alert->text), texts.end()) << alert->text;
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Continuar", "Salir"}));
    ASSERT_TRUE(app().answer("Alerta!", "Continuar"));
    ASSERT_TRUE(app().waitForScreen("notas")) << "the app keeps running on the screen";
    EXPECT_TRUE(app().alerts().empty());
    EXPECT_FALSE(app().shows("Ingeniería de Sistemas"));
    EXPECT_FALSE(app().shows("No hay datos para mostrar")) << "a failed request is no empty list";

    ASSERT_TRUE(service().start());
    ASSERT_EQ(service().port(), port);
    ASSERT_TRUE(app().tapImage("images/volver.png"));
    ASSERT_TRUE(app().waitForScreen("ScreenMenu"));
    ASSERT_TRUE(app().tapImage("images/notas.png"));
    ASSERT_TRUE(app().waitForScreen("notas"));
    EXPECT_TRUE(app().shows("Ingeniería de Sistemas")) << app().describe();
    EXPECT_TRUE(app().alerts().empty());
    ASSERT_TRUE(app().tap("Ingeniería de Sistemas"));
    ASSERT_TRUE(app().waitForScreen("notas2"));
    EXPECT_TRUE(app().shows("Redes de Computadores"));
}

}  // namespace
}  // namespace e2e
