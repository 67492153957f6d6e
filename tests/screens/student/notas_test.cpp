// Grades: the courses of a program with their status strips, and the grade
// items of one course.

#include <string>
#include <vector>

#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Checks the two grade screens: "notas2", which lists the courses of a program, and "notas3",
// which lists the grade items of one course. Touching a course hands a parameter table from the
// first to the second. itemParams() describes that table, as the expected result in the notas2
// tests and as the input in the notas3 tests, so the two halves must agree on it. The course() and
// item() rows are complete, and each case changes only the fields it is about.
constexpr const char* kCourses = "/matf88/srcencmatricula/fetch";
constexpr const char* kItems = "/matf88/srcdetmatricula/fetch";

// The codes are chosen so that no status rule applies: not cancelled, not added, paid and not
// sanctioned. An unchanged row thus gets the normal strip, and a case needs to set only the codes
// it tests.
Json course() {
    return {{"id_grupo", 3107},
            {"nom_materia_e", "Cálculo Diferencial"},
            {"num_grupo", "02"},
            {"obs_nota", "Aprobada en primera convocatoria"},
            {"fec_matricula", "2024-08-05 09:30:00.0"},
            {"cod_periodo", "2024-2"},
            {"est_matricula", 1},
            {"ind_operacion", 1},
            {"est_pago", 1},
            {"est_sancion", false},
            {"tip_nota_materia", "N"},
            {"not_definitiva", 4.2},
            {"ind_val_eva_docente", false},
            {"estado_eva", ""}};
}

// Carries both a numeric and a qualitative grade with different values, so a test can see which of
// the two the screen picked.
Json item() {
    return {{"num_nota", 1}, {"pes_nota", 30}, {"val_nota", 4.5}, {"val_cualitativa", "Excelente"},
            {"des_nota", "Parcial 1"}, {"fec_ent_notas", "2024-09-14 00:00:00.0"}};
}

// not_definitiva is already the labelled text here, while the course row holds the bare 4.2:
// notas2 composes the text and notas3 shows it as received. A null change removes the key, as in
// with().
Json itemParams(const Json& changes = Json::object()) {
    return with({{"id_grupo", 3107}, {"tip_nota_materia", "N"}, {"not_definitiva", "Nota definitiva: 4.2"},
                 {"ind_val_eva_docente", false}, {"estado_eva", ""}},
                changes);
}

class GradesTest : public StudentTest {};

// ---- notas2

TEST_F(GradesTest, CoursesRequestCarriesTheStoredProgramAndTheNewestFirstBody) {
    open("notas2");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(std::string(kCourses) + "&id_alum_programa=901"));
    // This is fetchBody() with a sort key added. Both sides are compared as parsed Json, so the
    // order of the keys in the text does not matter.
    EXPECT_EQ(decodedBody(sent), Json::parse(R"({"operationType":"fetch","startRow":0,"exportID":"all",
                                                 "sortBy":["-fec_matricula"]})"));
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsImage("images/titulo_notas.png"));
    EXPECT_TRUE(sim.showsImage("images/botonMenuControl.png"));
    EXPECT_FALSE(sim.showsImage("images/backnotas.jpg"));
}

TEST_F(GradesTest, CoursesFooterIsTheStatusLegend) {
    open("notas2");
    // The file names do not match the labels: aprobo.png stands for cancelled and noaprobo.png for
    // unpaid. The status strips below follow the same pairing, with aprobo2.png and noaprobo2.png.
    const struct { const char* icon; const char* label; } legend[] = {
        {"images/aprobo.png", "Cancelada"}, {"images/sincursar.png", "Adicionada"},
        {"images/noaprobo.png", "Sin pago"}, {"images/normal.png", "Normal"},
        {"images/cursadas.png", "Sancionada"}};
    // Starts below 0 so that the first label passes even at the left edge; after that each label
    // must start further right than the one before.
    double lastX = -1;
    for (const auto& entry : legend) {
        SCOPED_TRACE(entry.label);
        EXPECT_TRUE(sim.showsImage(entry.icon));
        const auto* label = sim.findText(entry.label);
        ASSERT_NE(label, nullptr);
        EXPECT_GT(label->contentFrame().x, lastX);  // left to right
        lastX = label->contentFrame().x;
    }
}

TEST_F(GradesTest, CourseRowShowsItsLinesStripAndArrow) {
    openWith("notas2", kCourses, table(Json::array({course()})));
    ASSERT_EQ(rowCount(), 1u);
    // The time of fec_matricula is cut off, so "2024-08-05 09:30:00.0" shows as 2024-08-05.
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Cálculo Diferencial", "Grupo: 02",
                                                     "Aprobada en primera convocatoria",
                                                     "Fecha matrícula: 2024-08-05 / Cod. periodo: 2024-2"}));
    // The strip comes before the arrow in tree order, and the status strip test relies on this
    // when it reads the first image of the row.
    EXPECT_EQ(rowImages(0), (std::vector<std::string>{"images/normal2.png", "images/rowArrow.png"}));
}

TEST_F(GradesTest, StatusStripTakesTheFirstRuleThatHolds) {
    // The rules run in this order: est_matricula 5 is cancelled, operation 2 or 3 with payment is
    // added, est_pago 0 is unpaid, est_sancion true is sanctioned, and anything else is normal.
    // Operation 2 with est_pago 0 fails the second rule for lack of payment and falls to the
    // third. A missing est_pago does not count as 0, and the texts "5" and "0" do not match the
    // numbers.
    const struct { const char* name; Json changes; const char* strip; } cases[] = {
        {"cancelled wins over unpaid and sanctioned", {{"est_matricula", 5}, {"est_pago", 0}, {"est_sancion", true}},
         "images/aprobo2.png"},
        {"added with operation 2 and paid", {{"ind_operacion", 2}}, "images/adicionada.png"},
        {"added with operation 3 and paid", {{"ind_operacion", 3}}, "images/adicionada.png"},
        {"operation 2 unpaid is unpaid", {{"ind_operacion", 2}, {"est_pago", 0}}, "images/noaprobo2.png"},
        {"unpaid", {{"est_pago", 0}}, "images/noaprobo2.png"},
        {"unpaid wins over sanctioned", {{"est_pago", 0}, {"est_sancion", true}}, "images/noaprobo2.png"},
        {"sanctioned", {{"est_sancion", true}}, "images/sancionada.png"},
        {"not sanctioned", {{"est_sancion", false}}, "images/normal2.png"},
        {"sanction missing", {{"est_sancion", nullptr}}, "images/normal2.png"},
        {"codes missing", {{"est_matricula", nullptr}, {"ind_operacion", nullptr}, {"est_pago", nullptr}},
         "images/normal2.png"},
        {"codes as texts are no codes", {{"est_matricula", "5"}, {"est_pago", "0"}}, "images/normal2.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("notas2", kCourses, table(Json::array({with(course(), c.changes)})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowImages(0).front(), c.strip);
    }
}

TEST_F(GradesTest, RegistrationDateIsTheTimestampWithoutItsTime) {
    // The date is taken only from a text long enough to hold a time as well. "2015-10-13" alone
    // leaves the place empty, as do a number and a missing field, while the label and the period
    // stay.
    const struct { const char* name; Json date; const char* line; } cases[] = {
        {"timestamp", "2015-10-13 00:00:00.0", "Fecha matrícula: 2015-10-13 / Cod. periodo: 2024-2"},
        {"missing", nullptr, "Fecha matrícula:  / Cod. periodo: 2024-2"},
        {"date only is too short", "2015-10-13", "Fecha matrícula:  / Cod. periodo: 2024-2"},
        {"a number", 20151013, "Fecha matrícula:  / Cod. periodo: 2024-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("notas2", kCourses, table(Json::array({with(course(), {{"fec_matricula", c.date}})})));
        EXPECT_EQ(rowTexts(0).at(3), c.line);
    }
}

TEST_F(GradesTest, TouchOnACourseOpensItsGradeItemsWithTheCourseTable) {
    // `changes` alters the course row and `params` is the table notas3 must then receive. A
    // missing grade type becomes "N", while a missing group or evaluation field becomes "" so that
    // its key is still present. Values keep their type: the flag arrives as the boolean true, not
    // as text.
    const struct { const char* name; Json changes; Json params; } cases[] = {
        {"complete row", Json::object(), itemParams()},
        {"grade type missing is numeric", {{"tip_nota_materia", nullptr}}, itemParams()},
        {"alphanumeric course", {{"tip_nota_materia", "A"}}, itemParams({{"tip_nota_materia", "A"}})},
        {"no group: empty group", {{"id_grupo", nullptr}}, itemParams({{"id_grupo", ""}})},
        {"evaluation fields missing", {{"ind_val_eva_docente", nullptr}, {"estado_eva", nullptr}},
         itemParams({{"ind_val_eva_docente", ""}, {"estado_eva", ""}})},
        {"evaluation pending", {{"ind_val_eva_docente", true}, {"estado_eva", "OK"}},
         itemParams({{"ind_val_eva_docente", true}, {"estado_eva", "OK"}})},
        {"text grade", {{"not_definitiva", "A"}}, itemParams({{"not_definitiva", "Nota definitiva: A"}})},
        {"no grade", {{"not_definitiva", nullptr}}, itemParams({{"not_definitiva", "Nota definitiva: "}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("notas2", kCourses, table(Json::array({with(course(), c.changes)})));
        tapAndFinish("Cálculo Diferencial");
        ASSERT_EQ(sim.current(), "notas3");
        // The whole table is compared, so an extra key fails the test just as a missing one does.
        EXPECT_EQ(sim.screens().current()->params(), c.params);
        // notas3 has sent its own request on opening, which this test leaves unanswered.
        sim.http.dropPending();
    }
}

TEST_F(GradesTest, ACourseOfGroupMinusOneOpensNothing) {
    // A group of "-1" marks a course without grade items to open. The row is listed and can be
    // tapped, but the screen must stay.
    openWith("notas2", kCourses, table(Json::array({with(course(), {{"id_grupo", "-1"}})})));
    ASSERT_TRUE(sim.tap("Cálculo Diferencial"));
    sim.advance(500);
    EXPECT_EQ(sim.current(), "notas2");
}

TEST_F(GradesTest, CoursesEmptyAndRefusedReplies) {
    openWith("notas2", kCourses, table(Json::array()));
    EXPECT_TRUE(sim.showsText(kEmpty));
    // A refusal must not pass for a program without courses, so the empty-list text has to be
    // absent and the message appears in the alert alone.
    openWith("notas2", kCourses, refusal("No autorizado"));
    EXPECT_FALSE(sim.showsText(kEmpty));
    EXPECT_EQ(sim.alerts.open(), (std::vector<sim::ShownAlert>{{"Aviso", "No autorizado", {"Continuar", "Salir"}}}));
}

// ---- notas3

TEST_F(GradesTest, ItemsRequestCarriesProgramAndGroup) {
    // The group comes from the parameters and may be a number or a text. An empty one still sends
    // its key with nothing after the "=". In "31&x=1" both "&" and "=" are encoded, or the service
    // would read a separate parameter x.
    const struct { const char* name; Json group; const char* query; } cases[] = {
        {"number", 3107, "&id_alum_programa=901&id_grupo=3107"},
        {"empty", "", "&id_alum_programa=901&id_grupo="},
        {"text with query characters is encoded", "31&x=1", "&id_alum_programa=901&id_grupo=31%26x%3D1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("notas3", itemParams({{"id_grupo", c.group}}));
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, url(std::string(kItems) + c.query));
        EXPECT_EQ(decodedBody(sent), fetchBody());
        sim.http.dropPending();
    }
}

TEST_F(GradesTest, ItemsFooterShowsTheDefinitiveGrade) {
    open("notas3", itemParams());
    // No reply has been given yet, so this text can come only from the screen's parameters, not
    // from the grade items.
    const auto* grade = sim.findText("Nota definitiva: 4.2");
    ASSERT_NE(grade, nullptr);
    EXPECT_TRUE(grade->font().bold);
    // The grade must start no higher than the list's bottom edge, with 1 unit of tolerance.
    EXPECT_GT(grade->contentFrame().y, list()->contentFrame().y + list()->height() - 1);  // under the list
}

TEST_F(GradesTest, ItemRowShowsGradeValueDateAndDescription) {
    openWith("notas3", kItems, table(Json::array({item()})), itemParams());
    ASSERT_EQ(rowCount(), 1u);
    // The first line joins num_nota and pes_nota, so 1 and 30 give "1 ( 30% )". The value line
    // uses val_nota because the course type is "N".
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"1 ( 30% )", "Numérica: 4.5", "Fec. entrega: 2024-09-14",
                                                     "Parcial 1"}));
    EXPECT_TRUE(rowImages(0).empty());  // no arrow
    ASSERT_TRUE(sim.tap("Parcial 1"));
    sim.advance(500);
    EXPECT_EQ(sim.current(), "notas3");
}

TEST_F(GradesTest, GradeAndValueLinesFollowTheCourse) {
    // Two independent choices are covered. "NE*" replaces the first line only when the flag is the
    // boolean true and the state is exactly "OK"; either one alone, another state or the text
    // "true" keeps "1 ( 30% )". Type "A" switches the second line to val_cualitativa, whether or
    // not the evaluation is pending.
    const struct { const char* name; Json params; const char* grade; const char* value; } cases[] = {
        {"numeric", itemParams(), "1 ( 30% )", "Numérica: 4.5"},
        {"evaluation pending hides number and weight",
         itemParams({{"ind_val_eva_docente", true}, {"estado_eva", "OK"}}), "NE*", "Numérica: 4.5"},
        {"flag without OK state", itemParams({{"ind_val_eva_docente", true}, {"estado_eva", ""}}), "1 ( 30% )",
         "Numérica: 4.5"},
        {"other state", itemParams({{"ind_val_eva_docente", true}, {"estado_eva", "PENDIENTE"}}), "1 ( 30% )",
         "Numérica: 4.5"},
        {"OK without the flag", itemParams({{"ind_val_eva_docente", false}, {"estado_eva", "OK"}}), "1 ( 30% )",
         "Numérica: 4.5"},
        {"flag as text is not the flag", itemParams({{"ind_val_eva_docente", "true"}, {"estado_eva", "OK"}}),
         "1 ( 30% )", "Numérica: 4.5"},
        {"alphanumeric", itemParams({{"tip_nota_materia", "A"}}), "1 ( 30% )", "Alfanumérica: Excelente"},
        {"alphanumeric with evaluation pending",
         itemParams({{"tip_nota_materia", "A"}, {"ind_val_eva_docente", true}, {"estado_eva", "OK"}}), "NE*",
         "Alfanumérica: Excelente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("notas3", kItems, table(Json::array({item()})), c.params);
        const auto lines = rowTexts(0);
        // Stops here if the row has another number of texts, since indexing past the end below
        // would be undefined.
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], c.grade);
        EXPECT_EQ(lines[1], c.value);
    }
}

TEST_F(GradesTest, ItemWithMissingFieldsShowsEmptyTexts) {
    // A missing field empties its own place but keeps the line: the weight leaves "( % )", the
    // date leaves its label, and the description is still a fourth, empty text.
    openWith("notas3", kItems, table(Json::array({Json{{"num_nota", 2}, {"val_nota", 3.25}}})), itemParams());
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"2 ( % )", "Numérica: 3.25", "Fec. entrega: ", ""}));
}

TEST_F(GradesTest, ItemsEmptyAndFailedReplies) {
    // A successful reply without a response key counts as an empty list, not as a failure.
    openWith("notas3", kItems, Json{{"status", 0}}, itemParams());
    EXPECT_TRUE(sim.showsText(kEmpty));
    open("notas3", itemParams());
    // Answered by index because answerLast() takes Json and dumps it, which cannot produce an
    // empty body. Such a body is a failed reply even with status 200, so the list stays empty
    // without the empty-list text.
    sim.http.answer(sim.http.requests().size() - 1, 200, "");
    sim.settle();
    EXPECT_FALSE(sim.showsText(kEmpty));
    EXPECT_EQ(rowCount(), 0u);
}

}  // namespace
}  // namespace student_test
