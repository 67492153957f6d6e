// Grade capture: the valid-value list it asks for, the edit rules of the
// grade and absences fields, the loss by absences, the update it sends and
// what a refusal leaves; and the valid-values screen it can look at.

#include <string>
#include <vector>

#include "screens/grade_entry/grade_entry_fixture.h"

namespace grade_entry_test {
namespace {

// Both screens fetch their values here and differ in the tip_tabla they ask for: the capture
// screen sends the code from its parameters, the valid-values screen always VALNOT.
constexpr const char* kValues = "/core/srcgenerica/fetch";
// The student list, ing_notas4, loads its rows from this same path, so after a return to it the
// newest request has to be picked, not the first.
constexpr const char* kCompanion = "/notf10/srcalumprograma/fetch";
constexpr const char* kUpdate = "/notf10/srcalumprograma/update";
constexpr const char* kBadGrade = "Nota inválida";
constexpr const char* kBadAbsences = "Falla inválida";
// Takes the place of the error text when there is no list to check a grade against; a grade
// checked against a list and not found gets kBadGrade and no alert.
const sim::ShownAlert kNoListAlert{"Alerta!", "No se encuentra definido el listado de notas para la asignatura.",
                                   {"OK"}};
const sim::ShownAlert kLossAlert{"Info", "El estudiante pierde por fallas", {"OK"}};

// The defaults pass every check as they stand: 4.5 is in kNumeric and 2 absences are below 12.8. A
// test can therefore press register at once, or spoil a single field through `changes` and know
// what caused the result.
Json captureParams(const Json& changes = Json::object()) {
    return with({{"id_tercero", 7781}, {"nom_largo", "ACOSTA RUIZ LAURA"}, {"id_alum_programa", 9931},
                 {"cod_alumno", "Código: 20191034"}, {"id_grupo", 3107}, {"num_nota", 2}, {"not_peso", "Parcial 2"},
                 {"cod_unidad", "ISIS"}, {"val_nota", 4.5}, {"num_fallas", 2}, {"obs_nota", "Buen trabajo"},
                 {"fal_pierde", 12.8}, {"ind_entregado", false}, {"est_fec_nota", true}, {"ind_dig_docente", true},
                 {"val_posibles", "VALNUM"}},
                changes);
}

// The capture parameters without what belongs to one student: identity, grade, absences and
// remark. Leaving the capture screen must hand back exactly this set.
Json studentListParams() {
    return {{"id_grupo", 3107}, {"num_nota", 2}, {"not_peso", "Parcial 2"}, {"cod_unidad", "ISIS"},
            {"fal_pierde", 12.8}, {"ind_entregado", false}, {"est_fec_nota", true}, {"ind_dig_docente", true},
            {"val_posibles", "VALNUM"}};
}

// The values travel in "atributos" while "response" stays empty, and totalRows matches their
// number. Tests that need the two to disagree write the reply out by hand.
Json valueList(const std::vector<std::string>& values) {
    return {{"status", 0}, {"totalRows", values.size()}, {"response", Json::array()}, {"atributos", values}};
}

// Includes "0" on purpose: the loss rule writes "0" into the grade, and that value then has to
// pass the check against this list.
const std::vector<std::string> kNumeric = {"0", "1", "1.5", "2", "2.5", "3", "3.5", "4", "4.5", "5"};

class CaptureTest : public GradeEntryTest {
protected:
    // Opens the capture screen and answers its two opening requests.
    void openCapture(const Json& changes = Json::object(), const Json& list = valueList(kNumeric)) {
        // A null list leaves the value request unanswered; the companion fetch is answered with an
        // empty table either way.
        open("ing_notas5", captureParams(changes));
        if (!list.is_null()) answer(kValues, list);
        answer(kCompanion, table(Json::array()));
    }
    // The fields are looked up by label at each call and not held, because many tests open the
    // screen again for every case.
    sim::FieldDriver grade() { return sim.field("Nota"); }
    sim::FieldDriver absences() { return sim.field("Fallas"); }
    sim::FieldDriver remark() { return sim.field("Observación"); }
    // A failed ASSERT here ends only this helper, not the test that called it.
    void pressRegister() { ASSERT_TRUE(sim.tapImage("images/registrar.png")); }
    [[nodiscard]] std::vector<platform::HttpRequest> updates() const { return sentTo(kUpdate); }
    [[nodiscard]] std::size_t alertCount() const { return sim.alerts.shown().size(); }
    // The alerts shown since `from`, each pressed away.
    std::vector<sim::ShownAlert> alertsSince(std::size_t from) {
        // The alerts are copied before the loop presses them away. `from` must not be larger than
        // the number shown so far, or the range is invalid. The loop presses the first button, so
        // an alert with "Continuar" and "Salir" is continued and does not ask the app to exit.
        std::vector<sim::ShownAlert> out(sim.alerts.shown().begin() + long(from), sim.alerts.shown().end());
        while (!sim.alerts.open().empty()) sim.alerts.press(sim.alerts.open().back().buttons.front());
        return out;
    }
    // The body a register sends for these three texts.
    [[nodiscard]] static Json updateBody(const std::string& grade, const std::string& absences,
                                         const std::string& remark) {
        // The fixed numbers are the student, program, group and grade number of captureParams, so
        // the expected body fits only a screen opened with those left unchanged.
        return Json::parse(core::util::jsonText(
            core::util::jsonBodyIngNota(7781, 9931, grade, 3107, 2, absences, remark)));
    }
};

// ---- opening

TEST_F(CaptureTest, OpeningAsksForTheSubjectsValuesAndTheCompanionFetch) {
    // The code holds a space and an "&". Put into the URL unescaped, the "&" would end the
    // parameter and the service would see "VAL NUM"; reading the parameter back must give the
    // whole code.
    open("ing_notas5", captureParams({{"val_posibles", "VAL NUM&1"}}));
    ASSERT_EQ(sim.http.requests().size(), 2u);
    EXPECT_FALSE(sim.alerts.busy()) << "both go without the activity indicator";

    const auto list = sentTo(kValues).at(0);
    EXPECT_EQ(list.method, "POST");
    EXPECT_EQ(sim::queryParam(list.url, "tip_tabla"), "VAL NUM&1") << "the list code cannot break the query";
    EXPECT_EQ(sim::header(list, "Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(sim::header(list, "Accept-Language"), "es-CO");
    EXPECT_EQ(decoded(list.body),
              R"({"dataSource":"NOTF10_SRCGENERICAVALPOSIBLESDATASOURCE","operationType":"fetch","startRow":0,)"
              R"("endRow":75,"textMatchStyle":"substring","componentId":"NOTF10_SRCVALPOSIBLESLIST","data":{},)"
              R"("oldValues":null})")
        << "a fixed compact text, members in this order";

    const auto companion = sentTo(kCompanion).at(0);
    EXPECT_EQ(companion.method, "POST");
    EXPECT_EQ(companion.url, url(kCompanion, "&isc_dataFormat=json"));
    EXPECT_EQ(decodedBody(companion), fetchBody());

    // Opened again with a plain code, so that the complete URL with its fixed parameters can be
    // compared. The request of the first opening is still recorded, hence the last one is taken.
    open("ing_notas5", captureParams());
    EXPECT_EQ(sentTo(kValues).back().url,
              url(kValues, "&tip_tabla=VALNUM&add_blank=N&atributo=cod_tabla&isc_dataFormat=json"));
}

TEST_F(CaptureTest, FormShowsTheStudentAndTheCurrentValues) {
    openCapture();
    EXPECT_TRUE(sim.log.hasLine("FILE: ing_notas5"));
    for (const char* text : {"ACOSTA RUIZ LAURA", "Código: 20191034", "Nota", "Fallas", "Observación"}) {
        EXPECT_TRUE(sim.showsText(text)) << text;
    }
    EXPECT_TRUE(sim.showsImage("images/info.png"));
    EXPECT_TRUE(sim.showsImage("images/titulo_reg_notas.png"));
    ASSERT_TRUE(grade() && absences() && remark());
    EXPECT_EQ(grade().text(), "4.5");
    EXPECT_EQ(absences().text(), "2");
    EXPECT_EQ(remark().text(), "Buen trabajo");
    // A list of grades may hold letters such as "A" or "I", which a number keyboard could not
    // type; absences are always a number.
    EXPECT_EQ(grade().node()->keyboard(), platform::Keyboard::Default);
    EXPECT_EQ(absences().node()->keyboard(), platform::Keyboard::Number);
    for (auto* f : sim.fields()) EXPECT_EQ(f->align(), platform::Align::Center);
    EXPECT_FALSE(sim.showsText(kBadGrade));
    EXPECT_FALSE(sim.showsText(kBadAbsences));
}

// ---- the grade field

// Valid only when the text is exactly one of the listed values.
TEST_F(CaptureTest, GradeEditAgainstTheValidValues) {
    const std::vector<std::string> letters = {"A", "B", "C", "I"};
    // The comparison is by text, not by number: "3.50" and "3,5" are refused although 3.5 is
    // listed, and "a" is not "A". An empty edit is the exception, since the remembered "4.5" comes
    // back and is then checked as if typed.
    const struct {
        const char* name;
        std::vector<std::string> list;
        const char* typed;
        bool submit;  // the return key, else the focus leaves
        bool valid;
        const char* shown;
    } cases[] = {
        {"listed value", kNumeric, "3.5", false, true, "3.5"},
        {"listed value, return key", kNumeric, "3.5", true, true, "3.5"},
        {"comma for the point", kNumeric, "3,5", false, false, "3,5"},
        {"trailing zero", kNumeric, "3.50", false, false, "3.50"},
        {"leading space", kNumeric, " 3.5", true, false, " 3.5"},
        {"not listed", kNumeric, "6", false, false, "6"},
        {"a word", kNumeric, "cuatro", false, false, "cuatro"},
        {"nothing typed: the remembered value back", kNumeric, "", false, true, "4.5"},
        {"alphanumeric list", letters, "A", false, true, "A"},
        {"lower case is another value", letters, "a", true, false, "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening anew for each case sets the remembered grade back to 4.5, which the empty edit
        // depends on.
        openCapture(Json::object(), valueList(c.list));
        grade().type(c.typed);
        // The return key and the loss of focus must lead to the same check, so the cases use both.
        if (c.submit) grade().submit();
        else grade().blur();
        EXPECT_EQ(grade().text(), c.shown);
        EXPECT_EQ(sim.showsText(kBadGrade), !c.valid);
        EXPECT_TRUE(sim.alerts.shown().empty());
    }
}

TEST_F(CaptureTest, OnlyTheEntriesReceivedUpToTotalRowsAreValid) {
    // The valid values are the first totalRows entries, cut to what really arrived: with 2 of
    // three entries "5" is refused, and with 900 the single entry is used without reading past it.
    // A missing totalRows counts as none, and the number 3 does not match the text "3". A list
    // that arrived without usable entries gives the error text, not the missing-list alert.
    const struct { const char* name; Json list; const char* typed; bool valid; } cases[] = {
        {"within totalRows", {{"status", 0}, {"totalRows", 2}, {"atributos", {"3", "4", "5"}}}, "4", true},
        {"beyond totalRows", {{"status", 0}, {"totalRows", 2}, {"atributos", {"3", "4", "5"}}}, "5", false},
        {"totalRows beyond the entries", {{"status", 0}, {"totalRows", 900}, {"atributos", {"3"}}}, "3", true},
        {"totalRows missing", {{"status", 0}, {"atributos", {"3"}}}, "3", false},
        {"no atributos", {{"status", 0}, {"totalRows", 3}}, "3", false},
        {"atributos not a list", {{"status", 0}, {"totalRows", 1}, {"atributos", "3"}}, "3", false},
        {"an entry that is no text", {{"status", 0}, {"totalRows", 1}, {"atributos", {3}}}, "3", false},
        {"a blank entry never makes an empty grade valid", {{"status", 0}, {"totalRows", 1}, {"atributos", {""}}},
         "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The grade starts blank so there is nothing to remember. Otherwise the last case would
        // get "4.5" back on leaving the field, and an empty grade would not be tested.
        openCapture({{"val_nota", ""}}, c.list);
        grade().type(c.typed).blur();
        EXPECT_EQ(sim.showsText(kBadGrade), !c.valid);
    }
}

TEST_F(CaptureTest, FocusEmptiesTheFieldAndAnyEditClearsItsError) {
    openCapture();
    grade().type("9").blur();
    ASSERT_TRUE(sim.showsText(kBadGrade));
    // Focus empties the field, but the last text typed is remembered even when invalid. Leaving
    // without typing therefore brings back "9", not the original 4.5, and the check marks it
    // again.
    grade().focus();
    EXPECT_EQ(grade().text(), "") << "focus empties the field";
    EXPECT_FALSE(sim.showsText(kBadGrade));
    grade().blur();
    EXPECT_EQ(grade().text(), "9") << "the invalid text was remembered";
    ASSERT_TRUE(sim.showsText(kBadGrade));
    // The edit goes straight to the node, without a new focus, so it is the typing itself that
    // must clear the error.
    grade().node()->userEdited("4");
    sim.settle();
    EXPECT_FALSE(sim.showsText(kBadGrade)) << "typing clears the error";

    absences().type("x").blur();
    ASSERT_TRUE(sim.showsText(kBadAbsences));
    absences().focus();
    EXPECT_EQ(absences().text(), "");
    EXPECT_FALSE(sim.showsText(kBadAbsences));
}

TEST_F(CaptureTest, AReturnKeyAndTheFocusLeavingCheckOnce) {
    openCapture();
    grade().type("x").submit().blur();
    EXPECT_TRUE(sim.showsText(kBadGrade)) << "the loss of focus after the return key keeps the error";
    // 13 is above 12.8, so each check of this field raises the loss alert. Exactly one alert
    // proves that the loss of focus after the return key did not check again.
    absences().type("13").submit().blur();
    EXPECT_EQ(alertsSince(0), std::vector<sim::ShownAlert>{kLossAlert});
}

// The list may fail, be refused or not have arrived: no grade is checked
// against nothing.
TEST_F(CaptureTest, WithoutAValueListEveryGradeEditAlerts) {
    // alertsBefore is how many alerts the list's own failure raises: none while it is merely
    // outstanding, one when it was refused or failed. They are separated from the alert of the
    // grade check.
    const struct { const char* name; std::function<void()> reply; std::size_t alertsBefore; } cases[] = {
        {"not answered yet", [] {}, 0},
        {"refused", [this] { answer(kValues, refusal("Tabla no encontrada")); }, 1},
        {"network failure", [this] { sim.http.fail(kValues); sim.settle(); }, 1},
        {"not JSON", [this] { sim.http.answer(kValues, 500, "<html>"); sim.settle(); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened directly and not through openCapture, which would already have answered the value
        // request that each case wants to settle in its own way.
        open("ing_notas5", captureParams());
        const auto before = alertCount();
        c.reply();
        ASSERT_EQ(alertCount(), before + c.alertsBefore);
        alertsSince(before);
        const auto sent = sim.http.requests().size();
        // "4" would pass with the usual list, so only the missing list can be the reason for the
        // alert.
        grade().type("4").blur();
        EXPECT_EQ(alertsSince(before + c.alertsBefore), std::vector<sim::ShownAlert>{kNoListAlert});
        EXPECT_FALSE(sim.showsText(kBadGrade)) << "no error text";
        pressRegister();
        // The call also presses away what the register raised, so no alert is left open when the
        // next case opens the screen.
        EXPECT_EQ(alertsSince(alertCount()), std::vector<sim::ShownAlert>{});
        EXPECT_EQ(sim.alerts.shown().back(), kNoListAlert);
        EXPECT_EQ(sim.http.requests().size(), sent) << "nothing sent";
    }
}

// ---- the absences field and the loss rule

TEST_F(CaptureTest, AbsencesMustReadAsANumber) {
    // The whole text must read as one number. Spaces around it, a sign, a bare point on one side
    // and a complete exponent are accepted; a half-written exponent, a decimal comma and a
    // full-width digit are not. "inf", "nan" and "0x10" are refused too, although the C library's
    // strtod would read them.
    const struct { const char* typed; bool valid; } cases[] = {
        {"3", true},     {"2.5", true},   {"-1", true},    {"+4", true},   {"1e1", true},  {" 3 ", true},
        {"5.", true},    {".5", true},    {"2E-1", true},  {"3a", false},  {"a3", false},  {"3 4", false},
        {".", false},    {"-", false},    {"e5", false},   {"1e", false},  {"1e+", false}, {"inf", false},
        {"-inf", false}, {"nan", false},  {"0x10", false}, {"1,5", false}, {"１", false},  {"3\n4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        openCapture();
        absences().type(c.typed).blur();
        EXPECT_EQ(sim.showsText(kBadAbsences), !c.valid);
        // The text stays exactly as typed whether valid or not; " 3 " is accepted without being
        // trimmed.
        EXPECT_EQ(absences().text(), c.typed);
    }
}

TEST_F(CaptureTest, EmptiedAbsencesComeBackAsRemembered) {
    // Emptying the field brings back what was recorded. With nothing recorded it stays empty, and
    // an empty text is not a number, so the error shows and the register sends nothing.
    const struct { const char* name; Json absences; const char* shown; bool valid; } cases[] = {
        {"recorded absences", 2, "2", true},
        {"none recorded", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCapture({{"num_fallas", c.absences}});
        absences().focus().blur();
        EXPECT_EQ(absences().text(), c.shown);
        EXPECT_EQ(sim.showsText(kBadAbsences), !c.valid);
        const auto before = updates().size();
        pressRegister();
        EXPECT_EQ(updates().size(), before + (c.valid ? 1 : 0));
    }
}

// Strictly above the threshold loses: the alert, and the grade becomes "0".
TEST_F(CaptureTest, LossByAbsences) {
    // Only a count greater than the threshold loses, and the comparison is numeric: 1e1 is 10 and
    // stays under 12, 2e1 is 20 and does not. 1e999 is too large for a double yet must count as
    // above the threshold, not as invalid. An empty or null threshold switches the rule off, even
    // with 99 absences.
    const struct { const char* name; Json threshold; const char* absences; bool loses; } cases[] = {
        {"12.8 with 13", 12.8, "13", true},
        {"12.8 with 12", 12.8, "12", false},
        {"12 with 12: equal does not lose", 12, "12", false},
        {"12 with 12.0001", 12, "12.0001", true},
        {"12 with 1e1", 12, "1e1", false},
        {"12 with 2e1", 12, "2e1", true},
        {"beyond the number range", 12, "1e999", true},
        {"threshold as a numeric text", "12.8", "13", true},
        {"no threshold", "", "99", false},
        {"threshold missing", nullptr, "99", false},
        {"zero threshold, no absences", 0, "0", false},
        {"negative absences", 0, "-1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCapture({{"fal_pierde", c.threshold}});
        absences().type(c.absences).blur();
        // Both halves are needed: exactly one alert, and that one the loss alert.
        EXPECT_EQ(alertsSince(0).size() == 1 && sim.alerts.shown().back() == kLossAlert, c.loses);
        EXPECT_EQ(grade().text(), c.loses ? "0" : "4.5");
        sim.alerts.dropPending();
        sim.http.dropPending();
        // Clears the record of alerts, so that alertsSince(0) in the next case counts only its
        // own.
        sim.alerts = {};
    }
}

TEST_F(CaptureTest, GradeEditAppliesTheLossRuleToo) {
    openCapture();
    // Setting the text directly ends no edit of the absences field, so its own check does not run.
    // The single alert must come from the grade check, which also replaces the typed 4 with "0".
    absences().node()->setText("15");  // as left by an earlier visit
    grade().type("4").blur();
    EXPECT_EQ(alertsSince(0), std::vector<sim::ShownAlert>{kLossAlert});
    EXPECT_EQ(grade().text(), "0");
    EXPECT_FALSE(sim.showsText(kBadGrade)) << "0 is listed";
}

// ---- register

TEST_F(CaptureTest, RegisterWithUntouchedFieldsSendsTheCurrentValues) {
    // Nothing is typed, so the values sent can only come from the parameters: the number 4.5 goes
    // out as the text "4.5".
    openCapture();
    pressRegister();
    ASSERT_EQ(updates().size(), 1u);
    const auto sent = updates().front();
    EXPECT_EQ(sent.method, "PUT");
    EXPECT_EQ(sent.url, url(kUpdate, "&isc_dataFormat=json"));
    EXPECT_EQ(sim::header(sent, "Content-Type"), "application/json;charset=UTF-8");
    EXPECT_EQ(decodedBody(sent), updateBody("4.5", "2", "Buen trabajo"));
    // The indicator shows while the update is under way, in contrast to the two opening requests,
    // which go without it.
    EXPECT_TRUE(sim.alerts.busy());
}

TEST_F(CaptureTest, RegisterSendsTheThreeTextsExactlyAsShown) {
    const std::string longRemark(5000, 'x');
    // Every grade here is in kNumeric and every count is below 12.8; otherwise the register would
    // stop or the grade would turn into "0" before it was sent.
    const struct { const char* name; const char* grade; const char* absences; std::string remark; } cases[] = {
        {"typed values", "3.5", "2.5", "Entregó tarde"},
        {"absences with spaces go as typed", "5", " 3 ", ""},
        {"a very long remark goes whole", "0", "0", longRemark},
        {"a remark with quotes and a line break", "1", "-1", "dijo \"no\"\nluego"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCapture();
        // Each field is left before the next is typed, so its check has run and its text is
        // remembered by the time register is pressed.
        grade().type(c.grade).blur();
        absences().type(c.absences).blur();
        remark().type(c.remark).blur();
        const auto before = updates().size();
        pressRegister();
        ASSERT_EQ(updates().size(), before + 1);
        EXPECT_EQ(decodedBody(updates().back()), updateBody(c.grade, c.absences, c.remark));
    }
}

TEST_F(CaptureTest, RegisterStopsAtTheFirstInvalidField) {
    const struct { const char* name; const char* grade; const char* absences; const char* error; } cases[] = {
        {"grade not listed", "7", "2", kBadGrade},
        {"grade empty with none remembered", "", "2", kBadGrade},
        {"absences not a number", "4", "dos", kBadAbsences},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // With a blank grade in the parameters the second case has nothing to fall back on, so the
        // empty text itself must be refused.
        openCapture({{"val_nota", ""}});
        // Setting the texts directly skips the checks made when a field is left, so an error that
        // appears was found by the register itself.
        grade().node()->setText(c.grade);
        absences().node()->setText(c.absences);
        pressRegister();
        EXPECT_TRUE(updates().empty());
        EXPECT_TRUE(sim.showsText(c.error));
    }
}

// Both rules apply the loss rule, so the alert shows twice and "0" is sent;
// without "0" in the list the grade rule stops the register.
TEST_F(CaptureTest, RegisterAboveTheThresholdAlertsTwiceAndSendsZero) {
    openCapture();
    // The grade is checked first: 13 is above 12.8, so it alerts and turns 4.5 into "0", which is
    // listed. The absences check then alerts for the same reason, and the update goes out with "0"
    // and "13".
    absences().node()->setText("13");
    pressRegister();
    EXPECT_EQ(alertsSince(0), (std::vector<sim::ShownAlert>{kLossAlert, kLossAlert}));
    ASSERT_EQ(updates().size(), 1u);
    EXPECT_EQ(decodedBody(updates().back()), updateBody("0", "13", "Buen trabajo"));

    // The same absences against a list without "0": the grade check alerts, writes "0" and then
    // refuses it. The register stops there, so the absences check is not reached and only one
    // alert appears.
    openCapture(Json::object(), valueList({"3", "4", "4.5", "5"}));
    absences().node()->setText("13");
    const auto before = alertCount();
    pressRegister();
    EXPECT_EQ(alertsSince(before), std::vector<sim::ShownAlert>{kLossAlert});
    EXPECT_TRUE(sim.showsText(kBadGrade));
    EXPECT_EQ(updates().size(), 1u) << "nothing more sent";
}

TEST_F(CaptureTest, StoredGradeReturnsToTheStudentListWithACrossFade) {
    openCapture();
    grade().type("3").blur();
    pressRegister();
    // Any earlier requests are settled by now, so this reply alone starts the return to the
    // student list.
    answer(kUpdate, table(Json::array({{{"val_nota", "3"}}})));
    EXPECT_TRUE(sim.screens().transitioning());
    // Halfway through the 400 ms a slide would already have ended, so a transition still running
    // tells the two apart.
    sim.advance(200);
    EXPECT_TRUE(sim.screens().transitioning()) << "a cross-fade takes 400 ms, a slide 200";
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ing_notas4");
    EXPECT_EQ(shownParams(), studentListParams());
    EXPECT_EQ(sim.http.last().url, url(kCompanion, "&id_grupo=3107&num_nota=2")) << "the students asked anew";
    EXPECT_TRUE(sim.alerts.shown().empty());
    // The capture screen's companion fetch used this path as well, so the reply has to go to the
    // newest request, the one the student list made.
    answerNewest(kCompanion, table(Json::array({{{"id_tercero", 7781}, {"nom_largo", "ACOSTA RUIZ LAURA"},
                                                  {"val_nota", "3"}, {"num_fallas", 2}, {"not_definitiva", 3.8},
                                                  {"est_pago", true}}})));
    ASSERT_EQ(rowCount(), 1u);
    EXPECT_EQ(rowTexts(0).back(), "Nota: 3   Fallas: 2   Definitiva: 3.8") << "the stored value in the bold line";
}

// Nothing but a status of 0 is a stored grade; the fields stay as typed.
TEST_F(CaptureTest, RefusedOrFailedUpdateStaysWithTheTypedValues) {
    // Whatever goes wrong, the user sees one alert. A refusal shows the service's own text with
    // "<br>" as a line break, a missing status shows an empty text, and a lost connection or an
    // unreadable reply shows the general wording for that failure.
    const struct {
        const char* name;
        std::function<void()> reply;
        sim::ShownAlert alert;
    } cases[] = {
        {"refused with -1", [this] { answerNewest(kUpdate, refusal("Nota no válida<br>para la asignatura")); },
         {"Aviso", "Nota no válida\npara la asignatura", {"Continuar", "Salir"}}},
        {"refused with another status",
         [this] { answerNewest(kUpdate, refusal("El estudiante no se encuentra a paz y salvo", -3)); },
         {"Aviso", "El estudiante no se encuentra a paz y salvo", {"Continuar", "Salir"}}},
        {"no status at all", [this] { answerNewest(kUpdate, {{"totalRows", 1}, {"response", {Json::object()}}}); },
         {"Aviso", "", {"Continuar", "Salir"}}},
        {"network failure", [this] { 
             // A lost connection is a reply that carries only a network error, given to the newest
             // update because those of earlier cases are recorded too.
             platform::HttpReply lost;
             lost.error = platform::NetError::Network;
             sim.http.reply(newest(kUpdate), lost);
             sim.settle();
          },
         {"Alerta!",
          "Se ha perdido la conexión con el servicio. Por favor, intente nuevamente o revise su conexión a internet.",
          {"Continuar", "Salir"}}},
        {"not JSON", [this] { sim.http.answer(newest(kUpdate), 502, "Bad Gateway"); sim.settle(); },
         {"Mensaje",
          std::string("Los datos no tienen el formato esperado.\n\nFalla en la comunicación con el servicio:\n") +
              kProjectUrl,
          {"Continuar"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openCapture();
        grade().type("3").blur();
        // 4 absences stay below 12.8, so no loss alert mixes with the one under test and the typed
        // grade is not replaced by "0".
        absences().type("4").blur();
        remark().type("Revisar").blur();
        const auto first = updates().size();
        pressRegister();
        ASSERT_EQ(updates().size(), first + 1) << sim.alerts.shown().back();
        const auto before = alertCount();
        c.reply();
        // If the screen wrongly moved on after the failure, the move would be complete here and
        // the check of the current screen would catch it.
        sim.finishTransition();
        EXPECT_EQ(alertsSince(before), std::vector<sim::ShownAlert>{c.alert});
        EXPECT_EQ(sim.current(), "ing_notas5");
        EXPECT_FALSE(sim.alerts.busy());
        EXPECT_EQ(grade().text(), "3");
        EXPECT_EQ(absences().text(), "4");
        EXPECT_EQ(remark().text(), "Revisar");
        EXPECT_FALSE(sim.app.exitRequested());
        // Counted again after the failure: a screen that still held the failed update as running
        // would ignore this press, as it does while an update really is under way.
        const auto sent = updates().size();
        pressRegister();
        EXPECT_EQ(updates().size(), sent + 1) << "the teacher may try again";
    }
}

TEST_F(CaptureTest, ASecondPressWhileTheUpdateRunsSendsNothing) {
    openCapture();
    // The first update is left unanswered, so the second press falls while it is still running.
    // Sending both would store the same grade twice.
    pressRegister();
    pressRegister();
    EXPECT_EQ(updates().size(), 1u);
}

// ---- leaving and coming back

TEST_F(CaptureTest, BackReturnsToTheStudentList) {
    openCapture();
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ing_notas4");
    // The same parameters as after a stored grade, so the student list opens alike whichever way
    // the teacher comes back.
    EXPECT_EQ(shownParams(), studentListParams());
}

TEST_F(CaptureTest, ValidValuesScreenGetsTheRememberedValuesAndGivesThemBack) {
    openCapture();
    // Invalid on purpose: what is handed to the other screen is the text as remembered, not only a
    // grade that passed its check.
    grade().type("3,5").blur();
    absences().type("7").blur();
    remark().type("sin guardar").blur();
    ASSERT_TRUE(sim.tapImage("images/info.png"));
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "ing_notas_info");
    // The edited grade and absences travel as texts, while obs_nota keeps the value the screen was
    // opened with; that is why the remark typed above does not come back.
    const Json expected = captureParams({{"val_nota", "3,5"}, {"num_fallas", "7"}});
    EXPECT_EQ(shownParams(), expected);

    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "ing_notas5");
    EXPECT_EQ(shownParams(), expected) << "handed back unchanged";
    // The capture screen was built anew and has asked for its list again. Without this answer the
    // check at the end would raise the missing-list alert instead of the error text.
    answerNewest(kValues, valueList(kNumeric));
    EXPECT_EQ(grade().text(), "3,5");
    EXPECT_EQ(absences().text(), "7");
    EXPECT_EQ(remark().text(), "Buen trabajo") << "an unsaved remark is lost";
    EXPECT_FALSE(sim.showsText(kBadGrade)) << "no error until the next check";
    // Focus empties the field and leaving it restores "3,5" and runs the check, which now marks
    // it.
    grade().focus().blur();
    EXPECT_TRUE(sim.showsText(kBadGrade));
}

// ---- ing_notas_info

class ValidValuesTest : public GradeEntryTest {};

TEST_F(ValidValuesTest, AlwaysShowsTheGeneralList) {
    // The parameters name another list, VALLETRA, to show that the screen ignores it and asks for
    // VALNOT. It also sends this one request only, without the companion fetch of the capture
    // screen.
    open("ing_notas_info", captureParams({{"val_posibles", "VALLETRA"}}));
    ASSERT_EQ(sim.http.requests().size(), 1u);
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(kValues, "&tip_tabla=VALNOT&add_blank=N&atributo=cod_tabla&isc_dataFormat=json"));
    EXPECT_EQ(decodedBody(sent), fetchBody());
    EXPECT_TRUE(sim.showsText("Notas validas para registrar"));
    EXPECT_TRUE(sim.alerts.busy());
}

TEST_F(ValidValuesTest, OneRowPerValueReceivedUpToTotalRows) {
    // The same limit as in the capture screen applies: the first totalRows entries, cut to what
    // arrived. The difference is an entry that is a number: it is shown here as "4.5", while the
    // capture screen does not accept such an entry as a valid grade.
    const struct { const char* name; Json reply; std::vector<std::string> rows; } cases[] = {
        {"all values", valueList({"0", "3.5", "5"}), {"0", "3.5", "5"}},
        {"totalRows fewer", {{"status", 0}, {"totalRows", 2}, {"atributos", {"0", "3.5", "5"}}}, {"0", "3.5"}},
        {"totalRows more than received", {{"status", 0}, {"totalRows", 50}, {"atributos", {"A"}}}, {"A"}},
        {"a number entry as text", {{"status", 0}, {"totalRows", 1}, {"atributos", {4.5}}}, {"4.5"}},
        {"totalRows 0", {{"status", 0}, {"totalRows", 0}, {"atributos", {"0"}}}, {}},
        {"no atributos", {{"status", 0}, {"totalRows", 3}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("ing_notas_info", kValues, c.reply, captureParams());
        // Stops the test on a wrong count before the loop reads rows by index.
        ASSERT_EQ(rowCount(), c.rows.size());
        for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(rowTexts(i), std::vector<std::string>{c.rows[i]});
        EXPECT_FALSE(sim.showsText(kEmpty)) << "an empty list shows no empty-state text";
    }
}

TEST_F(ValidValuesTest, RowsReactToNoTouchAndARefusalShowsOnlyItsAlert) {
    openWith("ing_notas_info", kValues, valueList({"4"}), captureParams());
    // The tap has to find the row, otherwise an unchanged screen would prove nothing. No image in
    // the row means that nothing hints at a further screen.
    ASSERT_TRUE(sim.tap("4"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ing_notas_info");
    EXPECT_EQ(rowImages(0), std::vector<std::string>{});

    // A refusal leaves the list empty, and the empty-state text must stay away then too, so that
    // the alert is the only message.
    openWith("ing_notas_info", kValues, refusal("Sin permiso"), captureParams());
    EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Aviso", "Sin permiso", {"Continuar", "Salir"}}));
    EXPECT_EQ(rowCount(), 0u);
    EXPECT_FALSE(sim.showsText(kEmpty));
}

TEST_F(CaptureTest, OnADesktopReturnInAFieldRegistersAfterTheFieldsOwnCheck) {
    // A copy of the device's description is changed and set before the screen opens, so the screen
    // has no on-screen keyboard from the start.
    auto info = sim.device.info();
    info.onScreenKeyboard = false;
    sim.device.set(info);
    openCapture();
    // An invalid grade: the field's own check marks it, and the register that
    // follows stops at the same check, so nothing is sent.
    grade().type("3,5").submit();
    EXPECT_TRUE(sim.showsText(kBadGrade));
    EXPECT_TRUE(updates().empty());
    // With a listed grade the same key checks the field and then registers. Exactly one update in
    // total shows that the invalid attempt before it sent nothing.
    grade().type("3.5").submit();
    ASSERT_EQ(updates().size(), 1u);
    EXPECT_EQ(decodedBody(updates().back()), updateBody("3.5", "2", "Buen trabajo"));
}

}  // namespace
}  // namespace grade_entry_test
