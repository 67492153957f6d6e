// Academic traffic light: the curriculum with status icons, filtered from the
// legend.

#include <string>
#include <vector>

#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Runs the screen "semaforo2" in a simulator: the course list, the icon chosen for each course and
// the legend icons that ask the service again. Most tests open the screen with a prepared table,
// tap a legend icon and then answer the new request, checking the list both before and after that
// reply. Several requests can be open at once, and only the latest may fill the list, so some
// tests answer requests by their index instead of by address. The stored program number is shared
// state that one test changes and has to put back.
constexpr const char* kCourses = "/notf81/srcsemaforo/fetch";

// The base row meets none of the status rules (not approved, never repeated, not enrolled), so it
// shows images/sincursar.png. Each icon case therefore depends only on the fields it changes.
Json course(const char* name, const Json& changes = Json::object()) {
    return with({{"nom_materia", name}, {"num_nivel", 3}, {"num_nota", 4.5}, {"ind_aprobada", false},
                 {"num_repite", 0}, {"ind_matricula", false}},
                changes);
}

Json filterBody(int code) {
    return {{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}, {"data", {{"ind_color", code}}}};
}

class TrafficLightTest : public StudentTest {
protected:
    void answerLatest(const Json& reply) { answerLast(kCourses, reply); }
    // The first text of a row is the course name, so comparing this list checks the number of rows
    // and their order in one step.
    std::vector<std::string> firstLines() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < rowCount(); ++i) out.push_back(rowTexts(i).front());
        return out;
    }
};

TEST_F(TrafficLightTest, OpensWithAllCoursesOfTheStoredProgram) {
    open("semaforo2");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(std::string(kCourses) + "&id_alum_programa=901"));
    EXPECT_EQ(decodedBody(sent), fetchBody());
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsImage("images/titulo_semaforo.png"));
    EXPECT_TRUE(sim.showsImage("images/botonMenuControl.png"));
}

TEST_F(TrafficLightTest, LegendShowsTheFiveFiltersInOrder) {
    open("semaforo2");
    const struct { const char* icon; const char* label; } legend[] = {
        {"images/todos.png", "Todos"}, {"images/aprobo.png", "Aprobó"}, {"images/sincursar.png", "Sin Cursar"},
        {"images/noaprobo.png", "Perdió"}, {"images/cursadas.png", "Matriculadas"}};
    double lastX = -1;
    for (const auto& entry : legend) {
        SCOPED_TRACE(entry.label);
        const auto* icon = sim.findImage(entry.icon);
        const auto* label = sim.findText(entry.label);
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(label, nullptr);
        // Centres are compared, not left edges, because an icon and its label may differ in width;
        // one unit of difference is tolerated.
        EXPECT_NEAR(icon->contentFrame().x + icon->contentFrame().width / 2,
                    label->contentFrame().x + label->contentFrame().width / 2, 1);
        EXPECT_GT(label->contentFrame().y, icon->contentFrame().y);
        EXPECT_GT(label->contentFrame().x, lastX);
        lastX = label->contentFrame().x;
    }
}

TEST_F(TrafficLightTest, CourseRowShowsNameLevelGradeAndStatusIcon) {
    openWith("semaforo2", kCourses, table(Json::array({course("Programación I")})));
    ASSERT_EQ(rowCount(), 1u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Programación I", "Nivel: 3 - Nota Def: 4.5"}));
    EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/sincursar.png"});
    // The order of the && matters: kind() is tested before the cast, so only a Text node is read
    // as one. What the check rules out is a first text in bold.
    EXPECT_FALSE(row(0).children().front()->kind() == platform::NodeKind::Text &&
                 static_cast<const platform::Text&>(*row(0).children().front()).font().bold);
    ASSERT_TRUE(sim.tap("Programación I"));
    sim.advance(500);
    EXPECT_EQ(sim.current(), "semaforo2");
}

TEST_F(TrafficLightTest, StatusIconTakesTheFirstRuleThatHolds) {
    // The rules run in this order: approved, enrolled now, repeated at least once, otherwise not
    // taken. With num_repite 2 and ind_matricula true the second rule decides and gives
    // images/cursadas.png; with ind_matricula false or missing the third gives
    // images/noaprobo.png. Only JSON booleans and numbers count, so "true" and "2" fall through to
    // images/sincursar.png.
    const struct { const char* name; Json changes; const char* icon; } cases[] = {
        {"approved wins over enrolled", {{"ind_aprobada", true}, {"ind_matricula", true}}, "images/aprobo.png"},
        {"approved after repeating", {{"ind_aprobada", true}, {"num_repite", 2}}, "images/aprobo.png"},
        {"repeated and enrolled now is enrolled", {{"num_repite", 2}, {"ind_matricula", true}},
         "images/cursadas.png"},
        {"repeated and not enrolled is failed", {{"num_repite", 2}, {"ind_matricula", false}}, "images/noaprobo.png"},
        {"repeated, enrolment missing, is failed", {{"num_repite", 1}, {"ind_matricula", nullptr}},
         "images/noaprobo.png"},
        {"enrolled", {{"ind_matricula", true}}, "images/cursadas.png"},
        {"never repeated", {{"num_repite", 0}}, "images/sincursar.png"},
        {"repeat count missing", {{"num_repite", nullptr}}, "images/sincursar.png"},
        {"repeat count as text is no count", {{"num_repite", "2"}}, "images/sincursar.png"},
        {"flags as texts are no flags", {{"ind_aprobada", "true"}, {"ind_matricula", "true"}},
         "images/sincursar.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("semaforo2", kCourses, table(Json::array({course("Física I", c.changes)})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowImages(0), std::vector<std::string>{c.icon});
    }
}

TEST_F(TrafficLightTest, EachLegendIconRefetchesWithItsCategory) {
    // The codes do not follow the legend from left to right: images/sincursar.png stands before
    // images/noaprobo.png there but sends 3, while the latter sends 2. Deriving the code from the
    // icon's position would fail here.
    const struct { const char* icon; Json body; } cases[] = {
        {"images/aprobo.png", filterBody(1)}, {"images/sincursar.png", filterBody(3)},
        {"images/noaprobo.png", filterBody(2)}, {"images/cursadas.png", filterBody(4)},
        {"images/todos.png", fetchBody()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        openWith("semaforo2", kCourses, table(Json::array({course("Química")})));
        store.setIdAlumPrograma("903");  // read again for every filter
        const auto before = sim.http.requests().size();
        ASSERT_TRUE(sim.tapImage(c.icon));
        // One tap sends exactly one request. This also makes sure that last() below is the new
        // request and not the one from opening the screen.
        ASSERT_EQ(sim.http.requests().size(), before + 1);
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, url(std::string(kCourses) + "&id_alum_programa=903"));
        EXPECT_EQ(decodedBody(sent), c.body);
        EXPECT_EQ(rowCount(), 0u);  // the old rows go at once
        EXPECT_TRUE(sim.alerts.busy());
        // Put back so that the next case opens with 901 and changes to 903 afterwards. If 903
        // stayed stored, a screen that reused the address from its opening would pass unnoticed.
        store.setIdAlumPrograma("901");
    }
}

TEST_F(TrafficLightTest, LabelsAreNotFilters) {
    openWith("semaforo2", kCourses, table(Json::array({course("Química")})));
    const auto before = sim.http.requests().size();
    ASSERT_TRUE(sim.tap("Perdió"));
    // A filter tap would add a request and clear the rows at once, so the two counts together show
    // that the label did nothing.
    EXPECT_EQ(sim.http.requests().size(), before);
    EXPECT_EQ(rowCount(), 1u);
}

TEST_F(TrafficLightTest, AnEmptyFilterShowsTheEmptyTextAndTodosRemovesIt) {
    openWith("semaforo2", kCourses, table(Json::array({course("Química"), course("Álgebra")})));
    ASSERT_TRUE(sim.tapImage("images/noaprobo.png"));
    answerLatest(table(Json::array()));
    EXPECT_TRUE(sim.showsText(kEmpty));
    EXPECT_TRUE(sim.log.hasLine(kEmpty));
    ASSERT_TRUE(sim.tapImage("images/todos.png"));
    EXPECT_FALSE(sim.showsText(kEmpty));  // gone with the tap, before the reply
    answerLatest(table(Json::array({course("Química"), course("Álgebra")})));
    EXPECT_EQ(firstLines(), (std::vector<std::string>{"Química", "Álgebra"}));
    EXPECT_FALSE(sim.showsText(kEmpty));
}

TEST_F(TrafficLightTest, OnlyTheReplyToTheLatestFilterFillsTheList) {
    openWith("semaforo2", kCourses, table(Json::array({course("Química")})));
    ASSERT_TRUE(sim.tapImage("images/aprobo.png"));
    // The index is taken right after the tap, while this request is still the last one. Both
    // filters use the same path, so the path alone could not tell their replies apart.
    const auto approved = sim.http.requests().size() - 1;
    ASSERT_TRUE(sim.tapImage("images/noaprobo.png"));
    const auto failed = sim.http.requests().size() - 1;

    // The older reply arrives first: it fills nothing and the indicator stays on.
    sim.http.answer(approved, 200, table(Json::array({course("Aprobada A")})).dump());
    sim.settle();
    EXPECT_EQ(rowCount(), 0u);
    EXPECT_TRUE(sim.alerts.busy());
    sim.http.answer(failed, 200, table(Json::array({course("Perdida B")})).dump());
    sim.settle();
    EXPECT_EQ(firstLines(), std::vector<std::string>{"Perdida B"});
    EXPECT_FALSE(sim.alerts.busy());

    // And when it arrives last it changes nothing either.
    ASSERT_TRUE(sim.tapImage("images/aprobo.png"));
    const auto again = sim.http.requests().size() - 1;
    ASSERT_TRUE(sim.tapImage("images/cursadas.png"));
    sim.http.answer(sim.http.requests().size() - 1, 200, table(Json::array({course("Matriculada C")})).dump());
    sim.settle();
    // The superseded request is answered last, and with no rows: if it were accepted, it would
    // remove "Matriculada C" and bring up the empty text.
    sim.http.answer(again, 200, table(Json::array()).dump());
    sim.settle();
    EXPECT_EQ(firstLines(), std::vector<std::string>{"Matriculada C"});
    EXPECT_FALSE(sim.showsText(kEmpty));
}

TEST_F(TrafficLightTest, AnOlderFailedReplyStillRaisesItsAlert) {
    openWith("semaforo2", kCourses, table(Json::array({course("Química")})));
    ASSERT_TRUE(sim.tapImage("images/aprobo.png"));
    const auto older = sim.http.requests().size() - 1;
    ASSERT_TRUE(sim.tapImage("images/todos.png"));
    // The refusal is in the body, although the HTTP status is 200. Being superseded keeps a reply
    // from filling the list, but not from raising its alert.
    sim.http.answer(older, 200, refusal("Servicio ocupado").dump());
    sim.settle();
    EXPECT_EQ(sim.alerts.open(), (std::vector<sim::ShownAlert>{{"Aviso", "Servicio ocupado", {"Continuar", "Salir"}}}));
    answerLatest(table(Json::array({course("Química")})));
    EXPECT_EQ(firstLines(), std::vector<std::string>{"Química"});
}

TEST_F(TrafficLightTest, AFailedFilterLeavesTheListEmptyWithoutTheEmptyText) {
    openWith("semaforo2", kCourses, table(Json::array({course("Química")})));
    ASSERT_TRUE(sim.tapImage("images/cursadas.png"));
    // A body that cannot be parsed counts as a failure even with status 200. The old rows went
    // with the tap, so the list stays empty, and the empty text must not claim that the filter
    // found nothing.
    sim.http.answer(sim.http.requests().size() - 1, 200, "not json");
    sim.settle();
    EXPECT_EQ(rowCount(), 0u);
    EXPECT_FALSE(sim.showsText(kEmpty));
    EXPECT_EQ(sim.alerts.open().front().title, "Mensaje");
}

TEST_F(TrafficLightTest, RowsAreBoundedByEndRowAndTheRowsReceived) {
    const auto rows = Json::array({course("A"), course("B"), course("C")});
    // The list shows the smaller of endRow and the rows received: endRow 2 of three rows gives A
    // and B, 40 gives all three, and -1 gives none. A missing or textual endRow sets no bound.
    // 1e300 fits no integer type, so it has to be bounded before any conversion. totalRows matters
    // only when it is zero or negative: then no row is shown and the empty text appears, but
    // totalRows 1 with endRow 3 still shows three rows.
    const struct { const char* name; Json reply; std::vector<std::string> shown; bool emptyText; } cases[] = {
        {"endRow below the rows", {{"status", 0}, {"totalRows", 3}, {"endRow", 2}, {"response", rows}}, {"A", "B"},
         false},
        {"endRow above the rows", {{"status", 0}, {"totalRows", 3}, {"endRow", 40}, {"response", rows}},
         {"A", "B", "C"}, false},
        {"endRow missing", {{"status", 0}, {"totalRows", 3}, {"response", rows}}, {"A", "B", "C"}, false},
        {"endRow as text", {{"status", 0}, {"totalRows", 3}, {"endRow", "1"}, {"response", rows}}, {"A", "B", "C"},
         false},
        {"endRow huge", {{"status", 0}, {"totalRows", 3}, {"endRow", 1e300}, {"response", rows}}, {"A", "B", "C"},
         false},
        // endRow, not totalRows, bounds the rows; only a reply without rows gets the empty text.
        {"endRow 0", {{"status", 0}, {"totalRows", 3}, {"endRow", 0}, {"response", rows}}, {}, false},
        {"endRow negative", {{"status", 0}, {"totalRows", 3}, {"endRow", -1}, {"response", rows}}, {}, false},
        {"totalRows below endRow", {{"status", 0}, {"totalRows", 1}, {"endRow", 3}, {"response", rows}},
         {"A", "B", "C"}, false},
        {"totalRows 0", {{"status", 0}, {"totalRows", 0}, {"endRow", 3}, {"response", rows}}, {}, true},
        {"totalRows negative", {{"status", 0}, {"totalRows", -4}, {"endRow", 3}, {"response", rows}}, {}, true},
        {"no response", {{"status", 0}, {"totalRows", 3}, {"endRow", 3}}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("semaforo2", kCourses, c.reply);
        EXPECT_EQ(firstLines(), c.shown);
        EXPECT_EQ(sim.showsText(kEmpty), c.emptyText);
    }
}

}  // namespace
}  // namespace student_test
