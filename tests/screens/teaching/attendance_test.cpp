// Attendance registration: the teacher's classes, open or closed for
// registration, and the students of one class with their three checkboxes.

#include <array>
#include <string>
#include <vector>

#include "screens/teaching/teaching_fixture.h"

namespace teaching_test {
namespace {

// Runs the two attendance screens in a simulator: "asi_docente" lists classes, and "asi_docente2"
// lists the students of one class with three checkboxes each. Tapping an open class passes its
// group and schedule on as parameters, which then appear in the address of the student read and of
// each update. Releasing a checkbox applies the rules that link the boxes and sends one update at
// once, without waiting for earlier ones to be answered. The tests compare the boxes on screen
// with the request bodies, then answer or fail the request and check that the boxes stay as they
// were set.
constexpr const char* kClasses = "/notf18/srcgrupo/fetch";
constexpr const char* kStudents = "/notf18/srcalumprograma/fetch";
constexpr const char* kUpdate = "/notf18/srcalumprograma/update";

// The students' read, byte for byte as the service is sent it (before Base64).
constexpr const char* kGoldenStudentsBody =
    "{\r    \"dataSource\": \"NOTF18_SRCALUMPROGRAMADATASOURCE\", \r    \"operationType\": \"fetch\", \r"
    "    \"startRow\": 0, \r    \"endRow\": 100, \r    \"sortBy\": [\r        \"nom_largo\"\r    ], \r"
    "    \"textMatchStyle\": \"substring\", \r    \"componentId\": \"NOTF18_SRCALUMPROGRAMALIST\", \r"
    "    \"data\": {\r        \"est_pago\": true\r    }, \r    \"oldValues\": null\r}";

Json classRow(bool open) {
    return {{"id_grupo", 3107},
            {"id_horario", 88},
            {"nom_materia", "Cálculo Diferencial - Grupo 02"},
            {"nom_tip_sesion", "Teórica"},
            {"limite_registro", "Lunes 07:00 a 09:15"},
            {"ind_habilitado", open}};
}
// The id 5501 is repeated in updateBody(), and the two must agree for the body comparisons to
// hold.
Json student(bool attended = false, bool late = false, bool excused = false) {
    return {{"id_alum_programa", 5501}, {"nom_largo", "Ana Pérez Gómez"}, {"cod_alumno", "20191020"},
            {"ind_asistencia", attended}, {"ind_llegada_tarde", late}, {"ind_excusa", excused}};
}
// The same group and schedule as in classRow(), so a tap on that row must open the students with
// exactly these parameters. Both are numbers here, and the comparison tells them from texts.
const Json kClassParams = {{"id_grupo", 3107}, {"id_horario", 88}};

// The attendance update body for one student state.
Json updateBody(bool attended, bool late, bool excused) {
    // Only the three flags in data change between calls. oldValues is a fixed block: its
    // ind_asistencia stays false even for a student who was shown as attended. Types count as well
    // as values, since hor_inicio is the text "37200" while hor_fin is the number 42600.
    return {{"operationType", "update"},
            {"exportID", "all"},
            {"data",
             {{"id_alum_programa", 5501}, {"ind_asistencia", attended}, {"ind_llegada_tarde", late}, {"ind_excusa", excused}}},
            {"oldValues",
             {{"num_criteria", 1}, {"id_horario", 88}, {"id_alum_programa", 5501}, {"id_grupo", 3107},
              {"fec_inicio", "2015-10-13 00:00:00.0"}, {"hor_inicio", "37200"}, {"hor_fin", 42600},
              {"not_definitiva", 0}, {"est_pago", true}, {"ind_asistencia", false}, {"ind_llegada_tarde", false},
              {"ind_habilitado", false}, {"ind_excusa", false}, {"tot_fallas", 3}, {"sqloperator", ""}}}};
}

class AttendanceTest : public TeachingTest {
protected:
    // Opens the list with kClassParams, so the expected student and update addresses end in group
    // 3107 and schedule 88.
    void openStudents(const Json& rows) { openWith("asi_docente2", kStudents, table(rows), kClassParams); }
    // Returns the boxes of one row in the order attended, late, excused, the same order that
    // release() uses for its index.
    [[nodiscard]] std::array<bool, 3> states(std::size_t index = 0) {
        const auto boxes = checkboxes(index);
        EXPECT_EQ(boxes.size(), 3u);
        // A fatal ASSERT cannot be used in a function that returns a value, so the mismatch is
        // recorded above and this return keeps the indexing below in range.
        if (boxes.size() != 3) return {};
        return {boxes[0]->on(), boxes[1]->on(), boxes[2]->on()};
    }
    // Taps box 0 (attended), 1 (late) or 2 (excused) of a row. The function returns void so that
    // ASSERT_GT can stop it before an index out of range; that ends only this helper, and the
    // calling test goes on.
    void release(std::size_t box, std::size_t index = 0) {
        const auto boxes = checkboxes(index);
        ASSERT_GT(boxes.size(), box);
        tapInRow(index, *boxes[box]);
    }
};

// ---- asi_docente

TEST_F(AttendanceTest, ClassesAreAskedForWithTheTeacherToken) {
    open("asi_docente");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    const std::string prefix = std::string(kProjectUrl) + kClasses + "?usuario=";
    // rfind with position 0 can match only at the very start, so a result of 0 means that the
    // address begins with the prefix. The token is then whatever lies between "usuario=" and the
    // next '&'.
    ASSERT_EQ(sent.url.rfind(prefix, 0), 0u) << sent.url;
    const auto tokenEnd = sent.url.find('&', prefix.size());
    const auto teacherToken = sent.url.substr(prefix.size(), tokenEnd - prefix.size());
    EXPECT_NE(teacherToken, token());
    EXPECT_EQ(sent.url.substr(tokenEnd), "&id_tercero=412&cod_periodo=2024-2");
    // With exceptions turned off, text that is not JSON gives a discarded value, so a bad token
    // fails this comparison instead of throwing out of the test.
    EXPECT_EQ(Json::parse(decodedText(teacherToken), nullptr, false),
              (Json{{"codUsuario", "79845123"}, {"numIdentificacion", "79845123"}, {"idTercero", "412"},
                    {"estado", true}, {"tiempoAgotado", false}, {"reiniciar", false}, {"prueba", true},
                    {"codPerfil", "3"}, {"empPerfil", "1"}, {"idEmpresa", "1"}, {"mobile", true},
                    {"codPeriodo", "2024-2"}}));
    EXPECT_EQ(decodedBody(sent), fetchBody());
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.log.hasLine("FILE: asi_docente"));
    EXPECT_TRUE(sim.showsImage("images/titulo_asistencia.png"));
    EXPECT_TRUE(sim.showsImage("images/backasistencia.jpg"));
}

TEST_F(AttendanceTest, OpenClassesAreBlackAndClosedOnesRed) {
    // Only a JSON true opens a class. A missing flag, the text "true" and the number 1 all count
    // as closed.
    const struct { const char* name; Json flag; bool open; } cases[] = {
        {"open", true, true}, {"closed", false, false}, {"flag missing", nullptr, false},
        {"flag as text is no flag", "true", false}, {"flag as number is no flag", 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("asi_docente", kClasses, table(Json::array({with(classRow(true), {{"ind_habilitado", c.flag}})})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Cálculo Diferencial - Grupo 02", "Teórica",
                                                         "Lunes 07:00 a 09:15"}));
        EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
        EXPECT_TRUE(rowTextNodes(0)[0]->font().bold);
        EXPECT_FALSE(rowTextNodes(0)[1]->font().bold);
        for (const auto* text : rowTextNodes(0)) {
            const auto colour = text->color();
            if (c.open) {
                EXPECT_EQ(colour, platform::Color::rgb(0, 0, 0));
            } else {
                // Red is tested as a range, so the exact shade may change as long as red stays
                // above 150 and green below 80.
                EXPECT_GT(colour.r, 150);
                EXPECT_LT(colour.g, 80);
            }
        }
    }
}

TEST_F(AttendanceTest, AnOpenClassOpensItsStudentsWithGroupAndSchedule) {
    // The values travel to the next screen as received: 3107 stays a number and "3107" stays a
    // text. Only the address encodes them, so "H 9" becomes H%209 there but keeps its space in the
    // parameters. A missing value becomes an empty text, and its name still appears in the
    // address.
    const struct { const char* name; Json changes; Json params; const char* rest; } cases[] = {
        {"numbers", Json::object(), kClassParams, "&id_grupo=3107&id_horario=88"},
        {"texts", {{"id_grupo", "3107"}, {"id_horario", "H 9"}}, {{"id_grupo", "3107"}, {"id_horario", "H 9"}},
         "&id_grupo=3107&id_horario=H%209"},
        {"missing", {{"id_grupo", nullptr}, {"id_horario", nullptr}}, {{"id_grupo", ""}, {"id_horario", ""}},
         "&id_grupo=&id_horario="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("asi_docente", kClasses, table(Json::array({with(classRow(true), c.changes)})));
        // The tap lands on the session type, not on the class name, so the row has to react beyond
        // its title.
        ASSERT_TRUE(sim.tap("Teórica"));
        EXPECT_EQ(came(), Came::FromRight);
        sim.finishTransition();
        ASSERT_EQ(sim.current(), "asi_docente2");
        EXPECT_EQ(currentParams(), c.params);
        EXPECT_EQ(sim.http.last().url, url(kStudents, c.rest));
        EXPECT_TRUE(sim.alerts.shown().empty());
        // The student read was never answered; it is dropped so that it does not stay open into
        // the next case.
        sim.http.dropPending();
    }
}

TEST_F(AttendanceTest, AClosedClassOnlyTellsItsWindow) {
    const struct { const char* name; Json changes; const char* text; } cases[] = {
        {"closed", {{"ind_habilitado", false}}, "Solo puede registrar en el horario de: Lunes 07:00 a 09:15"},
        {"flag missing", {{"ind_habilitado", nullptr}}, "Solo puede registrar en el horario de: Lunes 07:00 a 09:15"},
        {"window missing", {{"ind_habilitado", false}, {"limite_registro", nullptr}},
         "Solo puede registrar en el horario de: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // shown() also keeps the alerts of earlier cases, so the new one is counted against this
        // starting value.
        const auto before = sim.alerts.shown().size();
        openWith("asi_docente", kClasses, table(Json::array({with(classRow(true), c.changes)})));
        // Counted after the screen has loaded, so its own read is left out and any further request
        // must come from the tap.
        const auto sent = sim.http.requests().size();
        ASSERT_TRUE(sim.tap("Cálculo Diferencial - Grupo 02"));
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "asi_docente");
        EXPECT_EQ(sim.http.requests().size(), sent);
        ASSERT_EQ(sim.alerts.shown().size(), before + 1);  // one alert for press and tap together
        EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Limite", c.text, {"OK"}}));
        EXPECT_TRUE(sim.alerts.press("OK"));
        EXPECT_FALSE(sim.app.exitRequested());
    }
}

TEST_F(AttendanceTest, BackButtonsReturnOneStep) {
    const struct { const char* screen; const char* target; } cases[] = {
        {"asi_docente", "ScreenMenuDocente"}, {"asi_docente2", "asi_docente"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        open(c.screen, kClassParams);
        EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png"));
        ASSERT_TRUE(sim.tapImage("images/volver.png"));
        EXPECT_EQ(came(), Came::FromLeft);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.target);
        // Going back hands over no parameters: the group and schedule given to "asi_docente2" must
        // not reach the class list.
        EXPECT_TRUE(currentParams().is_null());
        sim.http.dropPending();
    }
}

// ---- asi_docente2

TEST_F(AttendanceTest, StudentsAreAskedForWithTheFixedMultiLineBody) {
    open("asi_docente2", kClassParams);
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(kStudents, "&id_grupo=3107&id_horario=88"));
    EXPECT_EQ(sim::header(sent, "Content-Type"), "application/json;charset=UTF-8");
    // Compared as raw text first, because a comparison of parsed JSON ignores white space and
    // would not notice a change to the "\r" breaks or the indentation. The parsed check after it
    // confirms that the same text is valid JSON with the intended values.
    EXPECT_EQ(decodedText(sent.body), kGoldenStudentsBody);
    EXPECT_EQ(decodedBody(sent), (Json{{"dataSource", "NOTF18_SRCALUMPROGRAMADATASOURCE"}, {"operationType", "fetch"},
                                       {"startRow", 0}, {"endRow", 100}, {"sortBy", {"nom_largo"}},
                                       {"textMatchStyle", "substring"}, {"componentId", "NOTF18_SRCALUMPROGRAMALIST"},
                                       {"data", {{"est_pago", true}}}, {"oldValues", nullptr}}));
    // The student read runs without the busy indicator, unlike the class list, which turns it on.
    EXPECT_FALSE(sim.alerts.busy());
    EXPECT_TRUE(sim.log.hasLine("FILE: asi_docente2"));
    EXPECT_FALSE(sim.showsImage("images/backasistencia.jpg"));
}

TEST_F(AttendanceTest, StudentRowShowsCodeNameAndThreeCheckboxesFromItsFlags) {
    // A box is ticked only by a JSON true: missing flags, the text "true" and the number 1 leave
    // it off. The flags are shown as received, without applying the rules that a release applies.
    const struct { const char* name; Json changes; std::array<bool, 3> on; } cases[] = {
        {"none", Json::object(), {false, false, false}},
        {"attended late", {{"ind_asistencia", true}, {"ind_llegada_tarde", true}}, {true, true, false}},
        {"excused", {{"ind_excusa", true}}, {false, false, true}},
        {"flags missing", {{"ind_asistencia", nullptr}, {"ind_llegada_tarde", nullptr}, {"ind_excusa", nullptr}},
         {false, false, false}},
        {"flags as texts are off", {{"ind_asistencia", "true"}, {"ind_excusa", 1}}, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openStudents(Json::array({with(student(), c.changes)}));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Identificación: 20191020", "Ana Pérez Gómez", kAsistio,
                                                         kLlegoTarde, "Excusa?: "}));
        EXPECT_EQ(states(), c.on);
        const auto code = rowTextNodes(0)[0]->color();
        // Equal channels make it a grey; above 0 excludes black, and below 128 keeps it dark.
        EXPECT_TRUE(code.r == code.g && code.g == code.b && code.r > 0 && code.r < 128) << "the code line is dark grey";
        for (const auto* box : checkboxes(0)) {
            // The loop holds the box as const, so the cast is there to call image() on it; only
            // the file name is read.
            EXPECT_EQ(const_cast<platform::Checkbox*>(box)->image().file(), "images/checkbox-custom.png");
            EXPECT_EQ(box->scale(), 2);
        }
    }
}

TEST_F(AttendanceTest, MissingStudentFieldsShowEmpty) {
    // Only the id is given. The missing name remains as an empty text and does not drop out, so
    // the labels keep their places in the row.
    openStudents(Json::array({Json{{"id_alum_programa", 9}}}));
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Identificación: ", "", kAsistio, kLlegoTarde, "Excusa?: "}));
    EXPECT_EQ(states(), (std::array<bool, 3>{false, false, false}));
}

TEST_F(AttendanceTest, EachReleaseAppliesTheRulesAndSendsOneUpdate) {
    // The values 0, 1 and 2 are used directly as checkbox indexes by release(), so their order
    // must stay that of the boxes in a row.
    enum Box { Attended, Late, Excused };
    // Late implies attended: clearing attended clears late, and setting late sets attended.
    // Excused stands apart from both. From {true, true, true}, releasing attended gives {false,
    // false, true}; from all false, releasing late gives {true, true, false}. The expected body is
    // built from the states after the rules, so the update must be put together once the linked
    // box has changed.
    const struct {
        const char* name;
        std::array<bool, 3> before;
        Box released;
        std::array<bool, 3> after;
    } cases[] = {
        {"attended off also clears late", {true, true, false}, Attended, {false, false, false}},
        {"attended off keeps excused", {true, true, true}, Attended, {false, false, true}},
        {"attended on leaves late off", {false, false, false}, Attended, {true, false, false}},
        {"late on marks attended", {false, false, false}, Late, {true, true, false}},
        {"late on keeps excused", {false, false, true}, Late, {true, true, true}},
        {"late off keeps attended", {true, true, false}, Late, {true, false, false}},
        {"excused on sends the others as shown", {true, true, false}, Excused, {true, true, true}},
        {"excused off", {false, false, true}, Excused, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openStudents(Json::array({student(c.before[0], c.before[1], c.before[2])}));
        const auto sentBefore = sentTo(kUpdate).size();
        release(c.released);
        EXPECT_EQ(states(), c.after);
        const auto updates = sentTo(kUpdate);
        ASSERT_EQ(updates.size(), sentBefore + 1);
        const auto& sent = updates.back();
        EXPECT_EQ(sent.method, "PUT");
        EXPECT_EQ(sent.url, url(kUpdate, "&id_grupo=3107&id_horario=88"));
        EXPECT_EQ(decodedBody(sent), updateBody(c.after[0], c.after[1], c.after[2]));
        EXPECT_TRUE(sim.alerts.busy());
        // The reply holds one empty row, which carries no flags; the boxes must keep their new
        // states and not be reset from it.
        answer(kUpdate, table(Json::array({Json::object()})));
        EXPECT_FALSE(sim.alerts.busy());
        EXPECT_EQ(states(), c.after);
    }
}

// The checkbox a rule moves cross-fades between its frames on the runtime's
// clock; its new state counts at once (the update already carries it).
TEST_F(AttendanceTest, TheLinkedCheckboxTurnsWithAShortCrossFade) {
    // Frame 0 is the box off and frame 1 the box on. released is the box that is tapped, and
    // linked is the one that a rule moves as a result.
    const struct { const char* name; Json row; std::size_t released, linked; int from, to; Json body; } cases[] = {
        {"attended off turns late off", student(true, true), 0, 1, 1, 0, updateBody(false, false, false)},
        {"late on turns attended on", student(), 1, 0, 0, 1, updateBody(true, true, false)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openStudents(Json::array({c.row}));
        const auto shown = [&] {
            std::vector<std::pair<int, double>> frames;  // (frame, alpha) of each image drawn
            for (const auto& child : checkboxes(0).at(c.linked)->children())
                if (const auto* image = dynamic_cast<const platform::Image*>(child.get()); image && image->alpha() > 0)
                    frames.emplace_back(image->frame(), image->alpha());
            return frames;
        };
        release(c.released);
        EXPECT_EQ(checkboxes(0).at(c.linked)->on(), bool(c.to));
        EXPECT_EQ(decodedBody(sentTo(kUpdate).back()), c.body);
        // No time has passed since the release, so the old frame is still the only one visible,
        // although on() already gives the new state.
        EXPECT_EQ(shown(), (std::vector<std::pair<int, double>>{{c.from, 1.0}})) << "not in one frame";
        // Two steps of 75 cover the whole fade: after the first both frames are near half
        // strength, from 0.4 to 0.6, and after the second only the new one is visible, at 1.0.
        sim.advance(75);
        const auto halfway = shown();
        ASSERT_EQ(halfway.size(), 2u);
        EXPECT_EQ(halfway[0].first, c.from);
        EXPECT_NEAR(halfway[0].second, 0.5, 0.1);
        EXPECT_EQ(halfway[1].first, c.to);
        EXPECT_NEAR(halfway[1].second, 0.5, 0.1);
        sim.advance(75);
        EXPECT_EQ(shown(), (std::vector<std::pair<int, double>>{{c.to, 1.0}}));
        // shown() skips images with alpha 0, so the children are counted as well; otherwise an old
        // frame left invisible in the box would go unnoticed.
        EXPECT_EQ(checkboxes(0).at(c.linked)->children().size(), 1u) << "nothing left over";
        answer(kUpdate, table(Json::array({Json::object()})));
    }
}

// ---- what an assistive tool reads and does

TEST_F(AttendanceTest, AClosedClassSaysSoInItsNameNotOnlyInRed) {
    openWith("asi_docente", kClasses, table(Json::array({classRow(true), with(classRow(false), {{"nom_materia", "Física I"}})})));
    ASSERT_TRUE(sim.accessible("Cálculo Diferencial - Grupo 02, Teórica, Lunes 07:00 a 09:15"));
    // The closed row reads its three texts in order and then adds "registro cerrado". The open row
    // above is found by its texts alone, so the addition must depend on the flag.
    const auto closed = sim.accessible("Física I, Teórica, Lunes 07:00 a 09:15, registro cerrado");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->role, platform::Role::ListItem);
    EXPECT_TRUE(closed->has(platform::Action::Press)) << "it still answers with its alert";
    EXPECT_EQ(sim.accessible("Volver")->role, platform::Role::Button);
    EXPECT_EQ(sim.accessible("Asistencia")->role, platform::Role::Image) << "the title image reads its caption";
}

TEST_F(AttendanceTest, CheckboxesAreNamedByTheirLabelsAndToggleAsATapWould) {
    openStudents(Json::array({student(true, false, false)}));
    const auto row = sim.accessible("Identificación: 20191020, Ana Pérez Gómez");
    ASSERT_TRUE(row) << "the labels name the checkboxes, not the row again";
    ASSERT_EQ(row->children.size(), 3u);
    std::vector<std::pair<std::string, bool>> boxes;
    // Collected in child order, so the comparison fixes the order in which the boxes are read as
    // well as their names and states.
    for (const auto& b : row->children) boxes.emplace_back(b.name, b.states.checked);
    // Named by the labels as written, without the ": " after them.
    const auto name = [](const std::string& label) { return label.substr(0, label.size() - 2); };
    EXPECT_EQ(boxes, (std::vector<std::pair<std::string, bool>>{
                         {name(kAsistio), true}, {name(kLlegoTarde), false}, {"Excusa?", false}}));
    EXPECT_EQ(row->children[0].role, platform::Role::CheckBox);

    ASSERT_TRUE(sim.act(name(kLlegoTarde), platform::Action::Toggle));
    // Attended was already on, so toggling late changes just that box; the rule that sets attended
    // has nothing left to do.
    EXPECT_EQ(states(), (std::array<bool, 3>{true, true, false}));
    EXPECT_TRUE(sim.accessible(name(kLlegoTarde))->states.checked);
    const auto updates = sentTo(kUpdate);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].url, url(kUpdate, "&id_grupo=3107&id_horario=88"));
    EXPECT_EQ(decodedBody(updates[0]), updateBody(true, true, false)) << "the same update a tap sends";
}

TEST_F(AttendanceTest, QuickChangesSendOneUpdateEachWithTheStateAtThatMoment) {
    openStudents(Json::array({student()}));
    release(1);  // late on: attended too
    release(2);  // excused on
    release(0);  // attended off: late off
    // None of the three updates has been answered yet, so each body must hold the state at its own
    // release: {true, true, false}, then {true, true, true}, then {false, false, true}. If the
    // bodies were built later from the boxes, all three would show the last state.
    const auto updates = sentTo(kUpdate);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(decodedBody(updates[0])["data"], updateBody(true, true, false)["data"]);
    EXPECT_EQ(decodedBody(updates[1])["data"], updateBody(true, true, true)["data"]);
    EXPECT_EQ(decodedBody(updates[2])["data"], updateBody(false, false, true)["data"]);
    EXPECT_EQ(states(), (std::array<bool, 3>{false, false, true}));
}

TEST_F(AttendanceTest, EachStudentSendsItsOwnEnrolment) {
    openStudents(Json::array({student(), with(student(), {{"id_alum_programa", "5502"}, {"nom_largo", "Luis Mora"}})}));
    ASSERT_EQ(rowCount(), 2u);
    // Releases the excused box of the second row; the first row must stay untouched.
    release(2, 1);
    const auto updates = sentTo(kUpdate);
    ASSERT_EQ(updates.size(), 1u);
    // The id goes back in the type in which it came: this student's is the text "5502", while the
    // first student's is the number 5501.
    EXPECT_EQ(decodedBody(updates[0])["data"]["id_alum_programa"], "5502");
    EXPECT_EQ(states(0), (std::array<bool, 3>{false, false, false}));
    EXPECT_EQ(states(1), (std::array<bool, 3>{false, false, true}));
}

TEST_F(AttendanceTest, AFailedUpdateOnlyAlertsAndKeepsWhatTheTeacherSet) {
    const struct { const char* name; std::string body; const char* title; } cases[] = {
        {"refused", R"({"status":-1,"errors":{"form":"Registro cerrado<br>Intente luego"}})", "Aviso"},
        {"not JSON", "Internal Server Error", "Mensaje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openStudents(Json::array({student()}));
        // Counted before the release, to show that a failed update does not read the students
        // again. The boxes keep {true, true, false}, even though the service refused the change.
        const auto reads = sentTo(kStudents).size();
        const auto alerts = sim.alerts.shown().size();
        release(1);
        // Both cases fail with HTTP 500, so the alert's title comes from the body: a readable
        // refusal gives "Aviso", and anything that is not JSON gives "Mensaje".
        sim.http.answer(std::string(kUpdate) + "?", 500, c.body);
        sim.settle();
        ASSERT_EQ(sim.alerts.shown().size(), alerts + 1);
        EXPECT_EQ(sim.alerts.shown().back().title, c.title);
        EXPECT_EQ(states(), (std::array<bool, 3>{true, true, false}));
        EXPECT_EQ(sentTo(kStudents).size(), reads);
        EXPECT_FALSE(sim.alerts.busy());
        // Closes the alert so that the next case starts without it.
        sim.alerts.press("Continuar");
    }
    // Closed alerts stay in shown(), so index 0 is still the refusal from the first case. The <br>
    // in its message has become a line break.
    EXPECT_EQ(sim.alerts.shown()[0].text, "Registro cerrado\nIntente luego");
}

TEST_F(AttendanceTest, EmptyAndFailedListReplies) {
    // A status of 0 without rows goes with no alert title, whether response is absent or an empty
    // array. A negative status gives "Aviso", and valid JSON that is an array instead of an object
    // gives "Mensaje", like a reply that cannot be read.
    const struct { const char* screen; RowlessReply reply; } cases[] = {
        {"asi_docente", {"no rows", R"({"status":0,"totalRows":0})", true, nullptr}},
        {"asi_docente", {"refused", R"({"status":-7,"errors":{"form":"Sin horario"}})", false, "Aviso"}},
        {"asi_docente2", {"no rows", R"({"status":0,"totalRows":0,"response":[]})", true, nullptr}},
        {"asi_docente2", {"an array is no reply", R"([1,2])", false, "Mensaje"}},
    };
    for (const auto& c : cases) expectRowless(c.screen, kClassParams, c.reply);
}

}  // namespace
}  // namespace teaching_test
