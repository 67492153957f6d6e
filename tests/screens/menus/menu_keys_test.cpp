// The menus with a desktop keyboard: Tab's order through the home view, and
// Escape closing what is open one step at a time before the menu, which has
// no back button, ignores it.

#include <algorithm>

#include "menu_fixture.h"
#include "platform/focus.h"
#include "platform/key_input.h"

namespace menus_test {
namespace {

using platform::InputKey;

// The image a focused button shows, or "row" for a list row.
std::string focusedImage(platform::Stage& stage) {
    // The result is tested before anything else is read from it, since with no focus there is
    // neither a row nor a node to ask. A button is told apart by the file of its first image
    // child, and one that has no image gives its node name instead.
    const auto f = stage.focus().focused();
    if (!f) return "none";
    if (f.isRow()) return "row";
    for (const auto& child : f.node->children()) {
        if (child->kind() == platform::NodeKind::Image) return static_cast<platform::Image&>(*child).file();
    }
    return f.node->name();
}

TEST_F(MenuTest, TabGoesFromTheMenuControlThroughTheOptionsInReadingOrder) {
    openMenu("ScreenMenu");
    answerStart();
    // The control, the eight options row by row, then the control again: the tenth Tab is there to
    // prove that the order wraps.
    const std::vector<std::string> expected{
        "images/botonMenuControl.png", "images/horario.png", "images/semaforo.png", "images/promedio.png",
        "images/resumen.png",          "images/actualizacion.png", "images/pagos.png", "images/notas.png",
        "images/matricula.png",        "images/botonMenuControl.png" /* round again */};
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        sim.key(InputKey::Tab);
        seen.push_back(focusedImage(sim.stage()));
    }
    EXPECT_EQ(seen, expected);
    // The ten Tabs above end on the menu control, so seven more pass horario, semaforo, promedio,
    // resumen, actualizacion and pagos and stop on notas.
    for (int i = 0; i < 7; ++i) sim.key(InputKey::Tab);
    ASSERT_EQ(focusedImage(sim.stage()), "images/notas.png");
    sim.key(InputKey::Enter);
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "notas") << "Enter opens the option as a tap does";
}

TEST_F(MenuTest, EscapeClosesThePanelTheSecondLevelThenTheDrawer) {
    openMenu("ScreenMenuDocente");
    answerStart();
    // A false result means that nothing took the key. The same answer is expected at the end, once
    // every layer is closed.
    EXPECT_FALSE(sim.key(InputKey::Back)) << "the menu itself has no back button";
    openDrawer();
    // Each wait lets its slide finish before the next tap: 500 ms for the second level, 350 ms for
    // the choice panel. The Escapes below wait the same times in reverse.
    tapAndWait("Perfiles", 500);
    tapAndWait("Docente", 350);
    ASSERT_TRUE(sim.showsImage("images/sel_perfil.png"));

    EXPECT_TRUE(sim.key(InputKey::Back));
    sim.advance(350);
    EXPECT_FALSE(sim.showsImage("images/sel_perfil.png")) << "first the choice panel";
    EXPECT_TRUE(sim.showsImage("images/lab_perfil.png"));

    EXPECT_TRUE(sim.key(InputKey::Back));
    sim.advance(500);
    EXPECT_TRUE(sim.showsText("Periodos")) << "then the second level";
    EXPECT_TRUE(sim.showsImage("images/out.png"));

    EXPECT_TRUE(sim.key(InputKey::Back));
    sim.advance(500);
    EXPECT_FALSE(sim.showsImage("images/out.png")) << "then the drawer";
    EXPECT_TRUE(sim.log.hasLine("regresar"));
    EXPECT_FALSE(sim.key(InputKey::Back));
    EXPECT_EQ(sim.current(), "ScreenMenuDocente");
}

TEST_F(MenuTest, WithTheDrawerOpenTabSkipsTheOptionsItCovers) {
    openMenu("ScreenMenu");
    answerStart();
    openDrawer();
    std::vector<std::string> seen;
    // Each target is focused directly, so the check covers the complete list and does not depend
    // on where Tab starts or wraps.
    for (const auto& t : sim.stage().focus().targets()) {
        sim.stage().focus().focus(t);
        seen.push_back(focusedImage(sim.stage()));
    }
    // The strip beside the drawer shows the menu control and the grid's right-hand column.
    for (const char* covered : {"images/horario.png", "images/semaforo.png", "images/resumen.png", "images/notas.png"}) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), covered), 0) << covered;
    }
    // The control slides into the strip with the home view, so it must stay reachable, and exactly
    // once.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "images/botonMenuControl.png"), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "images/out.png"), 1) << "the sign-out button";
    EXPECT_GE(std::count(seen.begin(), seen.end(), "row"), 1) << "the profile rows";
}

}  // namespace
}  // namespace menus_test
