// Class schedule: classes grouped by weekday under pinned day headers, times
// in 12-hour form.

#include <string>
#include <vector>

#include "platform/metrics.h"
#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Feeds canned replies to the schedule screen "horario2" and checks the request it sends and the
// rows it builds from the answer. Most tests build class rows with lesson(), wrap them in table()
// and pass them to openWith(), which opens the screen and answers the request that opening sent.
// The list is then read back through rowTexts() and rowHeight(), or condensed by outline() into
// one string per row. Day headers count as rows of the same list, so the first class is at index
// 1, not 0.
constexpr const char* kSchedule = "/pacf1a/srchorario/fetch";

// Builds a complete class row, then applies `changes` last, so a test can override or drop a
// field, the day and course included. A null change removes the key, which is how the tests tell a
// missing field from one sent as "".
Json lesson(const char* day, const char* course = "Cálculo Diferencial", const Json& changes = Json::object()) {
    return with({{"dia_semana", day},
                 {"description", course},
                 {"num_grupo", "02"},
                 {"nom_aula", "B-201"},
                 {"fec_min", "2024-08-05"},
                 {"fec_max", "2024-11-29"},
                 {"hor_mlt_inicio", "14:05:00"},
                 {"hor_mlt_fin", "15:35:00"},
                 {"asignatura", "MAT101"}},
                changes);
}

class ScheduleTest : public StudentTest {
protected:
    // Each row as its first text, day headers marked with "# ".
    std::vector<std::string> outline() {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < rowCount(); ++i) {
            const auto texts = rowTexts(i);
            // A day header carries one text and a class row five, so the count alone tells them
            // apart. A row without texts becomes an empty string, because front() on an empty
            // vector is undefined.
            out.push_back((texts.size() == 1 ? "# " : "") + (texts.empty() ? std::string() : texts.front()));
        }
        return out;
    }
};

TEST_F(ScheduleTest, RequestsTheStoredPeriodAndProgram) {
    const struct { const char* name; const char* period; const char* query; } cases[] = {
        {"plain", "2024-2", "&cod_periodo=2024-2&id_alum_programa=901"},
        {"characters of the query are encoded", "2024 2&x", "&cod_periodo=2024%202%26x&id_alum_programa=901"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The period must be stored before the screen opens, since opening it sends the request
        // whose URL is checked.
        store.setCodPeriodo(c.period);
        open("horario2");
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        // url() splits its argument at the first "&" and puts the token before the further
        // parameters. The expected query is therefore written already encoded: "2024 2&x" must
        // arrive as "2024%202%26x", because a bare "&" would start another parameter.
        EXPECT_EQ(sent.url, url(std::string(kSchedule) + c.query));
        EXPECT_EQ(decodedBody(sent), fetchBody());
        EXPECT_EQ(sent.timeout.count(), 0);
        EXPECT_TRUE(sim.alerts.busy());
        EXPECT_TRUE(sim.showsImage("images/titulo_horario.png"));
        EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png"));
        // This request is never answered, so it is dropped before the next case opens the screen
        // again.
        sim.http.dropPending();
    }
}

TEST_F(ScheduleTest, ClassRowShowsItsFiveLines) {
    openWith("horario2", kSchedule, table(Json::array({lesson("Lunes")})));
    // One class gives two rows: its day header at 0 and the class itself at 1.
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(0), std::vector<std::string>{"Lunes"});
    // The hours come out in 12-hour form: 14:05:00 is past noon, so 14 - 12 gives 2:05:00 p.m, and
    // 15:35:00 gives 3:35:00 p.m.
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"Cálculo Diferencial", "Grupo:  02", "Aula: B-201",
                                                     "Desde el: 2024-08-05 - Hasta el: 2024-11-29",
                                                     "Hor. inicio:  2:05:00 p.m - Hor. fin:  3:35:00 p.m"}));
    EXPECT_TRUE(rowImages(1).empty());
    ASSERT_TRUE(sim.tap("Cálculo Diferencial"));
    // Time for a slide to another screen to begin and end, so a tap that did navigate would show
    // in the check that follows.
    sim.advance(500);
    EXPECT_EQ(sim.current(), "horario2");
}

// A header depends on the row just before it, not on a grouping of the whole reply. In "A B A"
// Lunes therefore gets two headers, and the classes keep the order in which they were sent.
TEST_F(ScheduleTest, ADayHeaderOpensEveryRunOfOneWeekdayAndItsFirstClassStays) {
    const struct { const char* name; std::vector<const char*> days; std::vector<std::string> outline; } cases[] = {
        {"A A B", {"Lunes", "Lunes", "Martes"},
         {"# Lunes", "Lunes 1", "Lunes 2", "# Martes", "Martes 3"}},
        {"A B A", {"Lunes", "Martes", "Lunes"},
         {"# Lunes", "Lunes 1", "# Martes", "Martes 2", "# Lunes", "Lunes 3"}},
        {"one day", {"Jueves"}, {"# Jueves", "Jueves 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json rows = Json::array();
        int n = 0;
        // The running number makes each course name unique, so a lost, repeated or reordered class
        // changes the outline. The temporary string behind c_str() lives until push_back returns,
        // by which time lesson() has built its row from it.
        for (const char* day : c.days) rows.push_back(lesson(day, (std::string(day) + " " + std::to_string(++n)).c_str()));
        openWith("horario2", kSchedule, table(rows));
        EXPECT_EQ(outline(), c.outline);
    }
}

TEST_F(ScheduleTest, DayHeaderIsADarkRowWithLargeWhiteText) {
    openWith("horario2", kSchedule, table(Json::array({lesson("Miércoles")})));
    const auto* day = sim.findText("Miércoles");
    ASSERT_NE(day, nullptr);
    EXPECT_EQ(day->color(), platform::metrics::kWhite);
    EXPECT_GE(day->font().size, platform::metrics::kFontTitle);
    // Row 0 is the header and row 1 its class. The scrolling test below also needs the header to
    // be the lower of the two.
    EXPECT_LT(rowHeight(0), rowHeight(1));
}

TEST_F(ScheduleTest, DayHeaderStaysOnTopWhileItsClassesScroll) {
    Json rows = Json::array();
    // Rows end up as header 0, Lunes classes 1 to 6, header 7 and Martes classes 8 to 13. The
    // numbered course names keep the bare day name unique to the header.
    for (int i = 0; i < 6; ++i) rows.push_back(lesson("Lunes", ("Lunes " + std::to_string(i)).c_str()));
    for (int i = 0; i < 6; ++i) rows.push_back(lesson("Martes", ("Martes " + std::to_string(i)).c_str()));
    openWith("horario2", kSchedule, table(rows));
    auto* t = list();
    ASSERT_NE(t, nullptr);
    // An offset of two class heights exceeds the header's own height, so the header's natural
    // place has left the view and it can be visible only if it is pinned.
    t->scrollTo(rowHeight(1) * 2);  // two Lunes classes scrolled away
    EXPECT_EQ(t->pinnedSection(), 0);
    const auto* lunes = sim.findText("Lunes");
    ASSERT_NE(lunes, nullptr);
    // The middle of the visible header must lie half a header height below the list's top edge,
    // within 1 unit.
    EXPECT_NEAR(sim.visibleRect(*lunes)->y + sim.visibleRect(*lunes)->height / 2,
                t->contentFrame().y + rowHeight(0) / 2, 1);
    // rowFrame() moves with the scrolling, so adding contentOffset() turns it back into a position
    // in the content. The extra 10 pushes header 7 past the top edge, which makes it the pinned
    // one.
    t->scrollTo(t->rowFrame(7).y + t->contentOffset() + 10);  // into the Martes classes
    EXPECT_EQ(t->pinnedSection(), 7);
    EXPECT_TRUE(sim.showsText("Martes"));
}

TEST_F(ScheduleTest, ClassroomAndTimeTexts) {
    // `line` indexes the five texts of a class row: 0 course, 1 group, 2 classroom, 3 dates, 4
    // times. Hour 12 stays 12 with p.m, 13 becomes 1, and hour 0 stays 0 with a.m instead of
    // turning into 12. A value that is not a full time within the day, such as "25:00:00", "9:00"
    // or the number 50400, is shown as it came, without a suffix.
    const struct { const char* name; Json changes; std::size_t line; const char* text; } cases[] = {
        {"no classroom", {{"nom_aula", nullptr}}, 2, "Aula: Sin definir"},
        {"empty classroom as sent", {{"nom_aula", ""}}, 2, "Aula: "},
        {"noon", {{"hor_mlt_inicio", "12:30:00"}, {"hor_mlt_fin", "13:00:00"}}, 4,
         "Hor. inicio:  12:30:00 p.m - Hor. fin:  1:00:00 p.m"},
        {"after midnight", {{"hor_mlt_inicio", "00:15:00"}, {"hor_mlt_fin", "01:45:30"}}, 4,
         "Hor. inicio:  0:15:00 a.m - Hor. fin:  1:45:30 a.m"},
        {"morning", {{"hor_mlt_inicio", "09:00:00"}, {"hor_mlt_fin", "11:59:00"}}, 4,
         "Hor. inicio:  9:00:00 a.m - Hor. fin:  11:59:00 a.m"},
        {"a fraction is ignored", {{"hor_mlt_inicio", "07:00:00.0"}, {"hor_mlt_fin", "08:30:00.0"}}, 4,
         "Hor. inicio:  7:00:00 a.m - Hor. fin:  8:30:00 a.m"},
        {"times missing", {{"hor_mlt_inicio", nullptr}, {"hor_mlt_fin", nullptr}}, 4, "Hor. inicio:   - Hor. fin:  "},
        {"outside a day, as sent", {{"hor_mlt_inicio", "25:00:00"}, {"hor_mlt_fin", "9:00"}}, 4,
         "Hor. inicio:  25:00:00 - Hor. fin:  9:00"},
        {"a number is no time", {{"hor_mlt_inicio", 50400}}, 4, "Hor. inicio:  50400 - Hor. fin:  3:35:00 p.m"},
        {"dates as sent", {{"fec_min", "2024-08-05 00:00:00.0"}, {"fec_max", nullptr}}, 3,
         "Desde el: 2024-08-05 00:00:00.0 - Hasta el: "},
        {"group number", {{"num_grupo", 7}}, 1, "Grupo:  7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("horario2", kSchedule, table(Json::array({lesson("Lunes", "Física", c.changes)})));
        ASSERT_EQ(rowCount(), 2u);
        EXPECT_EQ(rowTexts(1).at(c.line), c.text);
    }
}

// An empty list and a refusal must look different: the first shows the empty-list text, the second
// only raises the alert with the service's message. The screen is opened anew for the refusal, so
// the earlier text must not survive into it.
TEST_F(ScheduleTest, EmptyAndFailedReplies) {
    openWith("horario2", kSchedule, table(Json::array()));
    EXPECT_TRUE(sim.showsText(kEmpty));
    EXPECT_EQ(rowCount(), 0u);
    openWith("horario2", kSchedule, refusal("Sin horario"));
    EXPECT_FALSE(sim.showsText(kEmpty));
    EXPECT_EQ(sim.alerts.open(), (std::vector<sim::ShownAlert>{{"Aviso", "Sin horario", {"Continuar", "Salir"}}}));
}

}  // namespace
}  // namespace student_test
