// The header buttons of every student record screen: where they lead and with
// which slide.

#include <string>

#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Checks the header buttons of the student screens against a table of screen, image, target and
// slide direction. For each entry the screen is opened, the image tapped and the clock stopped
// during the slide, because the direction can be read from the new screen's x only while it is
// still moving. A second test checks the screens that must not show the menu button.
struct Button {
    const char* screen;
    const char* image;
    const char* target;
    bool forward;  // slides in from the right; else from the left
};

// The back button of a second-level screen leads to the level before it, and that of a first-level
// screen to ScreenMenu. The menu button reaches the same ScreenMenu but slides the other way, so
// the target alone would not tell the two apart.
const Button kButtons[] = {
    {"notas", "images/volver.png", "ScreenMenu", false},
    {"promedio", "images/volver.png", "ScreenMenu", false},
    {"resumen", "images/volver.png", "ScreenMenu", false},
    {"semaforo", "images/volver.png", "ScreenMenu", false},
    {"horario", "images/volver.png", "ScreenMenu", false},
    {"notas2", "images/volver.png", "notas", false},
    {"notas3", "images/volver.png", "notas2", false},
    {"promedio2", "images/volver.png", "promedio", false},
    {"resumen2", "images/volver.png", "resumen", false},
    {"semaforo2", "images/volver.png", "semaforo", false},
    {"horario2", "images/volver.png", "horario", false},
    {"notas2", "images/botonMenuControl.png", "ScreenMenu", true},
    {"notas3", "images/botonMenuControl.png", "ScreenMenu", true},
    {"promedio2", "images/botonMenuControl.png", "ScreenMenu", true},
    {"resumen2", "images/botonMenuControl.png", "ScreenMenu", true},
    {"semaforo2", "images/botonMenuControl.png", "ScreenMenu", true},
};

class NavigationTest : public StudentTest {};

TEST_F(NavigationTest, HeaderButtonsOpenTheirTargets) {
    for (const auto& b : kButtons) {
        SCOPED_TRACE(std::string(b.screen) + " " + b.image);
        // Every screen gets the same parameters, which spares the table a column; notas3 is the
        // one that needs a group and a grade text.
        open(b.screen, Json{{"id_grupo", 1}, {"not_definitiva", "Nota definitiva: 4"}});
        ASSERT_TRUE(sim.tapImage(b.image));
        sim.advance(100);  // half-way through the slide
        ASSERT_EQ(sim.current(), b.target);
        const double x = sim.screens().current()->root().x();
        EXPECT_TRUE(b.forward ? x > 0 : x < 0) << "x = " << x;
        sim.finishTransition();
        EXPECT_EQ(sim.current(), b.target);
    }
}

TEST_F(NavigationTest, OnlyTheSecondLevelScreensHaveAMenuButton) {
    // horario2 belongs in this list although it is a second-level screen, and so it has no menu
    // entry in kButtons either.
    for (const char* screen : {"notas", "promedio", "resumen", "semaforo", "horario", "horario2"}) {
        SCOPED_TRACE(screen);
        open(screen);
        EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png"));
    }
}

}  // namespace
}  // namespace student_test
