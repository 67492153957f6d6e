// A student's first launch: the intro, the sign-in, the grades chain down to
// one course's grade items, the menu button, the drawer and the sign-out,
// after which the next launch shows the intro again.

#include "journey_fixture.h"

namespace e2e {
namespace {

class StudentJourney : public Journey {};

TEST_F(StudentJourney, FirstLaunchThroughTheGradesTheDrawerAndTheSignOut) {
    ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kStudent, "ScreenMenu"));
    EXPECT_TRUE(app().shows("lmartinez")) << "the footer names the user";

    ASSERT_TRUE(app().tapImage("images/notas.png"));
    ASSERT_TRUE(app().waitForScreen("notas"));
    for (const char* line : {"Ingeniería de Sistemas", "Programa ISIS / Pensum 2019", "Estado: Activo",
                             "Tecnología en Gestión Ambiental", "Estado: Retirado"}) {
        EXPECT_TRUE(app().shows(line)) << line << "\n" << app().describe();
    }

    ASSERT_TRUE(app().tap("Ingeniería de Sistemas"));
    ASSERT_TRUE(app().waitForScreen("notas2"));
    for (const char* line : {"Redes de Computadores", "Ingeniería de Software", "Perdió la asignatura",
                             "Cancelada por solicitud del estudiante", "Sanción disciplinaria vigente"}) {
        EXPECT_TRUE(app().shows(line)) << line << "\n" << app().describe();
    }

    ASSERT_TRUE(app().tap("Ingeniería de Software"));
    ASSERT_TRUE(app().waitForScreen("notas3"));
    for (const char* line : {"1 ( 30% )", "Numérica: 4.5", "Análisis de requisitos", "3 ( 40% )", "Numérica: 4.3",
                             "Entrega del prototipo", "Nota definitiva: 4.33"}) {
        EXPECT_TRUE(app().shows(line)) << line << "\n" << app().describe();
    }

    // Back one level, and a course whose teacher evaluation hides the item numbers.
    ASSERT_TRUE(app().tapImage("images/volver.png"));
    ASSERT_TRUE(app().waitForScreen("notas2"));
    ASSERT_TRUE(app().tap("Sistemas Operativos"));
    ASSERT_TRUE(app().waitForScreen("notas3"));
    EXPECT_TRUE(app().shows("NE*")) << app().describe();
    EXPECT_FALSE(app().shows("1 ( 30% )"));
    EXPECT_TRUE(app().shows("Numérica: 3.6"));

    ASSERT_TRUE(app().tapImage("images/botonMenuControl.png")) << "the menu button of a second-level screen";
    ASSERT_TRUE(app().waitForScreen("ScreenMenu"));

    ASSERT_TRUE(app().tapImage("images/botonMenuControl.png")) << "the drawer";
    ASSERT_TRUE(app().waitForText("Estudiante"));
    for (const char* line : {"Laura Martínez", "1020304050", "lmartinez@universidad-vostra.example"}) {
        EXPECT_TRUE(app().shows(line)) << line << "\n" << app().describe();
    }
    EXPECT_TRUE(app().showsImage("images/select_perfil.png")) << "the current profile is marked";

    ASSERT_TRUE(app().tapImage("images/out.png"));
    ASSERT_TRUE(app().waitForScreen("ScreenLogin"));
    EXPECT_NE(service().log().find("DELETE /demo/services/core/user/remove 200"), std::string::npos);

    // Signed out: the next launch is a first launch again.
    launch();
    ASSERT_NO_FATAL_FAILURE(throughIntro());
}

}  // namespace
}  // namespace e2e
