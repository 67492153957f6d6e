#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in student, the three menus registered and a stand-in registered
// for every screen a menu opens, so navigation is observable. Helpers answer
// the start requests and drive the drawer.

#include <string>
#include <string_view>

#include "screens/register.h"
#include "screens/screen_fixture.h"

namespace menus_test {

using screen_test::Json;
using screen_test::kProjectUrl;
using screen_test::Opened;
using screen_test::table;

inline constexpr const char* kStoredBody = "eyJvcGVyYXRpb25UeXBlIjoiZmV0Y2gifQ==";

class MenuTest : public screen_test::ScreenFixture {
protected:
    MenuTest();

    // ---- replies
    [[nodiscard]] static Json profiles();  // Estudiante "1", Docente "3", Egresado "7"
    [[nodiscard]] static Json periods();   // 2024-2, 2025-1
    [[nodiscard]] static Json person();
    // Answers the start requests of the open menu (periods only when sent).
    void answerStart(const Json& profileReply = profiles(), const Json& periodReply = periods(),
                     const Json& personReply = person());

    // ---- driving
    void openMenu(const std::string& identifier);  // opens it without a transition
    void openDrawer();                             // taps the menu-control button, waits 500 ms
    void tapAndWait(std::string_view text, long ms);
};

// ---- definitions

inline MenuTest::MenuTest() {
    store.setAppVersion("3.1.31");
    store.setJsonBody(kStoredBody);
    signIn(sim::kStudent);
    screens::registerMenuScreens(sim.registry(), context);
    for (const char* target : {"horario", "semaforo", "promedio", "resumen", "act_datos", "pagos", "notas", "matricula",
                               "hor_docente", "gru_docente", "hoy_docente", "asi_docente", "ing_notas", "asis_docente",
                               "ScreenLogin"})
        standIn(target);
}

inline Json MenuTest::profiles() {
    return table(Json::array({{{"cod_perfil", "1"}, {"nom_perfil", "Estudiante"}},
                              {{"cod_perfil", "3"}, {"nom_perfil", "Docente"}},
                              {{"cod_perfil", "7"}, {"nom_perfil", "Egresado"}}}));
}

inline Json MenuTest::periods() {
    return table(Json::array({{{"cod_periodo", "2024-2"}}, {{"cod_periodo", "2025-1"}}}));
}

inline Json MenuTest::person() {
    return table(Json::array({{{"nom_tercero", "Ana"},
                               {"seg_nombre", "María"},
                               {"pri_apellido", "Pérez"},
                               {"seg_apellido", "Rojas"},
                               {"num_identificacion", "1032456789"},
                               {"dir_email", "ana.perez@vostra.test"}}}));
}

inline void MenuTest::answerStart(const Json& profileReply, const Json& periodReply, const Json& personReply) {
    answerNewest("/basf00/profile/fetch", profileReply);
    const bool periodsSent = sim.current() != "ScreenMenu";
    if (periodsSent) answerNewest("/core/srcterperiodo/fetch", periodReply);
    answerNewest("/basf15/bastercero/fetch", personReply);
    sim.settle();
}

inline void MenuTest::openMenu(const std::string& identifier) { ASSERT_TRUE(sim.openScreen(identifier)); }

inline void MenuTest::openDrawer() {
    sim.tapImage("images/botonMenuControl.png");
    sim.advance(500);
}

inline void MenuTest::tapAndWait(std::string_view text, long ms) {
    sim.tap(text);
    sim.advance(ms);
}

}  // namespace menus_test
