// The student, enrollment, teaching and grade-entry endpoints of the real demo service: the data each
// screen reads is there, and every update persists (across a restart where the app relies on it).
#include <set>

#include "demo_client.h"

namespace {

using namespace demo_test;

// Identity 1001 with tokenFor's default profile "1"; the teacher below is identity 2001 with
// profile "3". The tests put these Base64 texts into the query string as they are.
const std::string kStudent = tokenFor("1001");
const std::string kTeacher = tokenFor("2001", "3");

// Traffic-light category of a course row, numbered as the app's legend filters them.
int category(const Json& row) {
    // The order of the checks decides: an approved course is 1 whatever its other fields say, and
    // a repeated course is 2 only while it is not enrolled. With num_repite 2 and ind_matricula
    // true the second test fails and the result is 4. A missing field counts as false or 0.
    if (row.value("ind_aprobada", false)) return 1;
    if (row.value("num_repite", 0) > 0 && !row.value("ind_matricula", false)) return 2;
    return row.value("ind_matricula", false) ? 4 : 3;
}

TEST_F(DemoServiceTest, StudentRecordsCoverEveryScreen) {
    const Json storedBody = {{"operationType", "fetch"}, {"data", {{"id_tercero", "1001"}, {"estado", true}}}};
    const auto programs = call("POST", "/notf81/srcalumnos/fetch", kStudent, "", storedBody);
    // This has to stop the test, because the schedule request further down reads rows()[0] of this
    // reply.
    ASSERT_GE(programs.rows().size(), 2U) << "several programs";

    // Each entry gives a path, its further query parameters and the least number of rows. Lower
    // bounds let the demo data grow without touching the test.
    const struct { const char* name; std::string path; std::string extra; std::size_t atLeast; } lists[] = {
        {"enrolled courses", "/matf88/srcencmatricula/fetch", "&id_alum_programa=11", 5},
        {"grade items", "/matf88/srcdetmatricula/fetch", "&id_alum_programa=11&id_grupo=101", 3},
        {"averages by level", "/notf81/srcvisalumnivel/fetch", "&id_alum_programa=11", 3},
        {"summary by period", "/notf74/srcvishispromedioweb/fetch", "&id_alum_programa=11", 3},
        {"schedule programs", "/pacf1a/srcalumnos/fetch", "", 1},
        {"liquidations", "/matf88/srcencliquidacion/fetch", "&id_alum_programa=11", 2},
        {"liquidation items", "/matf88/srcdetliquidacion/fetch", "&id_enc_liquidacion=501", 2},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        const auto reply = call("POST", l.path, kStudent, l.extra);
        ASSERT_EQ(reply.status(), 0) << reply.body;
        EXPECT_GE(reply.rows().size(), l.atLeast);
        // totalRows must equal the rows actually sent, so these lists arrive whole in one reply.
        EXPECT_EQ(reply.json["totalRows"], reply.rows().size());
    }

    // Every status strip of the course list is represented.
    std::set<std::string> strips;
    // The first matching branch names the strip, so a cancelled course (est_matricula 5) counts as
    // cancelled even if it is also unpaid, and a sanction shows only on a course that none of the
    // earlier branches took.
    for (const auto& c : call("POST", "/matf88/srcencmatricula/fetch", kStudent, "&id_alum_programa=11").rows()) {
        if (c["est_matricula"] == 5) strips.insert("cancelled");
        else if ((c["ind_operacion"] == 2 || c["ind_operacion"] == 3) && c["est_pago"] == 1) strips.insert("added");
        else if (c["est_pago"] == 0) strips.insert("unpaid");
        else if (c["est_sancion"] == true) strips.insert("sanctioned");
        else strips.insert("normal");
    }
    // Comparing whole sets asks for all five strips to occur at least once; how many courses share
    // one does not matter.
    EXPECT_EQ(strips, (std::set<std::string>{"added", "cancelled", "normal", "sanctioned", "unpaid"}));

    // The schedule needs a period as well as a program, and takes it from the first row of the
    // program list.
    const auto week = call("POST", "/pacf1a/srchorario/fetch", kStudent,
                           "&cod_periodo=" + programs.rows()[0]["cod_periodo"].get<std::string>() + "&id_alum_programa=11");
    std::set<std::string> days;
    for (const auto& c : week.rows()) days.insert(c["dia_semana"]);
    EXPECT_GE(days.size(), 4U) << "a schedule over several days";
}

// Fetches the unfiltered list first to prove that all four categories exist, then asks for each
// one alone. The local category function is the yardstick, so the service's filter and that
// function must change together.
TEST_F(DemoServiceTest, TrafficLightFiltersByCategoryAndHoldsAllFour) {
    const auto all = call("POST", "/notf81/srcsemaforo/fetch", kStudent, "&id_alum_programa=11");
    ASSERT_EQ(all.status(), 0);
    EXPECT_EQ(all.json["endRow"], all.rows().size());
    std::set<int> seen;
    for (const auto& row : all.rows()) seen.insert(category(row));
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
    for (int code = 1; code <= 4; ++code) {
        SCOPED_TRACE(code);
        const auto filtered = call("POST", "/notf81/srcsemaforo/fetch", kStudent, "&id_alum_programa=11",
                                   {{"operationType", "fetch"}, {"data", {{"ind_color", code}}}});
        // Without this check an empty reply would pass, since the loop below would have nothing to
        // compare.
        ASSERT_FALSE(filtered.rows().empty());
        for (const auto& row : filtered.rows()) EXPECT_EQ(category(row), code) << row.dump();
    }
    // A code outside 1 to 4 is an error with status -1, not an empty list.
    EXPECT_EQ(call("POST", "/notf81/srcsemaforo/fetch", kStudent, "&id_alum_programa=11",
                   {{"operationType", "fetch"}, {"data", {{"ind_color", 7}}}}).status(), -1);
}

// Each case asks for something the student's token does not cover. Group 105 is requested under
// the student's own program 11, so the service has to check the course as well as the program; the
// last case leaves the program out altogether.
TEST_F(DemoServiceTest, StudentsSeeOnlyTheirOwnRecords) {
    const struct { const char* name; std::string path, extra; } cases[] = {
        {"another student's courses", "/matf88/srcencmatricula/fetch", "&id_alum_programa=31"},
        {"a course not taken", "/matf88/srcdetmatricula/fetch", "&id_alum_programa=11&id_grupo=105"},
        {"another student's liquidation", "/matf88/srcdetliquidacion/fetch", "&id_enc_liquidacion=505"},
        {"no program at all", "/notf81/srcvisalumnivel/fetch", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto reply = call("POST", c.path, kStudent, c.extra);
        EXPECT_EQ(reply.status(), -1);
        // A refusal must also carry text in errors.form; form() gives an empty string when the
        // reply has no errors object.
        EXPECT_FALSE(reply.form().empty());
    }
}

// ---- enrollment ----

class EnrollmentTest : public DemoServiceTest {
protected:
    // Asks the service each time, so every query() and offerRow() costs an extra request. at(0)
    // throws on an empty program list, which ends the test as a failure.
    std::string period() { return call("POST", "/matf32/srcalumprograma/fetch", kStudent).rows().at(0)["cod_periodo"]; }
    std::string query(int tem) { return "&cod_periodo=" + period() + "&id_alum_programa=11&id_tem_matricula=" + std::to_string(tem); }
    // Fetches the offer of one course anew and picks the group's row, so the seats and flags are
    // those of this moment. A group that is not offered gives a null Json, and reading a field of
    // that by key from a const value throws.
    Json offerRow(int tem, int group) {
        for (const auto& row : call("POST", "/matf32/srcofematricula/fetch", kStudent, query(tem)).rows())
            if (row["id_grupo"] == group) return row;
        return Json();
    }
    // Sends a fetched row's own fields back, so the row decides what the request means:
    // ind_mat_temporal true leaves a group the student holds, false takes one. Pass a row fetched
    // after the last change, or its seats, clash and held flags will be out of date. des_cruce is
    // "OK" in each request, even for a row with a clash.
    Answer registration(int tem, const Json& row) {
        return call("PUT", "/matf32/srcofematricula/update", kStudent, query(tem),
                    {{"operationType", "update"}, {"data", {{"num_criteria", 1}, {"id_tem_matricula", tem}, {"id_grupo", row["id_grupo"]},
                                                             {"num_cupo", row["num_cupo"]}, {"ind_cruce", row["ind_cruce"]},
                                                             {"ind_mat_temporal", row["ind_mat_temporal"]}, {"des_cruce", "OK"}}}});
    }
    // Goes through send() because the body is empty; call() would encode a JSON body and add it.
    Answer close() {
        return send("POST", base() + "/matf32/srctemmatricula/estado?usuario=" + kStudent + "&cod_periodo=" + period() +
                                "&id_alum_programa=11&ind_cierre=1", "");
    }
};

// Walks one chain of states in which each step depends on the one before: group 201 is refused
// while 205 is held, 205 is left, and then 201 can be taken. The first argument of offerRow and
// registration is the course, the second the group.
TEST_F(EnrollmentTest, SeatsGoDownWhenTakenAndUpWhenLeftAndClashesFollowTheChoice) {
    // The student holds group 205 of another course, which clashes with group 201.
    const auto before = offerRow(2, 201);
    ASSERT_EQ(before["ind_cruce"], true);
    // The clash text has to name the other course, so the student can tell what stands in the way.
    EXPECT_NE(before["des_cruce"].get<std::string>().find("Métodos Numéricos"), std::string::npos);
    EXPECT_EQ(registration(2, before).status(), -1) << "a clash is refused";
    const auto full = offerRow(2, 202);
    ASSERT_EQ(full["num_cupo"], 0);
    EXPECT_NE(registration(2, full).form(), "") << "a group without seats is refused";

    const auto held = offerRow(1, 205);
    ASSERT_EQ(held["ind_mat_temporal"], true);
    ASSERT_EQ(registration(1, held).status(), 0);  // leave it
    // Leaving a group gives its seat back, so the new count is the one read before leaving plus
    // one.
    EXPECT_EQ(offerRow(1, 205)["num_cupo"], held["num_cupo"].get<int>() + 1);

    // The row is fetched again because the earlier one still says ind_cruce true; with 205 left,
    // the same group must now show no clash.
    const auto free = offerRow(2, 201);
    EXPECT_EQ(free["ind_cruce"], false);
    ASSERT_EQ(registration(2, free).status(), 0);  // take it
    // Restarting on the same database file shows that the choice was stored and not just held in
    // memory.
    restart();
    const auto taken = offerRow(2, 201);
    // The seat count is compared with the row read just before taking the group, so the test does
    // not depend on a fixed number of seats.
    EXPECT_EQ(taken["num_cupo"], free["num_cupo"].get<int>() - 1);
    EXPECT_EQ(taken["ind_mat_temporal"], true);
    for (const auto& c : call("POST", "/matf32/srctemmatricula/fetch", kStudent, "&cod_periodo=" + period() + "&id_alum_programa=11&ind_pro_realizado=0").rows())
        if (c["id_tem_matricula"] == 2) {
            EXPECT_EQ(c["ind_mat_temporal"], true);
        }
}

// Tries to close too early, adds courses until the minimum is met, closes, and then checks that
// the closed state blocks further requests.
TEST_F(EnrollmentTest, ClosingNeedsTheMinimumUnitsAndThenRefusesChanges) {
    const auto early = close();
    EXPECT_EQ(early.status(), -1);
    EXPECT_NE(early.form().find("mínimo"), std::string::npos) << early.form();

    // Takes one group in each of three more courses, which lifts the enrollment over the minimum.
    // Only the first pair names its type; the others follow from it. Each row is fetched right
    // before it is sent.
    for (const auto& [tem, group] : {std::pair{3, 203}, {4, 204}, {5, 207}}) ASSERT_EQ(registration(tem, offerRow(tem, group)).status(), 0);
    const auto closed = close();
    ASSERT_EQ(closed.status(), 0) << closed.body;
    // The reply to closing gives this flag as the text "1", while the program list below gives it
    // as a boolean, so the two comparisons are not interchangeable.
    EXPECT_EQ(closed.json["ind_pro_realizado"], "1");
    EXPECT_TRUE(closed.form().empty());

    const auto program = call("POST", "/matf32/srcalumprograma/fetch", kStudent).rows().at(0);
    EXPECT_EQ(program["ind_pro_realizado"], true);
    // Group 207 was taken above, so this request would leave it if the enrollment were still open.
    // Closing a second time is refused too.
    EXPECT_FALSE(registration(5, offerRow(5, 207)).form().empty()) << "a closed enrollment takes no changes";
    EXPECT_FALSE(close().form().empty());
}

// Uses a student of its own, identity 3001 with program 31, whose offer can be read but not
// changed.
TEST_F(DemoServiceTest, ReadOnlyOfferCarriesItsMessageAndRefusesRegistration) {
    const auto token = tokenFor("3001");
    const auto period = call("POST", "/matf32/srcalumprograma/fetch", token).rows().at(0)["cod_periodo"].get<std::string>();
    const auto list = call("POST", "/matf32/srctemmatricula/fetch", token, "&cod_periodo=" + period + "&id_alum_programa=31&ind_pro_realizado=0");
    ASSERT_EQ(list.status(), 0);
    // The fetch itself succeeds with status 0; the read-only state is told through msg_oferta, and
    // the figures must still be present beside it.
    EXPECT_FALSE(list.json.value("msg_oferta", "").empty());
    for (const char* figure : {"num_niv_cursa", "min_uni_matricular", "max_uni_matricular", "nom_sede", "tot_uni_matriculadas"})
        EXPECT_TRUE(list.json.contains(figure)) << figure;
    const auto reply = call("PUT", "/matf32/srcofematricula/update", token, "&cod_periodo=" + period + "&id_alum_programa=31",
                            {{"data", {{"id_tem_matricula", 8}, {"id_grupo", 209}, {"ind_mat_temporal", true}}}});
    EXPECT_FALSE(reply.form().empty());
}

// ---- teaching ----

TEST_F(DemoServiceTest, TeacherListsCoverGroupsSchedulesAndToday) {
    const auto programs = call("POST", "/notf63/srcvisdocente/fetch", kTeacher, "",
                               {{"data", {{"estado", true}, {"num_identificacion", "79845123"}, {"cod_periodo", ""}}}});
    ASSERT_EQ(programs.status(), 0);
    // The teacher's token carries an empty codPeriodo, so the current period comes from the
    // sign-in reply.
    const auto period = signIn("cperez", "Docente1*").json["codPeriodo"].get<std::string>();
    // Starts with "&" so that it can follow another parameter or stand alone as call()'s extra
    // text.
    const auto withPeriod = "&id_tercero=2001&cod_periodo=" + period;
    EXPECT_GE(call("POST", "/notf63/srcgrupo/fetch", kTeacher, "&cod_unidad=ISIS" + withPeriod).rows().size(), 3U);
    EXPECT_GE(call("POST", "/notf63/srcalumprograma/fetch", kTeacher, "&id_grupo=101").rows().size(), 5U);
    EXPECT_EQ(call("POST", "/notf63/srcalumprograma/fetch", kTeacher, "&id_grupo=201").status(), -1) << "not the teacher's group";
    EXPECT_GE(call("POST", "/pacf1a/srchorariodocente/fetch", kTeacher, withPeriod).rows().size(), 7U);
    // This path has capital letters where the others are lower case, and it is sent exactly as
    // written.
    EXPECT_FALSE(call("POST", "/pacf1a/SrcHoyDocente/fetch", kTeacher, withPeriod).rows().empty()) << "there are classes every day";
}

// Helpers that find a class by whether its registration is open, mark one student in it and read
// that student back. A class is identified by its group and schedule ids together, which where()
// adds to both the update and the fetch.
class AttendanceTest : public DemoServiceTest {
protected:
    std::string period() { return signIn("cperez", "Docente1*").json["codPeriodo"]; }
    Json classes() { return call("POST", "/notf18/srcgrupo/fetch", kTeacher, "&id_tercero=2001&cod_periodo=" + period()).rows(); }
    // Returns the first class whose ind_habilitado matches, or a null Json if there is none;
    // callers check for null before using it.
    Json firstClass(bool open) {
        for (const auto& c : classes())
            if (c["ind_habilitado"] == open) return c;
        return Json();
    }
    static std::string where(const Json& c) {
        return "&id_grupo=" + std::to_string(c["id_grupo"].get<int>()) + "&id_horario=" + std::to_string(c["id_horario"].get<int>());
    }
    // The three flags go together in one update, so a call sets the student's whole attendance
    // state for that class.
    Answer mark(const Json& c, int student, bool attended, bool late, bool excused) {
        return call("PUT", "/notf18/srcalumprograma/update", kTeacher, where(c),
                    {{"exportID", "all"}, {"data", {{"id_alum_programa", student}, {"ind_asistencia", attended},
                                                    {"ind_llegada_tarde", late}, {"ind_excusa", excused}}}});
    }
    // Uses send() with hand-written text because call() would dump a Json value and lose the
    // carriage returns. Returns null when the student is not in the class list.
    Json studentRow(const Json& c, int student) {
        // The app sends this body as multi-line JSON with carriage returns.
        const std::string body = "{\r    \"operationType\": \"fetch\", \r    \"endRow\": 100, \r    \"data\": {\r        \"est_pago\": true\r    }\r}";
        for (const auto& row : send("POST", base() + "/notf18/srcalumprograma/fetch?usuario=" + kTeacher + where(c),
                                    core::util::base64(body)).rows())
            if (row["id_alum_programa"] == student) return row;
        return Json();
    }
};

TEST_F(AttendanceTest, ALateMarkPersistsAcrossARestartAndClosedClassesRefuse) {
    // Both kinds of class are needed: the open one takes the mark, the closed one must refuse it.
    const auto open = firstClass(true), closed = firstClass(false);
    ASSERT_FALSE(open.is_null()) << "some class is inside its registration window";
    ASSERT_FALSE(closed.is_null()) << "some class is outside it";
    EXPECT_FALSE(closed["limite_registro"].get<std::string>().empty());

    // Asks for paid students only, with the same filter that studentRow sends, so the student
    // picked here can be found again after the restart.
    const auto students = call("POST", "/notf18/srcalumprograma/fetch", kTeacher, where(open),
                               {{"endRow", 100}, {"data", {{"est_pago", true}}}}).rows();
    ASSERT_FALSE(students.empty());
    const int student = students[0]["id_alum_programa"];
    ASSERT_EQ(mark(open, student, true, true, false).status(), 0);
    restart();
    const auto row = studentRow(open, student);
    EXPECT_EQ(row["ind_asistencia"], true);
    EXPECT_EQ(row["ind_llegada_tarde"], true);
    EXPECT_EQ(row["ind_excusa"], false);

    const struct { const char* name; Json cls; bool attended, late; } refusals[] = {
        {"late without attending", open, false, true},
        {"class outside its window", closed, true, false},
    };
    // Each case breaks one rule: the first marks a student late but absent in an open class, the
    // second sends a valid mark to a class outside its window.
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(mark(r.cls, student, r.attended, r.late, false).form().empty());
    }
    EXPECT_EQ(studentRow(open, student)["ind_llegada_tarde"], true) << "a refused mark changes nothing";
}

TEST_F(DemoServiceTest, OwnClassMarkPersistsOnlyForEnabledClasses) {
    const auto period = signIn("cperez", "Docente1*").json["codPeriodo"].get<std::string>();
    const auto query = "&cod_unidad=ISIS&cod_pensum=2019&cod_periodo=" + period + "&id_tercero=2001";
    const auto rows = call("POST", "/nomf28/srcgrupo/fetch", kTeacher, query).rows();
    Json enabled, disabled;
    // The conditional chooses which variable receives the row, so each ends up with the last row
    // of its kind, or stays null if there is none.
    for (const auto& r : rows) (r["ind_habilitado"] == true ? enabled : disabled) = r;
    ASSERT_FALSE(enabled.is_null());
    ASSERT_FALSE(disabled.is_null());
    // Sends the same query as the fetch and names the class by id_cro_docente. The justification
    // goes back unchanged under oldValues.
    auto markClass = [&](const Json& r, bool used) {
        return call("PUT", "/nomf28/srcgrupo/update", kTeacher, query,
                    {{"data", {{"id_cro_docente", r["id_cro_docente"]}, {"ind_utilizada", used}}},
                     {"oldValues", {{"justificacion", r["justificacion"]}}}});
    };
    ASSERT_EQ(markClass(enabled, true).status(), 0);
    EXPECT_EQ(markClass(disabled, true).status(), -1);
    restart();
    // The rows are fetched again and matched by id, since enabled and disabled are copies made
    // before the update. The accepted mark must have survived the restart, and the refused one
    // must have left its class unmarked.
    for (const auto& r : call("POST", "/nomf28/srcgrupo/fetch", kTeacher, query).rows()) {
        if (r["id_cro_docente"] == enabled["id_cro_docente"]) {
            EXPECT_EQ(r["ind_utilizada"], true);
        }
        if (r["id_cro_docente"] == disabled["id_cro_docente"]) {
            EXPECT_EQ(r["ind_utilizada"], false);
        }
    }
}

// ---- grade entry ----

class GradeEntryTest : public DemoServiceTest {
protected:
    // Stores one grade. The student and the new values go in data, while the group and item they
    // belong to go in oldValues. Grade and absences are texts, so a test can send malformed ones
    // such as "4,5" or "tres".
    Answer store(int group, int item, const char* student, int program, const std::string& grade, const std::string& absences,
                 const std::string& remark = "") {
        return call("PUT", "/notf10/srcalumprograma/update", kTeacher, "&isc_dataFormat=json",
                    {{"operationType", "update"},
                     {"data", {{"id_tercero", student}, {"id_alum_programa", std::to_string(program)}, {"val_nota", grade},
                               {"num_fallas", absences}, {"obs_nota", remark}}},
                     {"oldValues", {{"num_criteria", 1}, {"id_grupo", std::to_string(group)}, {"num_nota", item}}}});
    }
    // Reads back one student's row for a grade item, found by program id; null when the group has
    // no such student.
    Json student(int group, int item, int program) {
        for (const auto& row : call("POST", "/notf10/srcalumprograma/fetch", kTeacher,
                                    "&id_grupo=" + std::to_string(group) + "&num_nota=" + std::to_string(item),
                                    {{"operationType", "fetch"}, {"sortBy", {"nom_largo"}}}).rows())
            if (row["id_alum_programa"] == program) return row;
        return Json();
    }
};

// Checks that the demo data holds an example of each state tested for here, from groups whose
// weights do not add up to 100 to items the teacher may not fill in.
TEST_F(GradeEntryTest, GroupsAndItemsReachEveryCheckOfTheScreens) {
    const auto period = signIn("cperez", "Docente1*").json["codPeriodo"].get<std::string>();
    bool weightsOff = false, noList = false;
    for (const auto& g : call("POST", "/notf10/srcgrupo/fetch", kTeacher, "&id_tercero=2001&cod_periodo=" + period + "&cod_unidad=ISIS").rows()) {
        weightsOff |= g["pes_tot_notas"] != 100;
        // A group without a value list is recognised by the missing val_posibles key, not by an
        // empty value.
        noList |= !g.contains("val_posibles");
    }
    EXPECT_TRUE(weightsOff);
    EXPECT_TRUE(noList);
    std::set<std::string> flags;
    // One item can add more than one flag: a delivered item outside its dates adds two. An item is
    // open only when it is undelivered and within its dates.
    for (const auto& i : call("POST", "/notf10/srcnotgrupo/fetch", kTeacher, "&id_grupo=101").rows()) {
        if (i["ind_entregado"] == true) flags.insert("delivered");
        if (i["est_fec_nota"] == false) flags.insert("out of dates");
        if (i["ind_entregado"] == false && i["est_fec_nota"] == true) flags.insert("open");
    }
    // Group 101 supplies the first three flags; group 103 is read only for an item the teacher
    // does not grade.
    for (const auto& i : call("POST", "/notf10/srcnotgrupo/fetch", kTeacher, "&id_grupo=103").rows())
        if (i["ind_dig_docente"] == false) flags.insert("not the teacher's");
    EXPECT_EQ(flags, (std::set<std::string>{"delivered", "not the teacher's", "open", "out of dates"}));

    // One known value for each list. They are compared as texts, so the decimal mark matters:
    // "3.5" is written with a point.
    const struct { const char* table; const char* sample; } lists[] = {{"NOTNUM", "3.5"}, {"CUALIT", "A"}, {"VALNOT", "5"}};
    for (const auto& l : lists) {
        SCOPED_TRACE(l.table);
        const auto reply = call("POST", "/core/srcgenerica/fetch", kTeacher,
                                std::string("&tip_tabla=") + l.table + "&add_blank=N&atributo=cod_tabla&isc_dataFormat=json",
                                {{"operationType", "fetch"}, {"endRow", 75}, {"data", Json::object()}, {"oldValues", nullptr}});
        // This endpoint puts its values under atributos, so rows(), which reads response, does not
        // fit here.
        const auto values = reply.json["atributos"];
        EXPECT_EQ(reply.json["totalRows"], values.size());
        EXPECT_NE(std::find(values.begin(), values.end(), l.sample), values.end());
    }
    // The same fetch without a group or item must still answer with status 0.
    EXPECT_EQ(call("POST", "/notf10/srcalumprograma/fetch", kTeacher, "&isc_dataFormat=json").status(), 0) << "the companion fetch";
}

// Stores a good grade, then sends requests that must each be refused, and finally checks that the
// good grade is still there.
TEST_F(GradeEntryTest, AStoredGradePersistsAcrossARestartAndBadGradesAreRefused) {
    ASSERT_EQ(store(101, 2, "1002", 21, "4.5", "2", "Buen trabajo").status(), 0);
    restart();
    const auto row = student(101, 2, 21);
    // The grade and absences were sent as the texts "4.5" and "2" and come back as numbers.
    EXPECT_EQ(row["val_nota"], 4.5);
    EXPECT_EQ(row["num_fallas"], 2);
    EXPECT_EQ(row["obs_nota"], "Buen trabajo");
    EXPECT_EQ(row["est_pago"], true);

    // Most entries vary the accepted request above (group 101, item 2, student 1002, program 21)
    // in one respect, so the refusal can be put down to the rule in its name. The others use a
    // group or student that brings the condition with it.
    const struct { const char* name; int group, item; const char* student; int program; std::string grade, absences, remark; } refusals[] = {
        {"grade outside the list", 101, 2, "1002", 21, "4,5", "2", ""},
        {"lower-case letter", 103, 1, "1004", 23, "a", "0", ""},
        {"unpaid student", 101, 2, "1005", 24, "4", "0", ""},
        {"delivered item", 101, 1, "1002", 21, "4", "0", ""},
        {"item out of dates", 101, 4, "1002", 21, "4", "0", ""},
        {"item of another teacher's committee", 103, 2, "1004", 23, "A", "0", ""},
        {"group without a value list", 104, 2, "1007", 26, "4", "0", ""},
        {"absences not a number", 101, 2, "1002", 21, "4", "tres", ""},
        {"losing by absences keeps 0 only", 101, 2, "1002", 21, "4", "13", ""},
        {"student not in the group", 101, 2, "1007", 26, "4", "0", ""},
        {"very long remark", 101, 2, "1002", 21, "4", "0", std::string(600, 'x')},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        const auto reply = store(r.group, r.item, r.student, r.program, r.grade, r.absences, r.remark);
        EXPECT_EQ(reply.status(), -1);
        EXPECT_FALSE(reply.form().empty());
    }
    EXPECT_EQ(student(101, 2, 21)["val_nota"], 4.5) << "refusals change nothing";
    // With 13 absences a grade of 4 is refused above, but 0 is accepted. This comes last because
    // it overwrites the 4.5 checked on the line before.
    EXPECT_EQ(store(101, 2, "1002", 21, "0", "13").status(), 0) << "0 is accepted for a student who lost by absences";
}

}  // namespace
