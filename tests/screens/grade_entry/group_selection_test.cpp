// Grade entry, first steps: the teacher's programs and the groups of a
// program with the checks that let a group's grades be entered.

#include <string>
#include <vector>

#include "screens/grade_entry/grade_entry_fixture.h"

namespace grade_entry_test {
namespace {

// Paths are relative to the project URL: the tests hand them to openWith to say which request the
// reply answers, and join them to a base when checking a sent URL.
constexpr const char* kPrograms = "/notf10/srcvisdocente/fetch";
constexpr const char* kGroups = "/notf10/srcgrupo/fetch";
constexpr const char* kTextWeights = "No puede registrar las notas de este grupo, ya que los pesos no suman 100%";
constexpr const char* kTextNoList =
    "No puede registrar las notas de este grupo, ya que no se encuentra definido el listado de notas para la "
    "asignatura";

// A complete program row. Tests derive variants from it through with(), where overriding a member
// with nullptr stands for a field the server left empty.
Json program() {
    return {{"cod_unidad", "ISIS"}, {"cod_periodo", "2024-2"}, {"nom_unidad", "Ingeniería de Sistemas"}};
}

// The defaults pass both entry checks: the weights are the number 100 and a list code is present.
// They also give a threshold of 64 × 20 / 100 = 12.8, so a case needs to override just the field
// it is about.
Json group() {
    return {{"id_grupo", 3107},        {"nom_materia", "Cálculo Diferencial"}, {"num_grupo", "02"},
            {"nom_tip_nota", "Numérica"}, {"num_horas", 64},                    {"por_fal_pierde", 20},
            {"pes_tot_notas", 100},      {"val_posibles", "VALNUM"}};
}

class GroupSelectionTest : public GradeEntryTest {};

// ---- ing_notas

TEST_F(GroupSelectionTest, ProgramsAreAskedWithATeacherTokenBuiltOnTheSpot) {
    // Opened without a reply, so the request is still pending when the checks below run. That is
    // why the busy indicator is expected to be on at the end.
    open("ing_notas");
    ASSERT_EQ(sim.http.requests().size(), 1u);
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    const std::string prefix = std::string(kProjectUrl) + kPrograms + "?usuario=";
    // rfind with start position 0 can match at the very beginning alone, which makes this a
    // starts-with check. It has to hold before substr cuts the prefix off.
    ASSERT_EQ(sent.url.rfind(prefix, 0), 0u) << sent.url;
    const std::string teacherToken = sent.url.substr(prefix.size());
    // The token was taken as everything up to the end of the URL, so a further parameter would
    // show up here as an ampersand inside it.
    EXPECT_EQ(teacherToken.find('&'), std::string::npos) << "no further query parameters";
    EXPECT_NE(teacherToken, token()) << "not the stored user token";
    // Parsing with exceptions turned off yields a discarded value for malformed text. That value
    // equals no object, so a bad token fails this comparison instead of throwing.
    EXPECT_EQ(Json::parse(decoded(teacherToken), nullptr, false),
              Json({{"codUsuario", "79845123"}, {"numIdentificacion", "79845123"}, {"idTercero", "412"},
                    {"estado", true}, {"tiempoAgotado", false}, {"reiniciar", false}, {"prueba", true},
                    {"codPerfil", "3"}, {"empPerfil", "1"}, {"idEmpresa", "1"}, {"mobile", true},
                    {"codPeriodo", "2024-2"}}));
    EXPECT_EQ(decodedBody(sent), with(fetchBody(), {{"data", {{"cod_periodo", "2024-2"}, {"id_tercero", "412"},
                                                              {"estado", true}}}}));
    EXPECT_EQ(sim::header(sent, "Content-Type"), "application/json;charset=UTF-8");
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsImage("images/titulo_reg_notas.png"));
    EXPECT_TRUE(sim.showsImage("images/backnotas.jpg"));
    EXPECT_TRUE(sim.log.hasLine("FILE: ing_notas"));
}

TEST_F(GroupSelectionTest, ProgramRowShowsNameCodesAndArrow) {
    // The second row has a null name, to show that such a row is still listed, with an empty first
    // text, rather than dropped.
    openWith("ing_notas", kPrograms, table(Json::array({program(), with(program(), {{"nom_unidad", nullptr}})})));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Ingeniería de Sistemas", "Cod. periodo: 2024-2",
                                                     "Cod. programa: ISIS"}));
    EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
    EXPECT_EQ(rowTexts(1).front(), "") << "a missing field shows as empty text";
    EXPECT_FALSE(sim.alerts.busy());
}

TEST_F(GroupSelectionTest, TouchOnAProgramKeepsItAndOpensItsGroups) {
    openWith("ing_notas", kPrograms, table(Json::array({program()})));
    tapAndFinish("Ingeniería de Sistemas");
    EXPECT_EQ(sim.current(), "ing_notas2");
    // The next screen receives just the program code; the period is not handed on. The code is
    // also kept in the store, which the following check reads.
    EXPECT_EQ(shownParams(), Json({{"cod_unidad", "ISIS"}}));
    EXPECT_EQ(store.getCodUnidad(), "ISIS");
}

TEST_F(GroupSelectionTest, ListsWithoutRowsOrWithAFailedReply) {
    // All four grade-entry lists share the same empty and refused behaviour, so they are run
    // through the same replies here. A nullptr in params becomes JSON null, meaning the screen is
    // opened without a table.
    const struct {
        const char* screen;
        const char* path;
        Json params;
    } screensUnderTest[] = {
        {"ing_notas", kPrograms, nullptr},
        {"ing_notas2", kGroups, {{"cod_unidad", "ISIS"}}},
        {"ing_notas3", "/notf10/srcnotgrupo/fetch",
         {{"id_grupo", 3107}, {"cod_unidad", "ISIS"}, {"fal_pierde", 12.8}, {"val_posibles", "VALNUM"}}},
        {"ing_notas4", "/notf10/srcalumprograma/fetch",
         {{"id_grupo", 3107}, {"num_nota", 2}, {"not_peso", "Parcial 2"}, {"cod_unidad", "ISIS"},
          {"fal_pierde", 12.8}, {"ind_entregado", false}, {"est_fec_nota", true}, {"ind_dig_docente", true},
          {"val_posibles", "VALNUM"}}},
    };
    // A reply without rows shows the empty text and no alert; a refusal shows the alert and no
    // empty text. The second case carries a row but totalRows 0, so the total decides. The third
    // has totalRows 3 but no response member, and still counts as empty.
    const struct {
        const char* name;
        Json reply;
        bool emptyText;
        const char* alert;
    } cases[] = {
        {"no rows", table(Json::array()), true, nullptr},
        {"rows but totalRows 0", with(table(Json::array({group()})), {{"totalRows", 0}}), true, nullptr},
        {"no response member", {{"status", 0}, {"totalRows", 3}}, true, nullptr},
        {"refused", refusal("Docente sin carga<br>académica"), false, "Docente sin carga\nacadémica"},
    };
    for (const auto& s : screensUnderTest) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.screen) + ": " + c.name);
            // One simulator serves every combination and its list of shown alerts keeps growing,
            // so the checks compare against the count taken before this opening.
            const auto alertsBefore = sim.alerts.shown().size();
            openWith(s.screen, s.path, c.reply, s.params);
            EXPECT_EQ(rowCount(), 0u);
            EXPECT_EQ(sim.showsText(kEmpty), c.emptyText);
            if (c.alert) {
                ASSERT_EQ(sim.alerts.shown().size(), alertsBefore + 1);
                // The server's <br> is expected as a line break in the alert text.
                EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Aviso", c.alert, {"Continuar", "Salir"}}));
                // Answers the dialog before the next combination opens its screen on the same
                // simulator.
                sim.alerts.press("Continuar");
            } else {
                EXPECT_EQ(sim.alerts.shown().size(), alertsBefore);
            }
        }
    }
}

TEST_F(GroupSelectionTest, BackButtonsLeadTowardsTheTeacherMenu) {
    const struct { const char* screen; Json params; const char* target; } cases[] = {
        {"ing_notas", nullptr, "ScreenMenuDocente"},
        {"ing_notas2", {{"cod_unidad", "ISIS"}}, "ing_notas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen, c.params);
        ASSERT_TRUE(sim.tapImage("images/volver.png"));
        // The tap starts a screen change; the transition has to finish before the current screen
        // and its parameters are read.
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.target);
        EXPECT_TRUE(shownParams().is_null()) << "opened without a table";
    }
}

// ---- ing_notas2

TEST_F(GroupSelectionTest, GroupsAreAskedForThePersonPeriodAndProgram) {
    // The space and the ampersand are deliberate: put into the URL unescaped, "&x" would end
    // cod_unidad early and start another parameter.
    open("ing_notas2", {{"cod_unidad", "IS IS&x"}});
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sim::pathOf(sent.url), std::string("/zozedidiv/services") + kGroups);
    EXPECT_EQ(sim::queryParam(sent.url, "usuario"), token());
    EXPECT_EQ(sim::queryParam(sent.url, "id_tercero"), "412");
    EXPECT_EQ(sim::queryParam(sent.url, "cod_periodo"), "2024-2");
    EXPECT_EQ(sim::queryParam(sent.url, "cod_unidad"), "IS IS&x") << "the program code cannot break the query";
    // The filters travel in the query here, so the body is the plain fetch body, unlike ing_notas,
    // which puts its filters under data.
    EXPECT_EQ(decodedBody(sent), fetchBody());
    EXPECT_FALSE(sim.showsImage("images/backnotas.jpg"));

    // A code that needs no escaping allows the whole URL to be compared, which also fixes the
    // order of the parameters.
    open("ing_notas2", {{"cod_unidad", "ISIS"}});
    EXPECT_EQ(sim.http.last().url, url(kGroups, "&id_tercero=412&cod_periodo=2024-2&cod_unidad=ISIS"));
}

TEST_F(GroupSelectionTest, GroupRowShowsSubjectGroupGradeTypeAndHours) {
    openWith("ing_notas2", kGroups, table(Json::array({group()})), {{"cod_unidad", "ISIS"}});
    ASSERT_EQ(rowCount(), 1u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Cálculo Diferencial", "Grupo: 02", "Tip. nota: Numérica",
                                                     "No. horas: 64"}));
    EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
}

// The weights must come summed to the number 100; the subject needs a list
// of valid values. The weights are checked first.
TEST_F(GroupSelectionTest, EntryCheckOnAGroup) {
    // 99.5 and 100.5 rule out rounding or a mere minimum, while 100.0 must still equal 100. A list
    // code may be a number or a non-empty text, but a flag is refused. The case with both faults
    // expects a single alert, the one about the weights.
    const struct {
        const char* name;
        Json changes;
        const char* alert;  // nullptr: ing_notas3 opens
    } cases[] = {
        {"weights 100 and a list", Json::object(), nullptr},
        {"weights 100.0 count as 100", {{"pes_tot_notas", 100.0}}, nullptr},
        {"list code given as a number", {{"val_posibles", 7}}, nullptr},
        {"weights 99.5", {{"pes_tot_notas", 99.5}}, kTextWeights},
        {"weights 100.5", {{"pes_tot_notas", 100.5}}, kTextWeights},
        {"weights 0", {{"pes_tot_notas", 0}}, kTextWeights},
        {"weights missing", {{"pes_tot_notas", nullptr}}, kTextWeights},
        {"weights as a text are not the number 100", {{"pes_tot_notas", "100"}}, kTextWeights},
        {"weights 80 and no list: only the weights", {{"pes_tot_notas", 80}, {"val_posibles", nullptr}}, kTextWeights},
        {"list empty", {{"val_posibles", ""}}, kTextNoList},
        {"list missing", {{"val_posibles", nullptr}}, kTextNoList},
        {"list not a code", {{"val_posibles", true}}, kTextNoList},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("ing_notas2", kGroups, table(Json::array({with(group(), c.changes)})), {{"cod_unidad", "ISIS"}});
        // Counted after the list has loaded and just before the tap, so that a difference can come
        // from the entry check alone.
        const auto alertsBefore = sim.alerts.shown().size();
        tapAndFinish("Cálculo Diferencial");
        if (c.alert) {
            EXPECT_EQ(sim.current(), "ing_notas2");
            ASSERT_EQ(sim.alerts.shown().size(), alertsBefore + 1);
            EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Info", c.alert, {"OK"}}));
            sim.alerts.press("OK");
        } else {
            EXPECT_EQ(sim.alerts.shown().size(), alertsBefore);
            EXPECT_EQ(sim.current(), "ing_notas3");
        }
    }
}

TEST_F(GroupSelectionTest, OpenedGroupHandsOnGroupProgramThresholdAndList) {
    openWith("ing_notas2", kGroups, table(Json::array({group()})), {{"cod_unidad", "ISIS"}});
    tapAndFinish("Cálculo Diferencial");
    ASSERT_EQ(sim.current(), "ing_notas3");
    // fal_pierde is calculated from the row, 64 × 20 / 100 = 12.8; the raw hours and percentage
    // are not handed on.
    EXPECT_EQ(shownParams(),
              Json({{"id_grupo", 3107}, {"cod_unidad", "ISIS"}, {"fal_pierde", 12.8}, {"val_posibles", "VALNUM"}}));
}

// num_horas × por_fal_pierde / 100, not rounded; numeric texts count; a
// group without either has no threshold (the empty text).
TEST_F(GroupSelectionTest, AbsenceThresholdOfAGroup) {
    // Zero hours give the number 0, which is distinct from the empty text for no threshold. 1e300
    // × 1e300 overflows a double to infinity, and that also counts as no threshold. Whole results
    // can be written as integers because Json compares 12 and 12.0 as equal.
    const struct {
        const char* name;
        Json hours, percent, threshold;
    } cases[] = {
        {"48 hours at 25 %", 48, 25, 12},
        {"64 hours at 20 %", 64, 20, 12.8},
        {"fractional percentage", 50, 12.5, 6.25},
        {"numeric texts", "64", "20", 12.8},
        {"texts with spaces and an exponent", " 64 ", "2e1", 12.8},
        {"no hours", nullptr, 20, ""},
        {"no percentage", 64, nullptr, ""},
        {"hours not a number", "sesenta", 20, ""},
        {"percentage a flag", 64, true, ""},
        {"zero hours", 0, 20, 0},
        {"beyond the number range", 1e300, 1e300, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Weights and list keep their valid defaults, so the entry check lets the tap through even
        // when the hours or percentage are unusable.
        openWith("ing_notas2", kGroups,
                 table(Json::array({with(group(), {{"num_horas", c.hours}, {"por_fal_pierde", c.percent}})})),
                 {{"cod_unidad", "ISIS"}});
        tapAndFinish("Cálculo Diferencial");
        ASSERT_EQ(sim.current(), "ing_notas3");
        // The member is expected in every case; a group without a threshold still opens and
        // carries the empty text here.
        EXPECT_EQ(shownParams()["fal_pierde"], c.threshold);
    }
}

TEST_F(GroupSelectionTest, GroupRowWithoutIdentifierHandsOnTheEmptyText) {
    // A missing identifier does not stop the group from opening, since the entry check looks at
    // the weights and the list. The next screen gets "" instead of null.
    openWith("ing_notas2", kGroups, table(Json::array({with(group(), {{"id_grupo", nullptr}})})),
             {{"cod_unidad", "ISIS"}});
    tapAndFinish("Cálculo Diferencial");
    ASSERT_EQ(sim.current(), "ing_notas3");
    EXPECT_EQ(shownParams()["id_grupo"], "");
}

}  // namespace
}  // namespace grade_entry_test
