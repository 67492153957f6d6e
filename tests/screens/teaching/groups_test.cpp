// The teacher's groups: programs, groups of a program, students of a group.

#include <string>
#include <vector>

#include "screens/teaching/teaching_fixture.h"

namespace teaching_test {
namespace {

// Drives three teacher screens, gru_docente, gru_docente2 and gru_docente3, through a simulator
// and checks what they send, show, store and log. A test opens a screen, inspects the read it sent
// or supplies a reply, and then looks at rows, alerts or the screen reached by a touch. The
// screens form a chain: the unit code touched on the first is stored and goes into the query of
// the second, and the group touched there travels as a parameter to the third. Tests that loop
// over cases share one simulator, so they drop unanswered requests before the next case.
constexpr const char* kPrograms = "/notf63/srcvisdocente/fetch";
constexpr const char* kGroups = "/notf63/srcgrupo/fetch";
constexpr const char* kStudents = "/notf63/srcalumprograma/fetch";

// Built anew on each call, so a test can overlay changes on one row without altering the row
// another case starts from.
Json program() {
    return {{"cod_unidad", "ISIS"}, {"nom_unidad", "Ingeniería de Sistemas"}, {"cod_periodo", "2024-2"},
            {"nom_largo", "Marta Rojas Díaz"}};
}
// num_grupo is text and num_horas a number on purpose: "02" has to keep its leading zero in the
// row, which GroupRowLines contrasts with a numeric 2.
Json group() {
    return {{"id_grupo", 3107}, {"nom_materia", "Cálculo Diferencial"}, {"num_grupo", "02"}, {"cod_materia", "MAT101"},
            {"num_horas", 4}, {"por_fal_pierde", 20}, {"nom_tip_nota", "Numérica"}};
}
// The identification is text while the grade is a number, so the "graded" case also checks that
// 4.5 is printed with its fraction.
Json student() {
    return {{"nom_largo", "Ana Pérez Gómez"}, {"num_identificacion", "1032456789"}, {"not_definitiva", 4.5}};
}

class GroupsTest : public TeachingTest {};

// ---- requests

TEST_F(GroupsTest, EachScreenSendsItsReadOnceWithItsQueryAndBody) {
    // rest is the part of the address expected after the common query, already percent-encoded.
    // The last case shows why: the group "A&B 1" must arrive as A%26B%201, because a bare & would
    // start another query parameter.
    const struct {
        const char* screen;
        Json params;
        const char* path;
        std::string rest;
        Json body;
        // Whether the busy indicator is expected while the read is pending; gru_docente3 is the
        // one screen here that leaves it off.
        bool busy;
    } cases[] = {
        {"gru_docente", nullptr, kPrograms, "",
         {{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"},
          {"data", {{"estado", true}, {"num_identificacion", "79845123"}, {"cod_periodo", "2024-2"}}}},
         true},
        {"gru_docente2", nullptr, kGroups, "&cod_unidad=ISIS&cod_periodo=2024-2&id_tercero=412", fetchBody(), true},
        {"gru_docente3", {{"id_grupo", 3107}}, kStudents, "&id_grupo=3107", fetchBody(), false},
        {"gru_docente3", {{"id_grupo", "A&B 1"}}, kStudents, "&id_grupo=A%26B%201", fetchBody(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.rest);
        // Requests pile up in the simulator from case to case, so "once" is measured as growth by
        // exactly one and not as a total.
        const auto before = sim.http.requests().size();
        open(c.screen, c.params);
        ASSERT_EQ(sim.http.requests().size(), before + 1);
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, url(c.path, c.rest));
        EXPECT_EQ(sim::header(sent, "Content-Type"), "application/json;charset=UTF-8");
        EXPECT_EQ(sim::header(sent, "Accept-Language"), "es-CO");
        EXPECT_EQ(decodedBody(sent), c.body);
        EXPECT_EQ(sim.alerts.busy(), c.busy);
        EXPECT_TRUE(sim.log.hasLine(std::string("FILE: ") + c.screen));
        // No reply is given here, so the request and the busy state would both outlive the case. A
        // busy flag left by gru_docente2 would make the following gru_docente3 case fail, as that
        // one expects false.
        sim.http.dropPending();
        sim.alerts.setBusy(false);
    }
}

TEST_F(GroupsTest, ProgramsWithoutAStoredPeriodLeaveItOutOfTheBody) {
    auto db = store.openDatabase();
    // The period is cleared in the stored configuration before the screen opens, since the body is
    // built from it when the read is sent.
    ASSERT_TRUE(db.exec("UPDATE configuration SET cod_periodo = NULL"));
    db.close();
    open("gru_docente");
    // The whole data object is compared, so cod_periodo has to be absent: a null or an empty text
    // under that key would fail too.
    EXPECT_EQ(decodedBody(sim.http.last())["data"], (Json{{"estado", true}, {"num_identificacion", "79845123"}}));
}

// ---- frame

TEST_F(GroupsTest, FrameOfEachScreen) {
    // The banner and the menu button exclude each other: the first screen has the banner, the two
    // deeper ones have the button.
    const struct { const char* screen; bool banner; bool menu; } cases[] = {
        {"gru_docente", true, false}, {"gru_docente2", false, true}, {"gru_docente3", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen, {{"id_grupo", 1}});
        EXPECT_TRUE(sim.showsImage("images/titulo_grupos.png"));
        EXPECT_TRUE(sim.showsImage("images/volver.png"));
        EXPECT_EQ(sim.showsImage("images/backgrupos.jpg"), c.banner);
        EXPECT_EQ(sim.showsImage("images/botonMenuControl.png"), c.menu);
        sim.http.dropPending();
    }
}

TEST_F(GroupsTest, BannerFromTheResourcesWins) {
    // The file has to exist before the screen opens. Its content is not a real picture, which is
    // enough because only the name of the image shown is checked.
    sim.writeResource("backgrupos.jpg", "override");
    open("gru_docente");
    EXPECT_TRUE(sim.showsImage("backgrupos.jpg"));
    EXPECT_FALSE(sim.showsImage("images/backgrupos.jpg"));
}

TEST_F(GroupsTest, BackAndMenuButtonsGoBackOneStepOrStraightToTheMenu) {
    // volver.png goes back one link of the chain, while the menu button jumps to ScreenMenuDocente
    // from either deeper screen. Both are expected to slide in from the left, as a return.
    const struct { const char* screen; const char* button; const char* target; } cases[] = {
        {"gru_docente", "images/volver.png", "ScreenMenuDocente"},
        {"gru_docente2", "images/volver.png", "gru_docente"},
        {"gru_docente3", "images/volver.png", "gru_docente2"},
        {"gru_docente2", "images/botonMenuControl.png", "ScreenMenuDocente"},
        {"gru_docente3", "images/botonMenuControl.png", "ScreenMenuDocente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + " " + c.button);
        open(c.screen, {{"id_grupo", 1}});
        ASSERT_TRUE(sim.tapImage(c.button));
        EXPECT_EQ(came(), Came::FromLeft);
        // The direction is read while the change is under way; the current screen is compared once
        // the transition has ended.
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.target);
        sim.http.dropPending();
    }
}

TEST_F(GroupsTest, MenuButtonShowsItsPressedImageWhileHeld) {
    open("gru_docente2");
    const auto* button = sim.findImage("images/botonMenuControl.png");
    ASSERT_NE(button, nullptr);
    // The centre is worked out before the press, because holding the button swaps its image and a
    // lookup by the first name may then find nothing.
    const auto frame = button->contentFrame();
    const platform::Point centre{frame.x + frame.width / 2, frame.y + frame.height / 2};
    // Press and release are separate steps here, since a full tap would leave no moment in which
    // to see the held image.
    sim.press(centre);
    EXPECT_TRUE(sim.showsImage("images/botonMenuControl2.png"));
    sim.release(centre);
}

// ---- gru_docente

TEST_F(GroupsTest, ProgramRowShowsNameCodesTeacherAndArrow) {
    // The second row lacks period and teacher. Its label "Periodo: " stays with nothing after it,
    // and the teacher line stays as an empty text, so both rows have three texts.
    openWith("gru_docente", kPrograms, table(Json::array({program(), with(program(), {{"cod_periodo", nullptr},
                                                                                       {"nom_largo", nullptr}})})));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Ingeniería de Sistemas", "Programa: ISIS / Periodo: 2024-2",
                                                     "Marta Rojas Díaz"}));
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"Ingeniería de Sistemas", "Programa: ISIS / Periodo: ", ""}));
    EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
    EXPECT_TRUE(rowTextNodes(0)[0]->font().bold);
}

TEST_F(GroupsTest, LongProgramNameWrapsWithinTheRowAndPushesTheLinesDown) {
    // Long enough to need more than one line at the list's width, which the first check below
    // confirms before the geometry is compared.
    const std::string name = "Especialización en Gerencia de Proyectos de Tecnologías de la Información y las "
                             "Comunicaciones para Entidades Públicas";
    openWith("gru_docente", kPrograms, table(Json::array({with(program(), {{"nom_unidad", name}})})));
    const auto texts = rowTextNodes(0);
    ASSERT_EQ(texts.size(), 3u);
    const double width = list()->width();
    EXPECT_GT(texts[0]->lines().size(), 1u);
    EXPECT_LE(texts[0]->wrapWidth(), width);
    // Compares right edges, left position plus size, so a text that is narrow enough but starts
    // too far to the right still fails.
    EXPECT_LE(texts[0]->contentFrame().x + texts[0]->size().width, list()->contentFrame().x + width);
    // Nothing overlaps: each line starts below the one above it.
    EXPECT_LE(texts[0]->contentFrame().y + texts[0]->size().height, texts[1]->contentFrame().y);
    // Half a unit of overlap is tolerated between the second and third lines.
    EXPECT_LE(texts[1]->contentFrame().y + texts[1]->size().height, texts[2]->contentFrame().y + 0.5);
    // The row's height is added to the top of the list to get the bottom edge of the first row, so
    // the last line must end inside it.
    EXPECT_LE(texts[2]->contentFrame().y + texts[2]->size().height, list()->rowFrame(0).height + list()->contentFrame().y);
}

TEST_F(GroupsTest, TouchOnAProgramStoresItsCodeLogsItAndOpensItsGroups) {
    // A code is stored as text whatever its type: 35 becomes "35", and a missing code becomes an
    // empty text instead of blocking the touch.
    const struct { const char* name; Json code; const char* stored; } cases[] = {
        {"text code", "ISIS", "ISIS"}, {"numeric code", 35, "35"}, {"missing code", nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no case expects, so the later comparison proves that the touch wrote the code,
        // even when what it wrote is empty.
        store.setCodUnidad("ANTES");
        openWith("gru_docente", kPrograms, table(Json::array({with(program(), {{"cod_unidad", c.code}})})));
        ASSERT_TRUE(sim.tap("Ingeniería de Sistemas"));
        EXPECT_EQ(came(), Came::FromRight);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "gru_docente2");
        EXPECT_EQ(store.getCodUnidad(), c.stored);
        EXPECT_TRUE(sim.log.hasLine(std::string("cod_unidad: ") + c.stored));
        // Links the two screens: the code just stored must turn up in the query of the groups
        // read, next to the period and the teacher's id.
        EXPECT_EQ(sim.http.last().url,
                  url(kGroups, std::string("&cod_unidad=") + c.stored + "&cod_periodo=2024-2&id_tercero=412"));
        sim.http.dropPending();
    }
}

TEST_F(GroupsTest, ComingBackToProgramsFetchesAgainAndKeepsTheStoredCode) {
    openWith("gru_docente", kPrograms, table(Json::array({program()})));
    ASSERT_TRUE(sim.tap("Ingeniería de Sistemas"));
    sim.finishTransition();
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "gru_docente");
    // One read from the first opening and one from the return: the list is asked for again, not
    // kept from before.
    EXPECT_EQ(sentTo(kPrograms).size(), 2u);
    EXPECT_EQ(store.getCodUnidad(), "ISIS");
}

// ---- gru_docente2

TEST_F(GroupsTest, GroupRowLines) {
    // Covers how values turn into text. 1.5 keeps its fraction, the text "25" prints like a
    // number, and the number 2 prints without the zero that "02" carries. An array or object in a
    // text field prints as nothing, while a label such as "Tipo de nota: " remains.
    const struct { const char* name; Json changes; std::vector<std::string> lines; } cases[] = {
        {"complete", Json::object(),
         {"Cálculo Diferencial", "Grupo: 02 / MAT101", "Num. horas: 4 - %Fallas: 20", "Tipo de nota: Numérica"}},
        {"absence percentage missing", {{"por_fal_pierde", nullptr}},
         {"Cálculo Diferencial", "Grupo: 02 / MAT101", "Num. horas: 4 - %Fallas: ", "Tipo de nota: Numérica"}},
        {"fractions and texts", {{"num_horas", 1.5}, {"por_fal_pierde", "25"}, {"num_grupo", 2}},
         {"Cálculo Diferencial", "Grupo: 2 / MAT101", "Num. horas: 1.5 - %Fallas: 25", "Tipo de nota: Numérica"}},
        {"wrong types show nothing", {{"nom_materia", Json::array({1})}, {"nom_tip_nota", {{"a", 1}}}},
         {"", "Grupo: 02 / MAT101", "Num. horas: 4 - %Fallas: 20", "Tipo de nota: "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("gru_docente2", kGroups, table(Json::array({with(group(), c.changes)})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), c.lines);
        EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
        const auto texts = rowTextNodes(0);
        EXPECT_TRUE(texts[0]->font().bold);
        EXPECT_FALSE(texts[1]->font().bold);
    }
}

TEST_F(GroupsTest, TouchOnAGroupOpensItsStudentsWithTheGroup) {
    // The id keeps its type on the way to the next screen: 3107 stays a number and "G-7" a text. A
    // missing id is passed on as an empty text, so the query still carries "&id_grupo=" with no
    // value.
    const struct { const char* name; Json id; Json params; const char* rest; } cases[] = {
        {"numeric group", 3107, {{"id_grupo", 3107}}, "&id_grupo=3107"},
        {"text group", "G-7", {{"id_grupo", "G-7"}}, "&id_grupo=G-7"},
        {"missing group", nullptr, {{"id_grupo", ""}}, "&id_grupo="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("gru_docente2", kGroups, table(Json::array({with(group(), {{"id_grupo", c.id}})})));
        ASSERT_TRUE(sim.tap("Cálculo Diferencial"));
        EXPECT_EQ(came(), Came::FromRight);
        sim.finishTransition();
        ASSERT_EQ(sim.current(), "gru_docente3");
        EXPECT_EQ(currentParams(), c.params);
        EXPECT_EQ(sim.http.last().url, url(kStudents, c.rest));
        sim.http.dropPending();
    }
}

// ---- gru_docente3

TEST_F(GroupsTest, StudentRowLinesWithoutArrowAndNoTouch) {
    // A grade is printed as it comes, number or letter. A whole number loses its fraction, so 4.0
    // reads "4", and a missing grade leaves the label alone.
    const struct { const char* name; Json changes; std::vector<std::string> lines; } cases[] = {
        {"graded", Json::object(), {"Ana Pérez Gómez", "Núm. identificación: 1032456789", "Definitiva: 4.5"}},
        {"no grade yet", {{"not_definitiva", nullptr}},
         {"Ana Pérez Gómez", "Núm. identificación: 1032456789", "Definitiva: "}},
        {"letter grade", {{"not_definitiva", "A"}}, {"Ana Pérez Gómez", "Núm. identificación: 1032456789", "Definitiva: A"}},
        {"integral grade", {{"not_definitiva", 4.0}}, {"Ana Pérez Gómez", "Núm. identificación: 1032456789", "Definitiva: 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("gru_docente3", kStudents, table(Json::array({with(student(), c.changes)})), {{"id_grupo", 3107}});
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), c.lines);
        EXPECT_TRUE(rowTextNodes(0)[0]->font().bold);
        EXPECT_FALSE(rowTextNodes(0)[1]->font().bold);
        EXPECT_TRUE(rowImages(0).empty());
        // The tap has to land on the row's text, otherwise staying on the screen would prove
        // nothing. Finishing a transition afterwards gives an unwanted change of screen time to
        // show.
        ASSERT_TRUE(sim.tap("Ana Pérez Gómez"));
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "gru_docente3");
    }
}

TEST_F(GroupsTest, EmptyStudentListIsShownAndLogged) {
    openWith("gru_docente3", kStudents, table(Json::array()), {{"id_grupo", 3107}});
    EXPECT_TRUE(sim.showsText(kEmpty));
    EXPECT_TRUE(sim.log.hasLine(kEmpty));
}

// ---- replies every screen shares

TEST_F(GroupsTest, EmptyFailedAndRefusedReplies) {
    // The first three replies have status 0 and count as an empty list with no alert. Rows need
    // both a response and a positive total: a total of 3 without a response gives none, nor does a
    // total of -1 with one row. A refusal and an unreadable body name the title of the alert
    // expected instead.
    const RowlessReply cases[] = {
        {"no rows", R"({"status":0,"totalRows":0,"response":[]})", true, nullptr},
        {"no response", R"({"status":0,"totalRows":3})", true, nullptr},
        {"negative total", R"({"status":0,"totalRows":-1,"response":[{"nom_unidad":"x"}]})", true, nullptr},
        {"refused", R"({"status":-7,"errors":{"form":"Periodo cerrado<br>Consulte"}})", false, "Aviso"},
        {"not JSON", "<html>502</html>", false, "Mensaje"},
    };
    for (const char* screen : {"gru_docente", "gru_docente2", "gru_docente3"}) {
        for (const auto& c : cases) expectRowless(screen, {{"id_grupo", 1}}, c);
    }
    // The <br> in the server's message must reach the alert as a line break.
    EXPECT_EQ(sim.alerts.shown()[0].text, "Periodo cerrado\nConsulte");
}

TEST_F(GroupsTest, NetworkFailureShowsTheConnectivityAlertAndNoRows) {
    open("gru_docente");
    sim.http.fail(kPrograms);
    sim.settle();
    ASSERT_FALSE(sim.alerts.shown().empty());
    EXPECT_EQ(sim.alerts.shown().back().title, "Alerta!");
    // A failed connection must not look like a successful read that found nothing.
    EXPECT_FALSE(sim.showsText(kEmpty));
}

TEST_F(GroupsTest, RowsStopAtTotalRows) {
    openWith("gru_docente2", kGroups,
             {{"status", 0}, {"totalRows", 1}, {"response", Json::array({group(), with(group(), {{"nom_materia", "Física"}})})}});
    EXPECT_EQ(rowCount(), 1u);
}

}  // namespace
}  // namespace teaching_test
