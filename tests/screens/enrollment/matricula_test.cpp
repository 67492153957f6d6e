// Enrollment: the programs, the course list in its two modes with the offer
// message and the closing, and the limits summary.

#include <string>
#include <vector>

#include "screens/enrollment/enrollment_fixture.h"

namespace enrollment_test {
namespace {

// The paths identify requests for answer() and sentTo() and are extended with a query where a full
// URL is compared. kOffer is used for its path alone, as the query of the offer is checked in the
// tests of matricula3.
constexpr const char* kPrograms = "/matf32/srcalumprograma/fetch";
constexpr const char* kCourses = "/matf32/srctemmatricula/fetch";
constexpr const char* kClose = "/matf32/srctemmatricula/estado";
constexpr const char* kOffer = "/matf32/srcofematricula/fetch";
constexpr const char* kCloseQuestion = "¿Está seguro que desea cerrar su matrícula académica?";
// The same colour as the "#2A5DB4" that the fixture stores; a course already taken up is drawn in
// it, and other courses in black.
const platform::Color kAppColour = platform::Color::rgb(42, 93, 180);
const platform::Color kBlack = platform::Color::rgb(0, 0, 0);

// The ids 902 and 66 differ on purpose from the 901 and 65 that requests carry before a program is
// chosen. A test can therefore see that tapping a row has replaced the stored ones.
Json program() {
    return {{"nom_unidad", "Ingeniería de Sistemas"}, {"cod_periodo", "2025-1"},    {"cod_unidad", "ISIS"},
            {"cod_pensum", 2019},                     {"est_pro_realizado", "Abierta"}, {"nom_actividad", "Inscripción"},
            {"ind_pro_realizado", false},             {"id_alum_programa", 902},    {"id_tercero", 66}};
}

// The baseline course can be opened: id_grupo is not the text "-1" and ind_pro_no_realizado is
// true. Both marks are off, so its name is black and has no asterisk.
Json course() {
    return {{"id_grupo", 0},
            {"nom_materia", "Bases de Datos"},
            {"ind_obligatoria", false},
            {"ind_mat_temporal", false},
            {"nom_tip_materia", "Obligatoria del ciclo profesional"},
            {"cod_materia", "ISIS-2304"},
            {"num_nivel", 5},
            {"uni_teorica", 3},
            {"cod_pensum", 2019},
            {"cod_periodo", "2025-1"},
            {"cod_unidad", "ISIS"},
            {"id_alum_programa", 902},
            {"id_tem_matricula", 7001},
            {"ind_pro_no_realizado", true}};
}

// The four lines that course() must give. Tests of the marks copy the list and replace the first
// entry, which states that the flags leave the other three lines alone.
const std::vector<std::string> kCourseLines = {"Bases de Datos", "Obligatoria del ciclo profesional",
                                               "Cod. materia: ISIS-2304 / Nivel: 5 / Num unidades: 3",
                                               "Pensum: 2019 / Cod. periodo: 2025-1"};

// These values stand beside the rows at the top level of the course reply, not inside a row. The
// course list hands them on as parameters to the summary, so the same object serves as reply and
// as expectation.
Json figures() {
    return {{"num_niv_cursa", 5},         {"num_nivel_atras", 3},           {"num_nivel_adelante", 7},
            {"nom_tip_unidades", "Créditos"}, {"tot_uni_matriculadas", 9},      {"min_uni_matricular", 10},
            {"max_uni_matricular", 20},   {"tot_uni_adicionadas", 0},       {"max_uni_adicionar", 4},
            {"nom_sede", "Sede Norte"}};
}

// The two modes of the course list. The flag is a text in both, which is the form the screens pass
// to one another.
const Json kOpenParams = {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}};
const Json kClosedParams = {{"ind_pro_realizado", "1"}, {"cod_periodo", "2025-1"}};

using Alerts = std::vector<sim::ShownAlert>;
// The course list raises this as soon as it is built in closed mode, before its reply arrives.
// Tests that count alerts in that mode have to allow for it.
const sim::ShownAlert kClosedAlert{"Cierre de matrícula", "Su matrícula se encuentra cerrada.", {"OK"}};

// The helpers build on one another: openCourses() brings up an answered course list, and
// closeOpenList() goes on from there to a closing request that still waits for its reply. The
// requests, alerts and stored ids live as long as the test, so loops over cases drop what is
// pending and compare against counts taken beforehand.
class MatriculaTest : public EnrollmentTest {
protected:
    // The colour is stored before a test opens its first screen, so the rows are built with it.
    MatriculaTest() { store.setColorApp(std::string("#2A5DB4")); }

    // The list reply: the courses and, at its top level, the figures (and any extra keys).
    [[nodiscard]] static Json courseReply(Json rows, const Json& top = figures()) {
        // The keys of `top` are merged last and would replace keys of the same name in the table
        // reply. Passing another object for `top` drops the default figures altogether.
        auto reply = table(std::move(rows));
        reply.update(top);
        return reply;
    }
    // The reply is given at once. Tests about the waiting state or about a reply that is no table
    // use open() directly.
    void openCourses(const Json& params, const Json& reply) {
        open("matricula2", params);
        answer(kCourses, reply);
    }
    // Returns the alerts added since a count was taken. The start is clamped to the size of the
    // list, so a count that is too large gives an empty result.
    [[nodiscard]] Alerts alertsSince(std::size_t from) const {
        const auto& all = sim.alerts.shown();
        return {all.begin() + long(std::min(from, all.size())), all.end()};
    }
    // A row without texts gives a default colour, because front() on an empty vector would be
    // undefined.
    [[nodiscard]] platform::Color firstLineColour(std::size_t index) {
        const auto texts = inRow<platform::Text>(index);
        return texts.empty() ? platform::Color{} : texts.front()->color();
    }
    // The button exists in open mode only, so on a closed list this assertion fails.
    void tapClose() { ASSERT_TRUE(sim.tapImage("images/cer_matricula.png")); }
    // An open list of one course, its close button confirmed with "Si".
    void closeOpenList() {
        // The list is answered before the button is tapped, so a test can check afterwards that
        // its one row is still there.
        openCourses(kOpenParams, courseReply(Json::array({course()})));
        tapClose();
        ASSERT_TRUE(sim.alerts.press("Si"));
    }
};

// ---- matricula

TEST_F(MatriculaTest, ProgramsAreAskedForThePerson) {
    // Nothing is answered in this test: the request is inspected while it waits, which is also why
    // the busy indicator must still be up.
    open("matricula");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(kPrograms));
    EXPECT_EQ(decodedBody(sent), (Json{{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"},
                                       {"data", {{"estado", true}, {"id_tercero", "65"}}}}));
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.log.hasLine("FILE: matricula"));
    EXPECT_TRUE(sim.showsImage("images/titulo_matricula.png"));
    EXPECT_TRUE(sim.showsImage("images/backmatricula.jpg"));
}

TEST_F(MatriculaTest, AProgramRowShowsPeriodCodesAndProcess) {
    // The second program lacks its activity and its pensum. The labels and separators must stay,
    // with nothing in the place of the values.
    openWith("matricula", kPrograms,
             table(Json::array({program(), with(program(), {{"nom_actividad", nullptr}, {"cod_pensum", nullptr}})})));
    EXPECT_FALSE(sim.alerts.busy());
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Ingeniería de Sistemas",
                                                     "Periodo: 2025-1 / Programa: ISIS / Pensum: 2019",
                                                     "Estado: Abierta / Inscripción"}));
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"Ingeniería de Sistemas",
                                                     "Periodo: 2025-1 / Programa: ISIS / Pensum: ",
                                                     "Estado: Abierta / "}));
    EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
    EXPECT_EQ(firstLineColour(0), kAppColour);
}

TEST_F(MatriculaTest, OnlyABooleanTrueOpensTheCourseListClosed) {
    // This screen is strict about the type: the text "1" and the number 1 both open the list as
    // "0". Whatever the row held, the flag is passed on as one of the two texts.
    const struct { const char* name; Json flag; const char* sent; } cases[] = {
        {"boolean true", true, "1"}, {"boolean false", false, "0"}, {"text 1", "1", "0"},
        {"number 1", 1, "0"},        {"missing", nullptr, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("matricula", kPrograms, table(Json::array({with(program(), {{"ind_pro_realizado", c.flag}})})));
        ASSERT_TRUE(sim.tap("Ingeniería de Sistemas"));
        // The parameters for the next screen hold no program id, yet its request carries 902. The
        // tap must therefore have stored the id before the course list was built.
        EXPECT_EQ(store.getIdAlumPrograma(), "902");
        EXPECT_EQ(store.getIdTercero(), "66");
        expectOpens("matricula2", Came::FromRight, {{"ind_pro_realizado", c.sent}, {"cod_periodo", "2025-1"}});
        EXPECT_EQ(sim.http.last().url, url(std::string(kCourses) + "&cod_periodo=2025-1&id_alum_programa=902" +
                                           "&ind_pro_realizado=" + c.sent));
        sim.http.dropPending();
        sim.alerts.dropPending();
        // The tap has stored 66 as the person. The store outlives the case, so the value is put
        // back for the next one.
        store.setIdTercero("65");
    }
}

TEST_F(MatriculaTest, NoProgramsShowAndLogTheEmptyText) {
    // Rows and totalRows must both be there for a list to show: a count of 3 without a response is
    // empty, and so is a response with one row and a count of 0.
    const struct { const char* name; Json reply; } cases[] = {
        {"no rows", table(Json::array())},
        {"no response", {{"status", 0}, {"totalRows", 3}}},
        {"rows but totalRows 0", {{"status", 0}, {"totalRows", 0}, {"response", Json::array({program()})}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the empty text logged by the first case would satisfy the log check of the
        // later ones.
        sim.log.clear();
        openWith("matricula", kPrograms, c.reply);
        EXPECT_EQ(rowCount(), 0u);
        EXPECT_TRUE(sim.showsText(kEmpty));
        EXPECT_TRUE(sim.log.hasLine(kEmpty));
    }
}

TEST_F(MatriculaTest, AFailedProgramReplyAlertsAndShowsNoEmptyText) {
    // A refusal is not an empty list: the alert tells what happened, and the text for no rows must
    // stay away. The back button still leads to the menu afterwards.
    openWith("matricula", kPrograms, refusal("Servicio no disponible"));
    EXPECT_EQ(sim.alerts.shown().back(),
              (sim::ShownAlert{"Aviso", "Servicio no disponible", {"Continuar", "Salir"}}));
    EXPECT_FALSE(sim.showsText(kEmpty));
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    EXPECT_EQ(came(), Came::FromLeft);
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ScreenMenu");
}

// ---- matricula2: request and modes

TEST_F(MatriculaTest, TheCourseListIsAskedForWithTheFlagItDerives) {
    // The course list accepts the text "1" and the boolean true as closed, while the program list
    // accepts just the boolean. The number 1 and the text "true" count as open in both the query
    // and the look of the screen.
    const struct { const char* name; Json flag; bool closed; } cases[] = {
        {"text 0", "0", false},  {"text 1", "1", true},      {"boolean true", true, true},
        {"missing", nullptr, false}, {"number 1", 1, false}, {"text true", "true", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken before the screen opens because the closed alert appears while it is
        // built, with the fetch still unanswered.
        const auto before = sim.alerts.shown().size();
        Json params = {{"cod_periodo", "2025-1"}};
        // The missing case leaves the key out instead of passing a null, so the screen really gets
        // a table without it.
        if (!c.flag.is_null()) params["ind_pro_realizado"] = c.flag;
        open("matricula2", params);
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, url(std::string(kCourses) + "&cod_periodo=2025-1&id_alum_programa=901&ind_pro_realizado=" +
                                (c.closed ? "1" : "0")));
        EXPECT_EQ(decodedBody(sent), (Json{{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"},
                                           {"sortBy", {"-ind_obligatoria", "num_nivel"}}}));
        EXPECT_TRUE(sim.alerts.busy());
        EXPECT_TRUE(sim.showsImage("images/titulo_matricula.png"));
        EXPECT_TRUE(sim.showsImage("images/info.png"));
        EXPECT_FALSE(sim.showsImage("images/backmatricula.jpg"));
        // The close button is what an open list has over a closed one; the information icon is
        // there in both modes.
        EXPECT_EQ(sim.showsImage("images/cer_matricula.png"), !c.closed);
        EXPECT_EQ(alertsSince(before), (c.closed ? Alerts{kClosedAlert} : Alerts{}));
        sim.http.dropPending();
        sim.alerts.dropPending();
    }
}

TEST_F(MatriculaTest, ACourseRowShowsItsLinesMarksAndArrow) {
    // The arrow follows ind_pro_no_realizado and the mode: the boolean false or a closed
    // enrollment removes it, and a missing flag keeps it. A course with the group "-1" also shows
    // the arrow, although touching it does nothing. The asterisk and the colour need the boolean
    // true, so the text "true" and the number 1 leave the line unmarked.
    const struct {
        const char* name;
        Json changes;
        Json params;
        const char* first;
        platform::Color colour;
        bool arrow;
    } cases[] = {
        {"offered", Json::object(), kOpenParams, "Bases de Datos", kBlack, true},
        {"mandatory", {{"ind_obligatoria", true}}, kOpenParams, "Bases de Datos*", kBlack, true},
        {"taken up", {{"ind_mat_temporal", true}}, kOpenParams, "Bases de Datos", kAppColour, true},
        {"flags as texts are no flags", {{"ind_obligatoria", "true"}, {"ind_mat_temporal", 1}}, kOpenParams,
         "Bases de Datos", kBlack, true},
        {"cannot be opened", {{"ind_pro_no_realizado", false}}, kOpenParams, "Bases de Datos", kBlack, false},
        {"opening flag missing", {{"ind_pro_no_realizado", nullptr}}, kOpenParams, "Bases de Datos", kBlack, true},
        {"no group offered", {{"id_grupo", "-1"}}, kOpenParams, "Bases de Datos", kBlack, true},
        {"closed enrollment", {{"ind_mat_temporal", true}}, kClosedParams, "Bases de Datos", kAppColour, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCourses(c.params, courseReply(Json::array({with(course(), c.changes)})));
        ASSERT_EQ(rowCount(), 1u);
        // Works on a copy, so the shared expectation stays as it is for the next case.
        auto lines = kCourseLines;
        lines[0] = c.first;
        EXPECT_EQ(rowTexts(0), lines);
        EXPECT_EQ(firstLineColour(0), c.colour);
        // The image list is compared as a whole, so a row without an arrow must have no image at
        // all.
        EXPECT_EQ(rowImages(0), (c.arrow ? std::vector<std::string>{"images/rowArrow.png"} : std::vector<std::string>{}));
        sim.alerts.dropPending();
    }
}

TEST_F(MatriculaTest, MissingCourseFieldsShowAsEmptyTexts) {
    // The second entry is not an object but a bare text. It still takes up a row and must look
    // like one whose fields are all missing.
    openCourses(kOpenParams, courseReply(Json::array({Json::object(), "not a row"})));
    ASSERT_EQ(rowCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rowTexts(i), (std::vector<std::string>{"", "", "Cod. materia:  / Nivel:  / Num unidades: ",
                                                         "Pensum:  / Cod. periodo: "}));
    }
}

TEST_F(MatriculaTest, TheOfferMessageIsToldOnEveryOpenBuild) {
    // The message needs an open list but no rows. In closed mode it is withheld even though the
    // reply contains it.
    const struct { const char* name; Json params; Json rows; Json message; bool told; } cases[] = {
        {"open with rows", kOpenParams, Json::array({course()}), "Oferta de consulta hasta el lunes", true},
        {"open without rows", kOpenParams, Json::array(), "Oferta de consulta hasta el lunes", true},
        {"closed", kClosedParams, Json::array({course()}), "Oferta de consulta hasta el lunes", false},
        {"no message", kOpenParams, Json::array({course()}), nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = figures();
        if (!c.message.is_null()) top["msg_oferta"] = c.message;
        // The second visit proves that the message is told again on a rebuild and not just the
        // first time.
        for (int visit = 0; visit < 2; ++visit) {
            const auto before = sim.alerts.shown().size();
            sim.log.clear();
            openCourses(c.params, courseReply(c.rows, top));
            // `expected` holds the alerts that were really shown. In closed mode the first of them
            // is the closing notice; it is checked and removed, so what remains can be compared
            // with the offer message alone.
            auto expected = alertsSince(before);
            if (c.params == kClosedParams) {
                ASSERT_FALSE(expected.empty());
                EXPECT_EQ(expected.front(), kClosedAlert);
                expected.erase(expected.begin());
            }
            EXPECT_EQ(expected, (c.told ? Alerts{{"Oferta", c.message.get<std::string>(), {"OK"}}} : Alerts{}));
            if (c.told) {
                EXPECT_TRUE(sim.log.hasLine(c.message.get<std::string>()));
            }
            EXPECT_EQ(sim.showsText(kEmpty), c.rows.empty());
            sim.alerts.dropPending();
        }
    }
}

TEST_F(MatriculaTest, AFailedCourseReplyKeepsTheListEmpty) {
    // In this alert "<br>" becomes a line break, unlike in the refusal of a closing, where the
    // text is shown as sent. A reply that is not JSON gives a fixed text followed by the project
    // address.
    const struct { const char* name; std::string body; sim::ShownAlert alert; } cases[] = {
        {"refused", refusal("No hay un proceso<br>de matrícula").dump(),
         {"Aviso", "No hay un proceso\nde matrícula", {"Continuar", "Salir"}}},
        {"not JSON", "<html>502</html>",
         {"Mensaje", std::string(core::util::kTextBadFormat) + kProjectUrl, {"Continuar"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("matricula2", kOpenParams);
        answerText(kCourses, c.body);
        EXPECT_EQ(sim.alerts.shown().back(), c.alert);
        EXPECT_EQ(rowCount(), 0u);
        EXPECT_FALSE(sim.showsText(kEmpty));
        EXPECT_FALSE(sim.alerts.busy());
        sim.alerts.dropPending();
    }
}

// ---- matricula2: a course opens its offer

TEST_F(MatriculaTest, ACourseOpensItsOfferWithTheCourseAndTheKeptMessage) {
    // The period and the flag come with the list, and the remaining keys are taken from the
    // course, so id_alum_programa is the course's 902 although the list was requested with 901.
    // Keys that the course lacks are left out rather than sent empty, and msg_oferta is added just
    // when the reply had one.
    const struct { const char* name; Json changes; Json message; Json params; } cases[] = {
        {"plain", Json::object(), nullptr,
         {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"cod_unidad", "ISIS"}, {"cod_pensum", 2019},
          {"cod_materia", "ISIS-2304"}, {"id_alum_programa", 902}, {"id_tem_matricula", 7001}}},
        {"read-only offer", Json::object(), "Solo consulta",
         {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"cod_unidad", "ISIS"}, {"cod_pensum", 2019},
          {"cod_materia", "ISIS-2304"}, {"id_alum_programa", 902}, {"id_tem_matricula", 7001},
          {"msg_oferta", "Solo consulta"}}},
        // Only the text "-1" stands for no group; the number is a group like any other.
        {"group -1 as a number", {{"id_grupo", -1}}, nullptr,
         {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"cod_unidad", "ISIS"}, {"cod_pensum", 2019},
          {"cod_materia", "ISIS-2304"}, {"id_alum_programa", 902}, {"id_tem_matricula", 7001}}},
        {"missing keys stay missing", {{"id_tem_matricula", nullptr}, {"cod_pensum", nullptr}}, nullptr,
         {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"cod_unidad", "ISIS"},
          {"cod_materia", "ISIS-2304"}, {"id_alum_programa", 902}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto top = figures();
        if (!c.message.is_null()) top["msg_oferta"] = c.message;
        openCourses(kOpenParams, courseReply(Json::array({with(course(), c.changes)}), top));
        // The offer message may have raised an alert when the list was built. It is dropped, and
        // the count taken after it, so the next check covers the tap alone.
        sim.alerts.dropPending();
        const auto before = sim.alerts.shown().size();
        // The tap lands on the second line, which shows that the row reacts beyond the course
        // name.
        ASSERT_TRUE(sim.tap("Obligatoria del ciclo profesional"));
        EXPECT_TRUE(alertsSince(before).empty());
        expectOpens("matricula3", Came::FromRight, c.params);
        // pathOf() leaves the query out of the comparison; here it matters just that the offer is
        // what gets requested.
        EXPECT_EQ(sim::pathOf(sim.http.last().url), std::string("/zozedidiv/services") + kOffer);
        sim.http.dropPending();
    }
}

TEST_F(MatriculaTest, ACourseMessageIsToldWithoutHoldingTheOffer) {
    // An empty msg_cju is treated like a missing one: no alert appears, and the offer opens in all
    // three cases.
    const struct { const char* name; Json message; bool told; } cases[] = {
        {"message", "Requiere aprobar Programación II", true},
        {"empty message", "", false},
        {"no message", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCourses(kOpenParams, courseReply(Json::array({with(course(), {{"msg_cju", c.message}})})));
        const auto before = sim.alerts.shown().size();
        ASSERT_TRUE(sim.tap("Bases de Datos"));
        EXPECT_EQ(alertsSince(before), (c.told ? Alerts{{"INFO", c.message.get<std::string>(), {"OK"}}} : Alerts{}));
        // OK has not been pressed at this point, so reaching matricula3 proves that the message
        // does not hold up the move.
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "matricula3");
        sim.http.dropPending();
        sim.alerts.dropPending();
    }
}

TEST_F(MatriculaTest, CoursesThatCannotBeOpenedIgnoreTouches) {
    // Each case carries a msg_cju, so the test also shows that a course that cannot be opened
    // stays silent instead of telling its message.
    const struct { const char* name; Json params; Json changes; } cases[] = {
        {"no group offered", kOpenParams, {{"id_grupo", "-1"}, {"msg_cju", "Sin grupos"}}},
        {"cannot be opened", kOpenParams, {{"ind_pro_no_realizado", false}, {"msg_cju", "Cerrada"}}},
        {"closed enrollment", kClosedParams, {{"msg_cju", "Cerrada"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCourses(c.params, courseReply(Json::array({with(course(), c.changes)})));
        const auto sent = sim.http.requests().size();
        // Taken after the list is up, because the closed case has already raised its notice by
        // then.
        const auto before = sim.alerts.shown().size();
        ASSERT_TRUE(sim.tap("Bases de Datos"));
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "matricula2");
        EXPECT_EQ(sim.http.requests().size(), sent);
        EXPECT_TRUE(alertsSince(before).empty());
        sim.alerts.dropPending();
    }
}

// ---- matricula2: the limits summary

TEST_F(MatriculaTest, TheInformationIconOpensTheFiguresAsKept) {
    // The reply gets two extra keys. msg_oferta must reach the summary, while otro_campo must not,
    // so the figures are picked by name and the reply is not passed on whole.
    auto top = figures();
    top["msg_oferta"] = "Solo consulta";
    top["otro_campo"] = "no se pasa";
    openCourses(kOpenParams, courseReply(Json::array({course()}), top));
    sim.alerts.dropPending();
    ASSERT_TRUE(sim.tapImage("images/info.png"));
    EXPECT_TRUE(sim.log.hasLine("num_niv_cursa_p: 5"));
    auto expected = figures();
    expected.update(Json{{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"msg_oferta", "Solo consulta"}});
    expectOpens("matricula_info", Came::FromRight, expected);
    // The list was answered before, so an empty queue here means that the summary asks for nothing
    // itself.
    EXPECT_EQ(sim.http.pendingCount(), 0u);
}

TEST_F(MatriculaTest, TheSummaryOpenedBeforeTheListArrivesHasNoFigures) {
    // The reply is held back, so the screen has no figures to pass on. The parameters must then be
    // just the ones it was opened with, and the summary shows its ten labels without values.
    open("matricula2", kClosedParams);
    ASSERT_TRUE(sim.tapImage("images/info.png"));
    EXPECT_TRUE(sim.log.hasLine("num_niv_cursa_p: "));
    expectOpens("matricula_info", Came::FromRight, kClosedParams);
    const std::vector<std::string> labels = {"NIVEL ACTUAL: ", "NIVEL MÍNIMO: ", "NIVEL MÁXIMO: ", "TIPO UNIDADES: ",
                                             "UNIDADES MATRICULADAS: ", "MÍNIMO UNIDADES A MATRICULAR: ",
                                             "MÁXIMO UNIDADES A MATRICULAR: ", "UNIDADES ADICIONADAS: ",
                                             "MÁXIMO UNIDADES A ADICIONAR: ", "SEDE DEL ESTUDIANTE: "};
    for (const auto& label : labels) EXPECT_TRUE(sim.showsText(label)) << label;
}

TEST_F(MatriculaTest, FiguresMissingFromTheReplyAreLeftOut) {
    // The reply has two of the ten figures. They are passed on and the other eight are left out,
    // not sent as nulls or empty texts; the log line shows the missing one as empty.
    openCourses(kOpenParams, courseReply(Json::array(), {{"num_nivel_atras", 2}, {"nom_sede", "Sede Centro"}}));
    ASSERT_TRUE(sim.tapImage("images/info.png"));
    EXPECT_TRUE(sim.log.hasLine("num_niv_cursa_p: "));
    expectOpens("matricula_info", Came::FromRight,
                {{"num_nivel_atras", 2}, {"nom_sede", "Sede Centro"}, {"ind_pro_realizado", "0"},
                 {"cod_periodo", "2025-1"}});
}

// ---- matricula_info

TEST_F(MatriculaTest, TheSummaryShowsTenLinesOnAlternatingBands) {
    // One figure is present but null. Its line must show the bare label "NIVEL MÁXIMO: " and keep
    // its place among the ten.
    auto params = figures();
    params.update(Json{{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"num_nivel_adelante", nullptr}});
    open("matricula_info", params);
    // The summary lives on its parameters alone, so no request at all may have been sent in this
    // test.
    EXPECT_TRUE(sim.http.requests().empty());
    EXPECT_FALSE(sim.alerts.busy());
    EXPECT_TRUE(sim.log.hasLine("FILE: matricula_info"));
    EXPECT_TRUE(sim.showsImage("images/titulo_matricula.png"));
    const std::vector<std::string> lines = {
        "NIVEL ACTUAL: 5", "NIVEL MÍNIMO: 3", "NIVEL MÁXIMO: ", "TIPO UNIDADES: Créditos",
        "UNIDADES MATRICULADAS: 9", "MÍNIMO UNIDADES A MATRICULAR: 10", "MÁXIMO UNIDADES A MATRICULAR: 20",
        "UNIDADES ADICIONADAS: 0", "MÁXIMO UNIDADES A ADICIONAR: 4", "SEDE DEL ESTUDIANTE: Sede Norte"};
    // The comparison is strict, so two lines at the same height would fail, and the first line
    // must lie below the very top.
    double previousY = 0;
    std::vector<platform::Color> fills;
    for (const auto& line : lines) {
        SCOPED_TRACE(line);
        const auto* text = sim.findText(line);
        ASSERT_NE(text, nullptr);
        const auto rect = sim.visibleRect(*text);
        ASSERT_TRUE(rect);
        EXPECT_GT(rect->y, previousY) << "one under the other";
        previousY = rect->y;
    }
    // The bands behind the lines: full width, two light greys taking turns.
    for (const auto& child : sim.screens().current()->root().children()) {
        // The cast in the next step relies on this check: anything that is not a Rect is skipped
        // before it is treated as one.
        if (child->kind() != platform::NodeKind::Rect) continue;
        const auto& rect = static_cast<const platform::Rect&>(*child);
        const auto fill = rect.fill();
        // Picks out the bands by colour: equal channels strictly between 200 and 255. A fill of
        // (240, 240, 240) would count, while pure white at 255 and coloured bars do not.
        if (fill.r > 200 && fill.r < 255 && fill.r == fill.g && fill.g == fill.b) fills.push_back(fill);
    }
    ASSERT_EQ(fills.size(), 10u);
    // Comparing with the band two places before, together with the check that the first two
    // differ, establishes the alternation without fixing the actual greys.
    for (std::size_t i = 2; i < fills.size(); ++i) EXPECT_EQ(fills[i], fills[i - 2]);
    EXPECT_NE(fills[0], fills[1]);
}

TEST_F(MatriculaTest, BackFromTheSummaryRebuildsTheCourseListInItsMode) {
    // The figures do not go back with the parameters: num_niv_cursa is dropped in the open case,
    // while the flag, the period and a read-only message return. The list then fetches its figures
    // anew.
    const struct { const char* name; Json params; Json back; const char* flag; } cases[] = {
        {"open", {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"num_niv_cursa", 5}}, kOpenParams, "0"},
        {"closed", {{"ind_pro_realizado", "1"}, {"cod_periodo", "2025-1"}}, kClosedParams, "1"},
        {"read-only", {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"msg_oferta", "Solo consulta"}},
         {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"msg_oferta", "Solo consulta"}}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("matricula_info", c.params);
        ASSERT_TRUE(sim.tapImage("images/volver.png"));
        expectOpens("matricula2", Came::FromRight, c.back);
        EXPECT_EQ(sim.http.last().url, url(std::string(kCourses) + "&cod_periodo=2025-1&id_alum_programa=901" +
                                           "&ind_pro_realizado=" + c.flag));
        sim.http.dropPending();
        sim.alerts.dropPending();
    }
}

// ---- matricula2: closing

TEST_F(MatriculaTest, ClosingAsksFirstAndSendsAnEmptyBody) {
    // The question is answered both ways on one screen. "No" must send nothing and must leave the
    // button usable, so the second round can reach "Si" and produce exactly one request.
    openCourses(kOpenParams, courseReply(Json::array({course()})));
    tapClose();
    EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Veskora", kCloseQuestion, {"Si", "No"}}));
    EXPECT_TRUE(sentTo(kClose).empty());
    ASSERT_TRUE(sim.alerts.press("No"));
    EXPECT_TRUE(sentTo(kClose).empty());
    EXPECT_FALSE(sim.app.exitRequested());

    tapClose();
    ASSERT_TRUE(sim.alerts.press("Si"));
    const auto sent = sentTo(kClose);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].url, url(std::string(kClose) + "&cod_periodo=2025-1&id_alum_programa=901&ind_cierre=1"));
    // The closing is described by its query, with ind_cierre=1. The body is empty, yet the JSON
    // content type is still expected.
    EXPECT_EQ(sent[0].body, "");
    EXPECT_EQ(sim::header(sent[0], "Content-Type"), "application/json;charset=UTF-8");
    EXPECT_TRUE(sim.alerts.busy());
}

TEST_F(MatriculaTest, AReadOnlyOfferAsksButSendsNoClosing) {
    auto top = figures();
    top["msg_oferta"] = "Solo consulta";
    openCourses(kOpenParams, courseReply(Json::array({course()}), top));
    // The offer message is confirmed first, so that the closing question is the next dialog to
    // answer.
    sim.alerts.press("OK");
    tapClose();
    EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Veskora", kCloseQuestion, {"Si", "No"}}));
    ASSERT_TRUE(sim.alerts.press("Si"));
    // The question gives no sign that the offer is read-only; the difference lies in "Si", which
    // sends nothing and starts no busy indicator.
    EXPECT_TRUE(sentTo(kClose).empty());
    EXPECT_FALSE(sim.alerts.busy());
}

TEST_F(MatriculaTest, ClosingWhileTheListIsStillComingIsSent) {
    // The list is left unanswered. Whether an offer is read-only is known from the reply, so until
    // it arrives the closing goes out as for a normal offer.
    open("matricula2", kOpenParams);
    tapClose();
    ASSERT_TRUE(sim.alerts.press("Si"));
    EXPECT_EQ(sentTo(kClose).size(), 1u);
}

TEST_F(MatriculaTest, TheReportedStatusPicksTheModeOfTheRebuiltList) {
    // The closing reply is read more widely than the opening parameter: here the number 1 also
    // means closed, along with the text "1" and the boolean true. The number 2, the text "true"
    // and a missing value give an open list. An empty error text does not count as a refusal.
    const struct { const char* name; Json reply; const char* flag; } cases[] = {
        {"text 1", {{"status", 0}, {"ind_pro_realizado", "1"}}, "1"},
        {"number 1", {{"status", 0}, {"ind_pro_realizado", 1}}, "1"},
        {"boolean true", {{"status", 0}, {"ind_pro_realizado", true}}, "1"},
        {"text 0", {{"status", 0}, {"ind_pro_realizado", "0"}}, "0"},
        {"boolean false", {{"status", 0}, {"ind_pro_realizado", false}}, "0"},
        {"text true", {{"status", 0}, {"ind_pro_realizado", "true"}}, "0"},
        {"number 2", {{"status", 0}, {"ind_pro_realizado", 2}}, "0"},
        {"neither status nor error", {{"status", 0}}, "0"},
        {"empty error text", {{"status", 0}, {"errors", {{"form", ""}}}, {"ind_pro_realizado", "1"}}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT inside a helper ends just the helper. This wrapper ends the test as well, so
        // the steps below do not run without a closing request to answer.
        ASSERT_NO_FATAL_FAILURE(closeOpenList());
        const auto before = sim.alerts.shown().size();
        answer(kClose, c.reply);
        // The screen opens again as a new matricula2 with the flag as a text, whatever type the
        // server used, and fetches its list once more.
        expectOpens("matricula2", Came::FromRight, {{"ind_pro_realizado", c.flag}, {"cod_periodo", "2025-1"}});
        EXPECT_EQ(sim.http.last().url, url(std::string(kCourses) + "&cod_periodo=2025-1&id_alum_programa=901" +
                                           "&ind_pro_realizado=" + c.flag));
        // The rebuilt list must follow its new mode in both signs: without the close button and
        // with the closing notice, or with the button and without the notice.
        const bool closed = std::string(c.flag) == "1";
        EXPECT_EQ(sim.showsImage("images/cer_matricula.png"), !closed);
        EXPECT_EQ(alertsSince(before), (closed ? Alerts{kClosedAlert} : Alerts{}));
        sim.http.dropPending();
        sim.alerts.dropPending();
    }
}

TEST_F(MatriculaTest, ARefusedClosingIsToldAndChangesNothing) {
    // The error text takes precedence: the last case reports status 0 and a closed enrollment, and
    // is still treated as refused. The "<br>" stays in the alert as it was sent.
    const struct { const char* name; Json reply; const char* text; } cases[] = {
        {"refusal status", {{"status", -1}, {"errors", {{"form", "Tiene 9 créditos<br>y el mínimo es 10."}}}},
         "Tiene 9 créditos<br>y el mínimo es 10."},
        {"status -7", {{"status", -7}, {"errors", {{"form", "Fuera de fechas"}}}}, "Fuera de fechas"},
        {"error with a status", {{"status", 0}, {"errors", {{"form", "Ya cerrada"}}}, {"ind_pro_realizado", "1"}},
         "Ya cerrada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(closeOpenList());
        // The closing request itself is already counted here, so an equal number after OK means
        // that the list was not fetched again.
        const auto sent = sim.http.requests().size();
        answer(kClose, c.reply);
        EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Matrícula", c.text, {"OK"}}));
        ASSERT_TRUE(sim.alerts.press("OK"));
        sim.finishTransition();
        EXPECT_FALSE(sim.screens().transitioning());
        EXPECT_FALSE(sim.app.exitRequested());
        EXPECT_EQ(sim.http.requests().size(), sent);
        // The list loaded before is still there with its row and its close button, so the student
        // can try again.
        EXPECT_EQ(rowCount(), 1u);
        EXPECT_TRUE(sim.showsImage("images/cer_matricula.png"));
    }
}

TEST_F(MatriculaTest, AnUnreadableClosingReplyKeepsTheScreen) {
    // Both failures end the waiting and leave the list where it is. They differ in the title of
    // the alert, which tells a failed connection from a reply that is not JSON.
    const struct { const char* name; bool network; const char* title; } cases[] = {
        {"not JSON", false, "Mensaje"},
        {"network failure", true, "Alerta!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(closeOpenList());
        const auto sent = sim.http.requests().size();
        if (c.network) sim.http.fail(std::string(kClose) + "?");
        else answerText(kClose, "Internal Server Error");
        sim.advance(100);
        EXPECT_EQ(sim.alerts.shown().back().title, c.title);
        EXPECT_FALSE(sim.screens().transitioning());
        EXPECT_EQ(sim.http.requests().size(), sent);
        EXPECT_FALSE(sim.alerts.busy());
        // The alert was looked at but not answered, so it is dropped before the next case opens
        // its own list.
        sim.alerts.dropPending();
    }
}

TEST_F(MatriculaTest, BackFromTheCourseListGoesToThePrograms) {
    // The list is not answered, so the way back must not depend on its reply. The programs come in
    // from the left, whereas a return to the course list comes from the right.
    open("matricula2", kOpenParams);
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    EXPECT_EQ(came(), Came::FromLeft);
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "matricula");
}

}  // namespace
}  // namespace enrollment_test
