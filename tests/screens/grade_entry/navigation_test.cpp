// Grade entry as a whole: how each step comes in and goes back, the line each
// screen writes when built, and the bands under the header band.

#include <functional>
#include <string>
#include <vector>

#include "screens/grade_entry/grade_entry_fixture.h"

namespace grade_entry_test {
namespace {

// How the screen just opened came in, read before the clock moves.
enum class Came { Instantly, FromRight, FromLeft, Fading };

// The parameter sets grow along the path: an item adds its number, label and flags to the group,
// and a student adds the capture values to the item.
const Json kGroupParams = {{"id_grupo", 3107}, {"cod_unidad", "ISIS"}, {"fal_pierde", 12.8},
                           {"val_posibles", "VALNUM"}};
const Json kItemParams = {{"id_grupo", 3107},     {"num_nota", 2},          {"not_peso", "Parcial 2"},
                          {"cod_unidad", "ISIS"},  {"fal_pierde", 12.8},     {"ind_entregado", false},
                          {"est_fec_nota", true},  {"ind_dig_docente", true}, {"val_posibles", "VALNUM"}};
// Shared by the capture screen and its information screen. The student code already carries its
// "Código: " label, and the band test looks for it in just that form.
const Json kCaptureParams = {
    {"id_tercero", 7781},     {"nom_largo", "ACOSTA RUIZ LAURA"}, {"id_alum_programa", 9931},
    {"cod_alumno", "Código: 20191034"}, {"id_grupo", 3107},      {"num_nota", 2},
    {"not_peso", "Parcial 2"}, {"cod_unidad", "ISIS"},            {"val_nota", 4.5},
    {"num_fallas", 2},        {"obs_nota", "Buen trabajo"},       {"fal_pierde", 12.8},
    {"ind_entregado", false}, {"est_fec_nota", true},             {"ind_dig_docente", true},
    {"val_posibles", "VALNUM"}};

class GradeEntryNavigationTest : public GradeEntryTest {
protected:
    // Call it right after the tap. Once the transition is over it answers Instantly, whatever side
    // the screen came from.
    [[nodiscard]] Came came() {
        auto* screen = sim.screens().current();
        if (!screen || !sim.screens().transitioning()) return Came::Instantly;
        const double x = screen->root().x();
        // The sign of the root's offset tells the side. An offset of 0 during a transition means
        // that the screen is not sliding, which is taken as fading.
        return x > 0 ? Came::FromRight : x < 0 ? Came::FromLeft : Came::Fading;
    }
};

// Every step forward slides in from the right, every back button from the left.
TEST_F(GradeEntryNavigationTest, EachStepComesInFromItsSide) {
    // Forward steps through a list need a reply, as there is no row to tap without one. Back
    // buttons and the information image are tried with the list request still unanswered, so
    // leaving must not depend on it.
    const struct {
        const char* from;
        Json params;
        Json reply;           // the answer to the screen's list request; null: left unanswered
        const char* row;      // a row text to tap, or null
        const char* image;    // else an image to tap
        const char* target;
        Came came;
    } cases[] = {
        {"ing_notas", nullptr,
         table(Json::array({{{"cod_unidad", "ISIS"}, {"cod_periodo", "2024-2"}, {"nom_unidad", "Sistemas"}}})),
         "Sistemas", nullptr, "ing_notas2", Came::FromRight},
        {"ing_notas", nullptr, nullptr, nullptr, "images/volver.png", "ScreenMenuDocente", Came::FromLeft},
        {"ing_notas2", {{"cod_unidad", "ISIS"}},
         table(Json::array({{{"id_grupo", 3107}, {"nom_materia", "Cálculo"}, {"num_horas", 64},
                             {"por_fal_pierde", 20}, {"pes_tot_notas", 100}, {"val_posibles", "VALNUM"}}})),
         "Cálculo", nullptr, "ing_notas3", Came::FromRight},
        {"ing_notas2", {{"cod_unidad", "ISIS"}}, nullptr, nullptr, "images/volver.png", "ing_notas", Came::FromLeft},
        {"ing_notas3", kGroupParams,
         table(Json::array({{{"id_grupo", 3107}, {"num_nota", 2}, {"not_peso", "Parcial 2"},
                             {"ind_entregado", false}, {"est_fec_nota", true}, {"ind_dig_docente", true}}})),
         "Parcial 2", nullptr, "ing_notas4", Came::FromRight},
        {"ing_notas3", kGroupParams, nullptr, nullptr, "images/volver.png", "ing_notas2", Came::FromLeft},
        {"ing_notas4", kItemParams,
         table(Json::array({{{"id_tercero", 7781}, {"nom_largo", "ACOSTA RUIZ LAURA"}, {"est_pago", true}}})),
         "ACOSTA RUIZ LAURA", nullptr, "ing_notas5", Came::FromRight},
        {"ing_notas4", kItemParams, nullptr, nullptr, "images/volver.png", "ing_notas3", Came::FromLeft},
        {"ing_notas5", kCaptureParams, nullptr, nullptr, "images/info.png", "ing_notas_info", Came::FromRight},
        {"ing_notas5", kCaptureParams, nullptr, nullptr, "images/volver.png", "ing_notas4", Came::FromLeft},
        {"ing_notas_info", kCaptureParams, nullptr, nullptr, "images/volver.png", "ing_notas5", Came::FromLeft},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.target);
        open(c.from, c.params);
        if (!c.reply.is_null()) {
            // Answers the newest request by its index, which is the one the screen just opened has
            // sent; earlier cases have left their own requests in the list.
            sim.http.answer(sim.http.requests().size() - 1, 200, c.reply.dump());
            sim.settle();
        }
        // A row text takes precedence, and the image is used only when the row is null, so each
        // case has to name one of the two.
        if (c.row) {
            ASSERT_TRUE(sim.tap(c.row));
        } else {
            ASSERT_TRUE(sim.tapImage(c.image));
        }
        // Has to stand before finishTransition, which ends the slide that is being measured.
        EXPECT_EQ(came(), c.came);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.target);
        EXPECT_TRUE(sim.alerts.shown().empty());
        // The simulator is shared by all cases. A request left pending or a busy state left on
        // would reach into the next one.
        sim.http.dropPending();
        sim.alerts.setBusy(false);
    }
}

TEST_F(GradeEntryNavigationTest, EachScreenLogsItsNameAndShowsTheGradeEntryTitle) {
    // Only the first step shows the banner image; the flag is compared both ways, so a banner on a
    // later step fails too.
    const struct { const char* screen; Json params; bool banner; } cases[] = {
        {"ing_notas", nullptr, true},          {"ing_notas2", {{"cod_unidad", "ISIS"}}, false},
        {"ing_notas3", kGroupParams, false},   {"ing_notas4", kItemParams, false},
        {"ing_notas5", kCaptureParams, false}, {"ing_notas_info", kCaptureParams, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen, c.params);
        // The log is not cleared between cases. That does no harm here, since each case looks for
        // the name of a different screen.
        EXPECT_TRUE(sim.log.hasLine(std::string("FILE: ") + c.screen));
        EXPECT_TRUE(sim.showsImage("images/titulo_reg_notas.png"));
        EXPECT_TRUE(sim.showsImage("images/volver.png"));
        EXPECT_EQ(sim.showsImage("images/backnotas.jpg"), c.banner);
        EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png")) << "no step of grade entry has a menu button";
        sim.http.dropPending();
        sim.alerts.setBusy(false);
    }
}

// The band under the header band: its text, weight and colour.
TEST_F(GradeEntryNavigationTest, BandsUnderTheHeader) {
    const platform::Color black = platform::Color::rgb(0, 0, 0), white = platform::Color::rgb(255, 255, 255);
    // The capture screen appears twice because its band holds two texts of different weight: the
    // name in bold and the code in normal type. Only the item notice is white.
    const struct {
        const char* screen;
        Json params;
        const char* text;
        bool bold;
        platform::Color colour;
    } cases[] = {
        {"ing_notas3", kGroupParams, "IMPORTANTE: Por favor, seleccione la nota a calificar", true, white},
        {"ing_notas4", kItemParams, "Parcial 2", true, black},
        {"ing_notas5", kCaptureParams, "ACOSTA RUIZ LAURA", true, black},
        {"ing_notas5", kCaptureParams, "Código: 20191034", false, black},
        {"ing_notas_info", kCaptureParams, "Notas validas para registrar", true, black},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + ": " + c.text);
        open(c.screen, c.params);
        const auto* text = sim.findText(c.text);
        // The font and colour are read through this pointer, so a missing text must end the test
        // first.
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->font().bold, c.bold);
        EXPECT_EQ(text->color(), c.colour);
        sim.http.dropPending();
    }
}

TEST_F(GradeEntryNavigationTest, ErrorTextsAreRed) {
    open("ing_notas5", kCaptureParams);
    // The reply lists "4" as the one valid mark, which is what makes the 9 typed below an error.
    // It is matched by path here and not by position.
    sim.http.answer("/core/srcgenerica/fetch", 200,
                    Json{{"status", 0}, {"totalRows", 1}, {"atributos", {"4"}}}.dump());
    sim.settle();
    // Each field is left after typing, and both are filled before any text is looked up, so the
    // two errors have to stand side by side.
    sim.field("Nota").type("9").blur();
    sim.field("Fallas").type("x").blur();
    for (const char* error : {"Nota inválida", "Falla inválida"}) {
        SCOPED_TRACE(error);
        const auto* text = sim.findText(error);
        ASSERT_NE(text, nullptr);
        // Limits in place of an exact colour leave room for the shade: 200, 0, 0 passes, black
        // fails on red and white fails on green and blue.
        EXPECT_GT(text->color().r, 150);
        EXPECT_LT(text->color().g, 80);
        EXPECT_LT(text->color().b, 80);
    }
}

}  // namespace
}  // namespace grade_entry_test
