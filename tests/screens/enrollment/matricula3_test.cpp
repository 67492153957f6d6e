// The group offer of one course: seats, clashes, the registration switch and
// the update it sends, and the way back to the course list.

#include <algorithm>
#include <string>
#include <vector>

#include "screens/enrollment/enrollment_fixture.h"

namespace enrollment_test {
namespace {

// These paths serve twice: joined with a query they give the full URL a request must have, and
// alone they name the request that answer() replies to or that sentTo() collects.
constexpr const char* kOffer = "/matf32/srcofematricula/fetch";
constexpr const char* kUpdate = "/matf32/srcofematricula/update";
constexpr const char* kCourses = "/matf32/srctemmatricula/fetch";
// This is the query that the defaults of offerParams() must produce, for the offer fetch and for
// the update alike. URLs are compared as whole texts, so the order of the keys counts, and a
// default changed in offerParams() has to be changed here too. It starts with "&" because it is
// appended straight to a path before url() gets the result.
constexpr const char* kQuery =
    "&cod_unidad=ISIS&cod_pensum=2019&cod_materia=ISIS-2304&cod_periodo=2025-1&id_alum_programa=902"
    "&id_tem_matricula=7001";

using Alerts = std::vector<sim::ShownAlert>;

// The defaults describe an open enrollment: ind_pro_realizado is the text "0", and there is no
// msg_oferta. A case closes the enrollment by changing the flag to "1", or makes the offer
// read-only by adding msg_oferta.
Json offerParams(const Json& changes = Json::object()) {
    return with({{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"cod_unidad", "ISIS"},
                 {"cod_pensum", 2019}, {"cod_materia", "ISIS-2304"}, {"id_alum_programa", 902},
                 {"id_tem_matricula", 7001}},
                changes);
}

// The baseline row has 12 seats, no clash and no registration, so it gets a switch that is off.
// Types matter as much as values here: num_cupo is a number and the flags are booleans, and the
// control cases show that the same values given as texts lead to other controls.
Json group() {
    return {{"id_grupo", 3107},
            {"num_grupo", "02"},
            {"nom_mat_equivale", "Bases de Datos"},
            {"des_hora", "Lunes 07:00-09:00 / Miércoles 07:00-09:00"},
            {"nom_docente", "Marta Rojas"},
            {"nom_sede", "Sede Norte"},
            {"num_nivel", 5},
            {"uni_teorica", 3},
            {"num_cupo", 12},
            {"fec_ini", "2025-02-03 00:00:00.0"},
            {"fec_fin", "2025-06-06 00:00:00.0"},
            {"uni_equivale", "ISIS"},
            {"pen_equivale", 2019},
            {"ind_mat_temporal", false},
            {"ind_cruce", false},
            {"des_cruce", ""},
            {"ind_equivalencia", "N"},
            {"id_div_grupo", 1},
            {"mat_equivale", "ISIS-2304"},
            {"id_tem_matricula", 7001}};
}

// The update body for the sample group with `changes` made to its loaded values.
Json updateBody(const Json& changes = Json::object()) {
    // The values come from three places: the course keys repeat the screen's parameters, the group
    // keys repeat the loaded row, and num_criteria is in neither. des_cruce is expected as "OK"
    // although the sample row is loaded with an empty text.
    const Json data = {{"num_criteria", 1},         {"id_tem_matricula", 7001}, {"cod_unidad", "ISIS"},
                       {"cod_pensum", 2019},        {"cod_materia", "ISIS-2304"}, {"cod_periodo", "2025-1"},
                       {"id_grupo", 3107},          {"num_cupo", 12},           {"ind_equivalencia", "N"},
                       {"ind_cruce", false},        {"ind_mat_temporal", false}, {"id_div_grupo", 1},
                       {"des_cruce", "OK"}};
    // The changes go into "data", not into the envelope, so a case can hand the same object to
    // group() and to updateBody() and thereby state that the loaded value is sent on as it came.
    return {{"operationType", "update"}, {"data", with(data, changes)}};
}

// Of the seven opening parameters just these two travel back to the course list. A read-only offer
// adds msg_oferta, which the test of the back button spells out itself.
const Json kBackTable = {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}};

// Tests load the list with openOffer(), then reach the controls of a row through switches() and
// markers(). They look the switch up again after a tap instead of keeping the earlier pointer.
// Tests about the request or about a bad reply call open() themselves, because openOffer() answers
// with a well-formed table at once.
class OfferTest : public EnrollmentTest {
protected:
    // Opening must come first, since it sends the fetch that the answer replies to.
    void openOffer(const Json& rows, const Json& params = offerParams()) {
        open("matricula3", params);
        answer(kOffer, table(rows));
    }
    // The whole vector is returned so that a test can check the count as well as the state; a row
    // that offers no registration gives an empty one.
    [[nodiscard]] std::vector<platform::Checkbox*> switches(std::size_t index = 0) {
        return inRow<platform::Checkbox>(index);
    }
    // The seat marker and the clash marker are both image buttons, so a row that is full and
    // clashes gives two entries here.
    [[nodiscard]] std::vector<platform::ImageButton*> markers(std::size_t index = 0) {
        return inRow<platform::ImageButton>(index);
    }
    // The count is checked before boxes[0] is read, because a row without a switch would make that
    // access out of range.
    void flip(std::size_t index = 0) {
        const auto boxes = switches(index);
        ASSERT_EQ(boxes.size(), 1u);
        tapInRow(index, *boxes[0]);
    }
    // `from` is the number of alerts shown before the step under test: with 3 before and 5 now,
    // the last two are returned. The std::min keeps the start inside the list, so a count larger
    // than the list gives an empty result instead of an iterator past the end.
    [[nodiscard]] Alerts alertsSince(std::size_t from) const {
        const auto& all = sim.alerts.shown();
        return {all.begin() + long(std::min(from, all.size())), all.end()};
    }
};

TEST_F(OfferTest, TheOfferIsAskedForTheCourseOfTheParameters) {
    // The last case puts "&" and "=" inside a value. They must arrive as %26 and %3D, and the
    // space as %20, so the query still holds a single cod_unidad, the real one.
    const struct { const char* name; Json params; const char* query; } cases[] = {
        {"as passed", offerParams(), kQuery},
        {"missing keys are empty", offerParams({{"id_tem_matricula", nullptr}, {"cod_pensum", nullptr}}),
         "&cod_unidad=ISIS&cod_pensum=&cod_materia=ISIS-2304&cod_periodo=2025-1&id_alum_programa=902"
         "&id_tem_matricula="},
        {"values cannot break the query", offerParams({{"cod_materia", "IS 23&cod_unidad=X"}}),
         "&cod_unidad=ISIS&cod_pensum=2019&cod_materia=IS%2023%26cod_unidad%3DX&cod_periodo=2025-1"
         "&id_alum_programa=902&id_tem_matricula=7001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("matricula3", c.params);
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, url(std::string(kOffer) + c.query));
        EXPECT_EQ(decodedBody(sent), fetchBody());
        // No reply has been given yet, so the busy indicator must still be up.
        EXPECT_TRUE(sim.alerts.busy());
        EXPECT_TRUE(sim.log.hasLine("FILE: matricula3"));
        EXPECT_TRUE(sim.showsImage("images/titulo_matricula.png"));
        EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png"));
        // The fetch was left unanswered on purpose; it is dropped so that the next case starts
        // with no request waiting.
        sim.http.dropPending();
    }
}

TEST_F(OfferTest, AGroupRowShowsItsSixLines) {
    // The colour is stored before the screen is built. "#2A5DB4" is 2A = 42, 5D = 93 and B4 = 180,
    // the rgb value expected for the group number below.
    store.setColorApp(std::string("#2A5DB4"));
    // The second row has no keys at all. It must still be drawn, with the fixed labels and nothing
    // after them.
    openOffer(Json::array({group(), Json::object()}));
    ASSERT_EQ(rowCount(), 2u);
    const auto texts = rowTexts(0);
    // A row can hold more texts than these six, for example the label beside the switch. The first
    // six are compared, and the size check keeps begin() + 6 within the vector.
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(texts.begin(), texts.begin() + 6),
              (std::vector<std::string>{"02", "Bases de Datos", "Lunes 07:00-09:00 / Miércoles 07:00-09:00",
                                        "Docente: Marta Rojas",
                                        "Sede Norte / Nivel: 5 / Num unidades: 3 / Cupo: 12",
                                        "Fec. inicio: 2025-02-03 00:00:00.0 / Fec. fin: 2025-06-06 00:00:00.0 / "
                                        "Prog: ISIS / Pensum: 2019"}));
    const auto empty = rowTexts(1);
    ASSERT_GE(empty.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(empty.begin(), empty.begin() + 6),
              (std::vector<std::string>{"", "", "", "Docente: ", " / Nivel:  / Num unidades:  / Cupo: ",
                                        "Fec. inicio:  / Fec. fin:  / Prog:  / Pensum: "}));
    EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/checkbox-custom.png"});
    // The group number in the app colour, the course name in bold, the rest regular.
    const auto styled = inRow<platform::Text>(0);
    ASSERT_GE(styled.size(), 6u);
    EXPECT_EQ(styled[0]->color(), platform::Color::rgb(42, 93, 180));
    EXPECT_TRUE(styled[0]->font().bold);
    EXPECT_TRUE(styled[1]->font().bold);
    // The name shares the bold font with the group number but not its colour, so the two checks
    // together tell the lines apart.
    EXPECT_NE(styled[1]->color(), platform::Color::rgb(42, 93, 180));
    for (std::size_t i = 2; i < 6; ++i) EXPECT_FALSE(styled[i]->font().bold) << styled[i]->text();
}

TEST_F(OfferTest, LongNamesAndSchedulesWrapAndTheRowGrows) {
    const std::string name = "Seminario de Investigación en Ingeniería de Software y Sistemas de Información Distribuidos";
    const std::string hours = "Lunes 07:00-09:00 Aula 204 / Miércoles 07:00-09:00 Aula 204 / Viernes 14:00-16:00 "
                              "Laboratorio de Redes y Comunicaciones";
    // The plain group in row 0 is the yardstick for the height of the long one in row 1.
    openOffer(Json::array({group(), with(group(), {{"nom_mat_equivale", name}, {"des_hora", hours}})}));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_GT(rowHeight(1), rowHeight(0));
    const auto texts = inRow<platform::Text>(1);
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[1]->text(), name);
    // text() must stay the full name while lines() has more than one entry, so wrapping neither
    // shortens the text nor adds breaks to it.
    EXPECT_GT(texts[1]->lines().size(), 1u);
    EXPECT_GT(texts[2]->lines().size(), 1u);
    // Stacked: each line starts below the one before it ends, all inside the row.
    for (std::size_t i = 1; i < 6; ++i) EXPECT_GE(texts[i]->y(), texts[i - 1]->y() + texts[i - 1]->size().height);
    EXPECT_LE(texts[5]->y() + texts[5]->size().height, rowHeight(1));
}

TEST_F(OfferTest, SeatsClashesAndTheEnrollmentDecideTheControls) {
    // The expected switch needs ind_cruce to be the boolean false, an open enrollment, no
    // msg_oferta, and either a registration or seats above zero. "Sin cupo" needs ind_mat_temporal
    // to be the boolean false and a count of zero, and a missing or text count is treated like
    // zero. With -2 seats neither holds: the count is not zero, so there is no marker, and not
    // above zero, so there is no switch. Closing the enrollment or making it read-only removes the
    // switch but keeps the markers.
    const struct {
        const char* name;
        Json changes;
        Json params;
        bool noSeats, clash, registration, on;
    } cases[] = {
        {"seats left", Json::object(), offerParams(), false, false, true, false},
        {"registered", {{"ind_mat_temporal", true}}, offerParams(), false, false, true, true},
        {"full, registered", {{"num_cupo", 0}, {"ind_mat_temporal", true}}, offerParams(), false, false, true, true},
        {"full", {{"num_cupo", 0}}, offerParams(), true, false, false, false},
        {"negative seats", {{"num_cupo", -2}}, offerParams(), false, false, false, false},
        {"seats missing", {{"num_cupo", nullptr}}, offerParams(), true, false, false, false},
        {"seats as a text", {{"num_cupo", "12"}}, offerParams(), true, false, false, false},
        {"huge seat count", {{"num_cupo", 1e300}}, offerParams(), false, false, true, false},
        {"clash", {{"ind_cruce", true}}, offerParams(), false, true, false, false},
        {"clash, registered", {{"ind_cruce", true}, {"ind_mat_temporal", true}}, offerParams(), false, true, false,
         false},
        {"full and clash", {{"num_cupo", 0}, {"ind_cruce", true}}, offerParams(), true, true, false, false},
        // Only the boolean false lets a flag through: a text or a missing flag is not false.
        {"clash flag as text", {{"ind_cruce", "true"}}, offerParams(), false, false, false, false},
        {"clash flag missing", {{"ind_cruce", nullptr}}, offerParams(), false, false, false, false},
        {"full, registration flag missing", {{"num_cupo", 0}, {"ind_mat_temporal", nullptr}}, offerParams(), false,
         false, false, false},
        {"full, registration flag as text", {{"num_cupo", 0}, {"ind_mat_temporal", "false"}}, offerParams(), false,
         false, false, false},
        {"closed enrollment", Json::object(), offerParams({{"ind_pro_realizado", "1"}}), false, false, false, false},
        {"closed enrollment, full", {{"num_cupo", 0}}, offerParams({{"ind_pro_realizado", "1"}}), true, false, false,
         false},
        {"read-only offer", {{"ind_mat_temporal", true}}, offerParams({{"msg_oferta", "Solo consulta"}}), false,
         false, false, false},
        {"read-only offer, clash", {{"ind_cruce", true}}, offerParams({{"msg_oferta", "Solo consulta"}}), false, true,
         false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOffer(Json::array({with(group(), c.changes)}), c.params);
        ASSERT_EQ(rowCount(), 1u);
        const auto texts = rowTexts(0);
        // The match is on the whole text of a line, so a label that is merely part of a longer
        // line does not count.
        const auto shows = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
        EXPECT_EQ(shows("Sin cupo"), c.noSeats);
        EXPECT_EQ(shows("Cruce"), c.clash);
        EXPECT_EQ(shows("Inscribir?"), c.registration);
        // The two flags are added as 0 or 1, so "full and clash" expects two buttons and "seats
        // left" none.
        EXPECT_EQ(markers().size(), std::size_t(c.noSeats) + std::size_t(c.clash));
        const auto boxes = switches();
        // This has to stop the test on a mismatch, since boxes[0] is read next. The `on` column
        // has a meaning just for cases with a switch.
        ASSERT_EQ(boxes.size(), std::size_t(c.registration));
        if (c.registration) {
            EXPECT_EQ(boxes[0]->on(), c.on);
        }
    }
}

TEST_F(OfferTest, TheMarkersTellWhyAGroupCannotBeTaken) {
    // The line breaks in a clash description become spaces in the alert, and a missing description
    // gives an empty message rather than no alert.
    const struct { const char* name; Json changes; sim::ShownAlert alert; } cases[] = {
        {"no seats", {{"num_cupo", 0}}, {"Cupo", "No hay cupos disponibles.", {"OK"}}},
        {"clash of two lines", {{"ind_cruce", true}, {"des_cruce", "Cruce con ISIS-1105<br/>Lunes 07:00<br/>fin"}},
         {"Cruce", "Cruce con ISIS-1105 Lunes 07:00 fin", {"OK"}}},
        {"clash without a description", {{"ind_cruce", true}, {"des_cruce", nullptr}}, {"Cruce", "", {"OK"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOffer(Json::array({with(group(), c.changes)}));
        const auto buttons = markers();
        ASSERT_EQ(buttons.size(), 1u);
        // Both markers use the same picture, so it is the title of the alert that shows which one
        // was tapped.
        EXPECT_EQ(buttons[0]->defaultImage(), "images/cruce.png");
        // Counted after the list has loaded, so the fetch is part of the baseline and an equal
        // count afterwards means the tap sent nothing.
        const auto sent = sim.http.requests().size();
        tapInRow(0, *buttons[0]);
        EXPECT_EQ(sim.alerts.shown().back(), c.alert);
        EXPECT_EQ(sim.http.requests().size(), sent);
        ASSERT_TRUE(sim.alerts.press("OK"));
        EXPECT_EQ(sim.current(), "matricula3");
    }
}

TEST_F(OfferTest, TouchingAGroupOutsideItsControlsDoesNothing) {
    openOffer(Json::array({group()}));
    const auto sent = sim.http.requests().size();
    ASSERT_TRUE(sim.tap("Docente: Marta Rojas"));
    // A transition started by the tap would be completed here, so the check of the current screen
    // would see a wrong departure.
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "matricula3");
    EXPECT_EQ(sim.http.requests().size(), sent);
    EXPECT_TRUE(sim.alerts.shown().empty());
    EXPECT_FALSE(switches()[0]->on());
}

TEST_F(OfferTest, TheSwitchSendsTheRowAsItWasLoaded) {
    // The body carries ind_mat_temporal as it was loaded, not the new position of the switch.
    // "leave" moves the switch to off and still sends true, and "register" moves it to on and
    // sends false. Seats, equivalence and division are sent on in the same way, even when they are
    // missing.
    const struct { const char* name; Json changes; bool on; Json body; } cases[] = {
        {"register", Json::object(), true, updateBody()},
        {"leave", {{"ind_mat_temporal", true}}, false, updateBody({{"ind_mat_temporal", true}})},
        {"leave a full group", {{"ind_mat_temporal", true}, {"num_cupo", 0}}, false,
         updateBody({{"ind_mat_temporal", true}, {"num_cupo", 0}})},
        {"leave, seats missing", {{"ind_mat_temporal", true}, {"num_cupo", nullptr}}, false,
         updateBody({{"ind_mat_temporal", true}, {"num_cupo", nullptr}})},
        {"equivalence and division missing", {{"ind_equivalencia", nullptr}, {"id_div_grupo", nullptr}}, true,
         updateBody({{"ind_equivalencia", nullptr}, {"id_div_grupo", nullptr}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is searched as a whole, so a line left by an earlier case could satisfy this
        // one: three cases in a row expect "is on: false".
        sim.log.clear();
        // Requests of earlier cases stay in the list. In the third case `before` is 2, the size
        // must become 3, and the first two are erased so that sent[0] is the new one.
        const auto before = sentTo(kUpdate).size();
        openOffer(Json::array({with(group(), c.changes)}));
        flip();
        EXPECT_EQ(switches()[0]->on(), c.on);
        auto sent = sentTo(kUpdate);
        ASSERT_EQ(sent.size(), before + 1);
        sent.erase(sent.begin(), sent.begin() + long(before));
        EXPECT_EQ(sent[0].method, "PUT");
        EXPECT_EQ(sent[0].url, url(std::string(kUpdate) + kQuery));
        EXPECT_EQ(decodedBody(sent[0]), c.body);
        EXPECT_TRUE(sim.alerts.busy());
        EXPECT_TRUE(sim.alerts.open().empty()) << "no confirmation";
        EXPECT_TRUE(sim.log.hasLine(std::string("Switch with ID '3107' is on: ") + (c.on ? "true" : "false")));
        EXPECT_TRUE(sim.log.hasLine("id_grupo: 3107"));
        sim.http.dropPending();
    }
}

TEST_F(OfferTest, AnAcceptedChangeReturnsToTheCourseListAtOnce) {
    // The error text decides, not the status: -1 without a text counts as accepted, and so does an
    // empty text.
    const struct { const char* name; Json params; Json reply; Json back; } cases[] = {
        {"accepted", offerParams(), {{"status", 0}, {"response", {{"id_grupo", 3107}}}}, kBackTable},
        {"accepted, empty error text", offerParams(), {{"status", 0}, {"errors", {{"form", ""}}}}, kBackTable},
        {"any status without an error text", offerParams(), {{"status", -1}}, kBackTable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOffer(Json::array({group()}), c.params);
        flip();
        // Taken after the switch was moved, so the comparison covers just the alerts that the
        // reply itself causes.
        const auto before = sim.alerts.shown().size();
        answer(kUpdate, c.reply);
        EXPECT_TRUE(alertsSince(before).empty());
        expectOpens("matricula2", Came::FromRight, c.back);
        // The list is asked for with id_alum_programa 901, although the offer was opened with 902,
        // so that parameter is not what the course list uses.
        EXPECT_EQ(sim.http.last().url,
                  url(std::string(kCourses) + "&cod_periodo=2025-1&id_alum_programa=901&ind_pro_realizado=0"));
        sim.http.dropPending();
    }
}

TEST_F(OfferTest, ARefusalIsToldBeforeReturning) {
    // The counterpart of the accepted cases: with a text in errors.form even status 0 is a
    // refusal. The "<br>" stays in the message as it was sent, unlike in the clash alert.
    const struct { const char* name; Json reply; } cases[] = {
        {"refused", {{"status", -1}, {"errors", {{"form", "No hay cupos en el grupo 02<br>Intente otro."}}}}},
        {"refused with -7", {{"status", -7}, {"errors", {{"form", "No hay cupos en el grupo 02<br>Intente otro."}}}}},
        {"error text with success status", {{"status", 0}, {"errors", {{"form", "No hay cupos en el grupo 02<br>Intente otro."}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOffer(Json::array({group()}));
        flip();
        answer(kUpdate, c.reply);
        EXPECT_EQ(sim.alerts.shown().back(),
                  (sim::ShownAlert{"Matrícula", "No hay cupos en el grupo 02<br>Intente otro.", {"OK"}}));
        // Any transition is run to its end before the screen is checked, so a return that did not
        // wait for OK would show up here.
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "matricula3") << "only after OK";
        EXPECT_TRUE(switches()[0]->on()) << "the switch is not moved back";
        ASSERT_TRUE(sim.alerts.press("OK"));
        EXPECT_FALSE(sim.app.exitRequested());
        expectOpens("matricula2", Came::FromRight, kBackTable);
        sim.http.dropPending();
    }
}

TEST_F(OfferTest, AFailedChangeLeavesTheScreenWithTheSwitchMoved) {
    // Unlike a refusal, a reply that cannot be read does not lead back to the course list. The
    // screen stays, the switch keeps its new position and the busy indicator goes away.
    const struct { const char* name; bool network; const char* title; } cases[] = {
        {"network failure", true, "Alerta!"},
        {"not JSON", false, "Mensaje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openOffer(Json::array({group()}));
        flip();
        if (c.network) sim.http.fail(std::string(kUpdate) + "?");
        else answerText(kUpdate, "<html>error</html>");
        sim.advance(100);
        EXPECT_EQ(sim.alerts.shown().back().title, c.title);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "matricula3");
        EXPECT_TRUE(switches()[0]->on());
        EXPECT_FALSE(sim.alerts.busy());
        sim.alerts.dropPending();
    }
}

TEST_F(OfferTest, BackReturnsToTheCourseListFromTheRight) {
    // The offer is left unanswered here, so the way back must work while the fetch is still
    // waiting. A closed enrollment returns its flag "1", and a read-only one takes its message
    // along.
    const struct { const char* name; Json params; Json back; } cases[] = {
        {"open", offerParams(), kBackTable},
        {"closed", offerParams({{"ind_pro_realizado", "1"}}), {{"ind_pro_realizado", "1"}, {"cod_periodo", "2025-1"}}},
        {"read-only", offerParams({{"msg_oferta", "Solo consulta"}}),
         {{"ind_pro_realizado", "0"}, {"cod_periodo", "2025-1"}, {"msg_oferta", "Solo consulta"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open("matricula3", c.params);
        ASSERT_TRUE(sim.tapImage("images/volver.png"));
        expectOpens("matricula2", Came::FromRight, c.back);
        sim.http.dropPending();
        // The course list raises an alert of its own when it opens closed, and that must not stay
        // open for the next case.
        sim.alerts.dropPending();
    }
}

TEST_F(OfferTest, NoGroupsOrAFailedOfferLeaveNothingToRegister) {
    // The empty text belongs to a successful reply without rows. A refusal or an unreadable reply
    // raises one alert instead, and a null `alert` means that none may appear.
    const struct { const char* name; std::string body; bool emptyText; const char* alert; } cases[] = {
        {"no groups", Json{{"status", 0}, {"totalRows", 0}, {"response", Json::array()}}.dump(), true, nullptr},
        {"no response", Json{{"status", 0}}.dump(), true, nullptr},
        {"refused", Json{{"status", -1}, {"errors", {{"form", "Sin oferta"}}}}.dump(), false, "Aviso"},
        {"not JSON", "oferta", false, "Mensaje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted before the screen opens, so an alert raised while it is being built would be
        // caught as well.
        const auto before = sim.alerts.shown().size();
        open("matricula3", offerParams());
        answerText(kOffer, c.body);
        EXPECT_EQ(rowCount(), 0u);
        EXPECT_EQ(sim.showsText(kEmpty), c.emptyText);
        const auto shown = alertsSince(before);
        if (c.alert) {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, c.alert);
        } else {
            EXPECT_TRUE(shown.empty());
        }
        sim.alerts.dropPending();
    }
}

}  // namespace
}  // namespace enrollment_test
