// The teacher's weekly schedule and today's classes.

#include <string>
#include <vector>

#include "screens/teaching/teaching_fixture.h"

namespace teaching_test {
namespace {

constexpr const char* kWeek = "/pacf1a/srchorariodocente/fetch";
constexpr const char* kToday = "/pacf1a/SrcHoyDocente/fetch";

// A weekly row as the service sends it. The month and day of fec_min are not zero-padded while the
// hours are, and the expected texts rely on it: 2024-8-5 shows as 5/8/2024, and 07:00:00 as
// 7:00:00 a.m. Tests change single fields through with().
Json weekly(const char* day, const char* subject = "Cálculo Diferencial - Grupo 02") {
    return {{"dia_semana", day},          {"description", subject},
            {"nom_aula", "B-204"},        {"fec_min", "2024-8-5 00:00:00.0"},
            {"fec_max", "2024-11-29 00:00:00.0"}, {"hor_mlt_inicio", "07:00:00"},
            {"hor_mlt_fin", "13:30:00"}};
}
// No weekday and no dates here, so a row of today's list has three texts where a weekly class row
// has four.
Json today() {
    return {{"num_grupo", "MAT101-02"}, {"nom_aula", "B-204"}, {"hor_mlt_inicio", "14:00:00"},
            {"hor_mlt_fin", "16:00:00"}};
}

class SchedulesTest : public TeachingTest {};

TEST_F(SchedulesTest, BothSendThePersonAndPeriodWithTheReadBody) {
    const struct { const char* screen; const char* path; bool busy; const char* title; } cases[] = {
        {"hor_docente", kWeek, true, "images/titulo_horario.png"},
        {"hoy_docente", kToday, false, "images/titulo_hoy.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen);
        // The two cases use different paths, so the request of the first case does not count
        // towards the second.
        const auto sent = sentTo(c.path);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].method, "POST");
        EXPECT_EQ(sent[0].url, url(c.path, "&id_tercero=412&cod_periodo=2024-2"));
        EXPECT_EQ(decodedBody(sent[0]), fetchBody());
        // Read while the request is still unanswered: hor_docente has raised the busy state by
        // now, hoy_docente has not.
        EXPECT_EQ(sim.alerts.busy(), c.busy);
        EXPECT_TRUE(sim.log.hasLine(std::string("FILE: ") + c.screen));
        EXPECT_TRUE(sim.showsImage(c.title));
        EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png"));
        ASSERT_TRUE(sim.tapImage("images/volver.png"));
        // The direction is read before finishTransition() runs the transition to its end.
        EXPECT_EQ(came(), Came::FromLeft);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "ScreenMenuDocente");
        // No reply is given in this test, so the busy state raised by hor_docente is cleared by
        // hand; left up, it could reach the next case, which expects false.
        sim.alerts.setBusy(false);
    }
}

// ---- hor_docente

TEST_F(SchedulesTest, ClassRowShowsSubjectRoomDatesAndTimes) {
    openWith("hor_docente", kWeek, table(Json::array({weekly("Lunes")})));
    // One class makes two rows, the weekday header at index 0 and the class itself at index 1.
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_TRUE(isDayHeader(0));
    EXPECT_EQ(rowTexts(0), std::vector<std::string>{"Lunes"});
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"Cálculo Diferencial - Grupo 02", "Aula: B-204",
                                                     "Desde el: 5/8/2024 - Hasta el: 29/11/2024",
                                                     "Hor. inicio:  7:00:00 a.m - Hor. fin:  1:30:00 p.m"}));
    const auto subject = rowTextNodes(1)[0];
    EXPECT_TRUE(subject->font().bold);
    // Compares channels instead of one exact shade, so another green still passes.
    EXPECT_GT(subject->color().g, subject->color().r);  // green
    EXPECT_GT(subject->color().g, subject->color().b);
}

TEST_F(SchedulesTest, DayHeadersFollowTheOrderTheRowsCome) {
    // A header appears whenever the weekday differs from that of the row before, not once per
    // distinct day. Monday, Wednesday, Monday therefore gives three headers and six rows, while
    // two Mondays in a row share one header.
    const struct { const char* name; std::vector<const char*> days; std::vector<std::string> shape; } cases[] = {
        {"monday, monday, wednesday", {"Lunes", "Lunes", "Miércoles"}, {"Lunes", "class", "class", "Miércoles", "class"}},
        {"monday, wednesday, monday", {"Lunes", "Miércoles", "Lunes"},
         {"Lunes", "class", "Miércoles", "class", "Lunes", "class"}},
        {"one day", {"Viernes"}, {"Viernes", "class"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json rows = Json::array();
        for (const char* day : c.days) rows.push_back(weekly(day));
        openWith("hor_docente", kWeek, table(rows));
        std::vector<std::string> shape;
        // Class rows are reduced to the word "class", so the comparison is about the number and
        // place of the headers and not about row contents.
        for (std::size_t i = 0; i < rowCount(); ++i) shape.push_back(isDayHeader(i) ? rowTexts(i)[0] : "class");
        EXPECT_EQ(shape, c.shape);
    }
}

TEST_F(SchedulesTest, DayHeaderWithoutAWeekdayShowsEmptyText) {
    // The first row gets its header even when the weekday is null, so the class stays at index 1.
    openWith("hor_docente", kWeek, table(Json::array({with(weekly("Lunes"), {{"dia_semana", nullptr}})})));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_TRUE(isDayHeader(0));
    EXPECT_EQ(rowTexts(0), std::vector<std::string>{""});
}

TEST_F(SchedulesTest, RoomAndDateLines) {
    // A null room falls back to "Sin definir", but an empty one is kept as an empty text, and a
    // number is turned into text. Dates are only reordered and cut at the time: 2024-08-05 gives
    // 05/08/2024 with its zeros, and null leaves nothing after the label.
    const struct { const char* name; Json changes; const char* room; const char* dates; } cases[] = {
        {"room missing", {{"nom_aula", nullptr}}, "Aula: Sin definir", "Desde el: 5/8/2024 - Hasta el: 29/11/2024"},
        {"room empty", {{"nom_aula", ""}}, "Aula: ", "Desde el: 5/8/2024 - Hasta el: 29/11/2024"},
        {"numeric room", {{"nom_aula", 301}}, "Aula: 301", "Desde el: 5/8/2024 - Hasta el: 29/11/2024"},
        {"dates missing", {{"fec_min", nullptr}, {"fec_max", nullptr}}, "Aula: B-204", "Desde el:  - Hasta el: "},
        {"padded dates kept as written", {{"fec_min", "2024-08-05 00:00:00.0"}}, "Aula: B-204",
         "Desde el: 05/08/2024 - Hasta el: 29/11/2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("hor_docente", kWeek, table(Json::array({with(weekly("Lunes"), c.changes)})));
        ASSERT_EQ(rowCount(), 2u);
        // The texts of a class row are subject, room, dates and times, in that order. at() throws
        // when one is missing, so a short row fails the test instead of reading past the end.
        EXPECT_EQ(rowTexts(1).at(1), c.room);
        EXPECT_EQ(rowTexts(1).at(2), c.dates);
    }
}

TEST_F(SchedulesTest, TimeTextsInTwelveHourFormOrAsReceived) {
    // Hours from 12 up get p.m and lose 12 only above noon: 14 becomes 2, while 12 stays 12.
    // Midnight shows as 0, not 12. A text without a two-digit hour, such as 9:00:00, comes out
    // unchanged and without a suffix. Null leaves just the label and its two spaces.
    const struct { const char* name; Json start; Json end; const char* line; } cases[] = {
        {"noon and midnight", "12:15:00", "00:10:00", "Hor. inicio:  12:15:00 p.m - Hor. fin:  0:10:00 a.m"},
        {"afternoon", "14:00:00", "16:00:00", "Hor. inicio:  2:00:00 p.m - Hor. fin:  4:00:00 p.m"},
        {"short texts as received", "7:00", "9:00:00", "Hor. inicio:  7:00 - Hor. fin:  9:00:00"},
        {"hour not numeric", "ab:00:00", "10:00:00", "Hor. inicio:  ab:00:00 - Hor. fin:  10:00:00 a.m"},
        {"fractions ignored", "07:00:00.0", "13:30:00.0", "Hor. inicio:  7:00:00 a.m - Hor. fin:  1:30:00 p.m"},
        {"missing", nullptr, nullptr, "Hor. inicio:   - Hor. fin:  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("hor_docente", kWeek,
                 table(Json::array({with(weekly("Lunes"), {{"hor_mlt_inicio", c.start}, {"hor_mlt_fin", c.end}})})));
        EXPECT_EQ(rowTexts(1).at(3), c.line);
        // Both screens must format times alike. Only the position differs: today's list has no
        // header row and no dates line, so the text is at index 2 of row 0 instead of index 3 of
        // row 1.
        openWith("hoy_docente", kToday, table(Json::array({with(today(), {{"hor_mlt_inicio", c.start}, {"hor_mlt_fin", c.end}})})));
        EXPECT_EQ(rowTexts(0).at(2), c.line);
    }
}

TEST_F(SchedulesTest, ARowTouchDoesNothing) {
    openWith("hor_docente", kWeek, table(Json::array({weekly("Lunes")})));
    ASSERT_TRUE(sim.tap("Cálculo Diferencial - Grupo 02"));
    // Returns at once when no transition is running; had the tap started one, the next check would
    // see the other screen.
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "hor_docente");
    EXPECT_TRUE(rowImages(1).empty());
}

// Class and student rows open nothing, yet show the list's pressed-row
// highlight while the finger is down, like every row of a list.
TEST_F(SchedulesTest, RowsThatOpenNothingAreHighlightedWhilePressed) {
    // The expected index is 1 for hor_docente because its weekday header takes row 0; the other
    // two lists start directly with the row.
    const struct { const char* screen; const char* path; Json row; Json params; const char* text; long index; } cases[] = {
        {"hor_docente", kWeek, weekly("Lunes"), nullptr, "Cálculo Diferencial - Grupo 02", 1},
        {"hoy_docente", kToday, today(), nullptr, "MAT101-02", 0},
        {"gru_docente3", "/notf63/srcalumprograma/fetch", {{"nom_largo", "Ana Pérez Gómez"}}, {{"id_grupo", 3107}},
         "Ana Pérez Gómez", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        openWith(c.screen, c.path, table(Json::array({c.row})), c.params);
        // Counted after the list's own request, so a request caused by the touch would show as a
        // difference.
        const auto sent = sim.http.requests().size();
        const auto* text = sim.findText(c.text);
        ASSERT_NE(text, nullptr);
        const auto box = text->contentFrame();
        // Press and release are sent separately, because tap() would lift the finger before the
        // highlight could be read.
        const platform::Point at{box.x + box.width / 2, box.y + box.height / 2};
        sim.press(at);
        EXPECT_EQ(list()->highlightedRow(), c.index);
        sim.release(at);
        // -1 means that no row is highlighted.
        EXPECT_EQ(list()->highlightedRow(), -1);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.screen);
        EXPECT_EQ(sim.http.requests().size(), sent);
    }
}

// ---- hoy_docente

TEST_F(SchedulesTest, TodayRowShowsGroupRoomAndTimes) {
    // Unlike the weekly list, a null room shows as an empty text here, with neither the "Aula: "
    // label nor "Sin definir".
    const struct { const char* name; Json changes; std::vector<std::string> lines; } cases[] = {
        {"complete", Json::object(),
         {"MAT101-02", "B-204", "Hor. inicio:  2:00:00 p.m - Hor. fin:  4:00:00 p.m"}},
        {"room missing stays empty", {{"nom_aula", nullptr}},
         {"MAT101-02", "", "Hor. inicio:  2:00:00 p.m - Hor. fin:  4:00:00 p.m"}},
        {"numeric group", {{"num_grupo", 2}}, {"2", "B-204", "Hor. inicio:  2:00:00 p.m - Hor. fin:  4:00:00 p.m"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("hoy_docente", kToday, table(Json::array({with(today(), c.changes)})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), c.lines);
        const auto texts = rowTextNodes(0);
        EXPECT_TRUE(texts[0]->font().bold);
        EXPECT_TRUE(texts[1]->font().bold);
        EXPECT_FALSE(texts[2]->font().bold);
        EXPECT_FALSE(isDayHeader(0));
    }
}

TEST_F(SchedulesTest, EmptyAndFailedReplies) {
    // A successful reply without rows, or without a response at all, shows the empty-state text
    // and no alert. A failed one shows an alert instead of that text, and the title tells a
    // refusal ("Aviso") from a body that cannot be parsed ("Mensaje").
    const RowlessReply cases[] = {
        {"day without classes", R"({"status":0,"totalRows":0,"response":[]})", true, nullptr},
        {"no response", R"({"status":0})", true, nullptr},
        {"refused", R"({"status":-1,"errors":{"form":"Sin permiso"}})", false, "Aviso"},
        {"cut off reply", R"({"status":0,"response":[)", false, "Mensaje"},
    };
    for (const char* screen : {"hor_docente", "hoy_docente"}) {
        for (const auto& c : cases) expectRowless(screen, nullptr, c);
    }
}

TEST_F(SchedulesTest, RowsOfWrongShapeShowEmptyFields) {
    // The first three rows have no weekday, so they share one header with an empty text: header 0,
    // classes 1 to 3. Martes then brings header 4 and class 5, six rows in all.
    const Json rows = Json::array({"no es un objeto", 5, nullptr, weekly("Martes")});
    openWith("hor_docente", kWeek, table(rows));
    // Each row still counts; a row that is not an object has no fields.
    ASSERT_EQ(rowCount(), 6u);
    EXPECT_TRUE(isDayHeader(0));
    EXPECT_EQ(rowTexts(1), (std::vector<std::string>{"", "Aula: Sin definir", "Desde el:  - Hasta el: ",
                                                     "Hor. inicio:   - Hor. fin:  "}));
    EXPECT_EQ(rowTexts(4), std::vector<std::string>{"Martes"});
}

}  // namespace
}  // namespace teaching_test
