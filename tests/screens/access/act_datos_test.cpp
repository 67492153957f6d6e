/*
 * Drives the personal data form act_datos against a simulated backend: loading, editing, saving,
 * the alerts on refused or unreadable replies, the way back to the menu, and the scrolling for an
 * on-screen keyboard. The fixture stores an identifier and a profile code first; a test then opens
 * the form, which sends the fetch, and answers that request by hand. Because a reply arrives when
 * the test gives it, the state between request and reply can be checked as well. Tests that loop
 * over cases reopen the form in the same simulator, so request and alert histories grow from case
 * to case and leftovers are dropped between rounds.
 */
#include <string>

#include <gtest/gtest.h>

#include "access_fixture.h"
#include "core/util/bodies.h"

namespace access_test {
namespace {

// This path and the next are searched for as substrings of the request URL by sent(), so neither
// may be contained in the other.
constexpr const char* kFetchPath = "/basf15/bastercero/fetch";
constexpr const char* kUpdatePath = "/basf15/bastercero/update";

// Has no tel_cecular key: a form filled from this row shows an empty mobile field, and saving it
// unchanged sends "" for that value.
Json person() {
    return {{"nom_tip_identificacion", "Cédula de ciudadanía"},
            {"num_identificacion", "1020304050"},
            {"pri_apellido", "Rojas"},
            {"seg_apellido", "Pérez"},
            {"nom_tercero", "Ana"},
            {"seg_nombre", "María"},
            {"tel_residencia", "6015550101"},
            {"dir_email_per", "ana@correo.test"}};
}

// A reply to one request and the alert it must raise.
struct AlertCase {
    const char* name;
    int httpStatus;
    std::string body;
    // Compared as a whole, so title, message and button labels must all match.
    sim::ShownAlert alert;
};

// The alert for a reply body that is not JSON, such as an HTML page sent with status 500. Its
// message ends in the project URL alone, without the path or query of the request that failed.
sim::ShownAlert badFormat() {
    return {"Mensaje",
            std::string("Los datos no tienen el formato esperado.\n\nFalla en la comunicación con el servicio:\n") +
                kProjectUrl,
            {"Continuar"}};
}

class ActDatosTest : public AccessTest {
protected:
    // Both values must be in the store before a form opens: the identifier goes into the request
    // URL as id_tercero=65, and profile code 1 makes ScreenMenu the menu that the back button
    // leads to.
    ActDatosTest() {
        store.setIdTercero("65");
        store.setCodPerfil("1");
    }
    // A failed ASSERT leaves just this helper, not the calling test, which then runs on with
    // whatever screen is current.
    void openForm() { ASSERT_TRUE(sim.openScreen("act_datos")); }
    // Opening the form sends the fetch, and the answer here completes it with a table of one row,
    // so the caller starts with a filled form and no load under way.
    void openLoaded(const Json& row = person()) {
        openForm();
        sim.http.answerJson(kFetchPath, table(Json::array({row})));
    }
    // The result is compared as one string, so the order of the parameters counts: usuario first,
    // then id_tercero.
    [[nodiscard]] std::string url(const std::string& path) const {
        return std::string(kProjectUrl) + path + "?usuario=" + token() + "&id_tercero=65";
    }
    // Counts over the whole test and includes requests already answered: one update answered and a
    // second one sent give 2. Loops therefore compare with a count taken beforehand or expect zero
    // throughout.
    [[nodiscard]] std::size_t sent(std::string_view path) const {
        std::size_t n = 0;
        // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
        for (const auto& r : sim.http.requests()) n += r.url.find(path) != std::string::npos;
        return n;
    }
    // The closing blur ends the editing of the last field, so a following update is tapped with no
    // field in use.
    void edit(const std::string& phone, const std::string& mobile, const std::string& email) {
        sim.field("tel_residencia").type(phone);
        sim.field("tel_cecular").type(mobile);
        sim.field("dir_email_per").type(email);
        sim.field("dir_email_per").blur();
    }
    void update() { sim.tapImage("images/actualizar.png"); }
    // The update body for the shown person with these three typed values.
    [[nodiscard]] Json expectedUpdate(const std::string& phone, const std::string& mobile,
                                      const std::string& email) const {
        // Builds the record that the body carries twice. Under "data" it holds the typed values,
        // under "oldValues" the same identity with the three contact values empty, not the ones
        // that were loaded: with 6015550101 loaded and 111 typed, data has 111 and oldValues has
        // "". num_criteria is a number while id_tercero is text, and the JSON comparison tells the
        // two apart.
        const auto values = [](std::string p, std::string m, std::string e) {
            return Json{{"num_criteria", 1},     {"id_tercero", "65"},       {"num_identificacion", "1020304050"},
                        {"nom_tercero", "Ana"},  {"seg_nombre", "María"},    {"pri_apellido", "Rojas"},
                        {"seg_apellido", "Pérez"}, {"tel_residencia", p},     {"tel_cecular", m},
                        {"dir_email_per", e}};
        };
        return {{"dataSource", "BASF15_BASTERCERODATASOURCE"},
                {"operationType", "update"},
                {"textMatchStyle", "substring"},
                {"componentId", "BASF15_BASTERCEROFORMGRID"},
                {"data", values(phone, mobile, email)},
                {"oldValues", values("", "", "")}};
    }
};

TEST_F(ActDatosTest, LoadsThePersonOfTheStoredIdentifier) {
    openForm();
    EXPECT_TRUE(logHas("FILE: ACT_DATOS"));
    EXPECT_TRUE(sim.showsImage("images/titulo_act_datos.png"));
    EXPECT_TRUE(sim.showsImage("images/volver.png"));
    // Has to be an ASSERT, since front() on an empty list would be undefined behaviour.
    ASSERT_EQ(sim.http.requests().size(), 1u);
    const auto& request = sim.http.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, url(kFetchPath));
    EXPECT_EQ(request.headers, standardHeaders());
    EXPECT_EQ(request.timeout, platform::Millis{0});  // the backend's own
    EXPECT_EQ(decodedBody(request), (Json{{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}}));
    // The fetch has not been answered at this point, so the busy indicator must still be up.
    EXPECT_TRUE(sim.alerts.busy());
}

TEST_F(ActDatosTest, ShowsEachValueBesideItsLabel) {
    openLoaded();
    EXPECT_FALSE(sim.alerts.busy());
    for (const char* text : {"Tipo Iden: ", "No. Iden: ", "Pri. Ape: ", "Seg. Ape: ", "Pri. Nomb: ", "Seg. Nomb:",
                             "Teléfono: ", "Celular: ", "Email personal: ", "Cédula de ciudadanía", "1020304050",
                             "Rojas", "Pérez", "Ana", "María"}) {
        EXPECT_TRUE(sim.showsText(text)) << text;
    }
    EXPECT_EQ(sim.field("tel_residencia").text(), "6015550101");
    EXPECT_EQ(sim.field("tel_cecular").text(), "");  // the person has no mobile number
    EXPECT_EQ(sim.field("dir_email_per").text(), "ana@correo.test");
    // Vertical centres are compared, not tops, so a value and its label may differ in height and
    // still count as one line. The second check wants the value to begin beyond the label's right
    // edge.
    const auto value = sim.findText("Rojas")->contentFrame();
    const auto label = sim.findText("Pri. Ape: ")->contentFrame();
    EXPECT_NEAR(value.y + value.height / 2, label.y + label.height / 2, 1);
    EXPECT_GT(value.x, label.x + label.width);
}

// Two rows arrive and the second one fills the form. Its number must appear as digits, and its
// object in seg_nombre must show neither as a name nor let the first row's value through.
TEST_F(ActDatosTest, TheLastRowReceivedDecidesAndOddValuesShowAsText) {
    auto second = person();
    second["pri_apellido"] = "Gómez";
    second["num_identificacion"] = 99887766;
    second["seg_nombre"] = Json::object();
    openForm();
    sim.http.answerJson(kFetchPath, table({person(), second}));
    EXPECT_TRUE(sim.showsText("Gómez"));
    EXPECT_TRUE(sim.showsText("99887766"));
    EXPECT_FALSE(sim.showsText("María"));

    auto third = person();
    third["pri_apellido"] = "Beyond";
    openForm();
    // totalRows is 1 although two rows follow, so the form reads the first and ignores the second.
    // The count in the reply, not the length of the array, sets how many rows are used.
    sim.http.answerJson(kFetchPath, {{"status", 0}, {"totalRows", 1}, {"response", {person(), third}}});
    EXPECT_TRUE(sim.showsText("Rojas"));
    EXPECT_FALSE(sim.showsText("Beyond"));
}

TEST_F(ActDatosTest, SendsTheTypedValuesAndTheShownIdentity) {
    const struct {
        const char* name;
        // Held as std::string because the last case builds values of 20000 characters at run time.
        std::string phone, mobile, email;
    } cases[] = {
        {"new values", "6017778899", "3001234567", "ana.rojas@correo.test"},
        {"three empty fields", "", "", ""},
        {"characters that need care", "60 1&2=3", "+57 300", "a\"b\\c@correo.test"},
        {"very long values", std::string(20000, '6'), std::string(20000, '3'), std::string(20000, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openLoaded();
        edit(c.phone, c.mobile, c.email);
        update();
        // Tapping the button sends the update after the fetch of this round, so the last request
        // is the update.
        const auto& request = sim.http.last();
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.url, url(kUpdatePath));
        EXPECT_EQ(request.headers, standardHeaders());
        EXPECT_EQ(request.timeout, platform::Millis{0});
        EXPECT_EQ(decodedBody(request), expectedUpdate(c.phone, c.mobile, c.email));
        EXPECT_TRUE(sim.alerts.busy());
        // The update is left unanswered; dropping it keeps it from reaching the form that the next
        // round opens.
        sim.http.dropPending();
    }
}

// The row had no mobile number at all, yet the update carries the key with an empty string instead
// of omitting it or sending null.
TEST_F(ActDatosTest, SavingUnchangedSendsTheEmptyMobileAsIs) {
    openLoaded();
    update();
    EXPECT_EQ(decodedBody(sim.http.last()), expectedUpdate("6015550101", "", "ana@correo.test"));
}

TEST_F(ActDatosTest, AnAcceptedUpdateReloadsTheFormAndSaysSo) {
    openLoaded();
    edit("111", "222", "nuevo@correo.test");
    update();
    sim.http.answerJson(kUpdatePath, {{"status", 0}});
    // The message is checked before the reload is answered, so it depends on the update's reply
    // alone.
    EXPECT_EQ(sim.alerts.open().back(), (sim::ShownAlert{"Info", "Datos actualizados", {"OK"}}));
    // One fetch came from opening the form, the second from the accepted update.
    ASSERT_EQ(sent(kFetchPath), 2u);
    EXPECT_EQ(sim.http.last().url, url(kFetchPath));
    auto stored = person();
    stored["tel_residencia"] = "111";
    // Differs from the typed 222 so that the final check can tell a value read back from the
    // service from typed text that merely stayed in the field.
    stored["tel_cecular"] = "222-normalised";
    stored["dir_email_per"] = "nuevo@correo.test";
    sim.http.answerJson(kFetchPath, table(Json::array({stored})));
    EXPECT_EQ(sim.field("tel_cecular").text(), "222-normalised");  // what the service keeps
}

// An update counts as accepted when status is the number 0. The text "0" and a missing status are
// refusals with an empty message, and a <br> in the service's text becomes a line break in the
// alert.
TEST_F(ActDatosTest, ARefusedUpdateKeepsTheTypedValuesAndNeverSaysUpdated) {
    const AlertCase cases[] = {
        {"status -1", 200, R"({"status":-1,"errors":{"form":"Correo inválido"}})",
         {"Aviso", "Correo inválido", {"Continuar", "Salir"}}},
        {"status -4", 200, R"({"status":-4,"errors":{"form":"Teléfono<br>inválido"}})",
         {"Aviso", "Teléfono\ninválido", {"Continuar", "Salir"}}},
        {"status as text", 200, R"({"status":"0"})", {"Aviso", "", {"Continuar", "Salir"}}},
        {"no status", 200, R"({"totalRows":0})", {"Aviso", "", {"Continuar", "Salir"}}},
        {"html", 500, "<html></html>", badFormat()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openLoaded();
        edit("111", "222", "x@y");
        update();
        // The list of shown alerts keeps growing over the cases, so the count taken here lets the
        // check below demand exactly one new alert.
        const auto before = sim.alerts.shown().size();
        const auto fetches = sent(kFetchPath);
        sim.http.answer(kUpdatePath, c.httpStatus, c.body);
        ASSERT_EQ(sim.alerts.shown().size(), before + 1);
        EXPECT_EQ(sim.alerts.shown().back(), c.alert);
        EXPECT_EQ(sent(kFetchPath), fetches);  // no reload
        EXPECT_EQ(sim.field("tel_residencia").text(), "111");
        EXPECT_EQ(sim.field("tel_cecular").text(), "222");
        sim.alerts.dropPending();
    }
}

// In these four states no row has filled the form, so a tap on the button must send nothing. The
// last reply announces one row but carries none.
TEST_F(ActDatosTest, TheUpdateButtonWaitsForAFilledForm) {
    const struct {
        const char* name;
        Json reply;  // null: no reply yet
    } cases[] = {
        {"before the reply", nullptr},
        {"after a refusal", {{"status", -1}, {"errors", {{"form", "No"}}}}},
        {"after no rows", table(Json::array())},
        {"after a reply without rows", {{"status", 0}, {"totalRows", 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        // A null reply stands for a fetch still waiting, so nothing is answered in that case.
        if (!c.reply.is_null()) sim.http.answerJson(kFetchPath, c.reply);
        update();
        EXPECT_EQ(sent(kUpdatePath), 0u);
        sim.alerts.dropPending();
    }
}

// The second tap falls before the first update is answered and sends nothing. Both the update and
// the reload it causes are answered before the third tap, which then sends again.
TEST_F(ActDatosTest, AnUpdateUnderWayIgnoresFurtherTaps) {
    openLoaded();
    update();
    update();
    EXPECT_EQ(sent(kUpdatePath), 1u);
    sim.http.answerJson(kUpdatePath, {{"status", 0}});
    sim.http.answerJson(kFetchPath, table(Json::array({person()})));
    update();
    EXPECT_EQ(sent(kUpdatePath), 2u);
}

TEST_F(ActDatosTest, FailedLoadsShowTheServiceAlertsAndLeaveTheFormEmpty) {
    openForm();
    sim.http.fail(kFetchPath);
    sim.settle();
    EXPECT_EQ(sim.alerts.shown().back().title, "Alerta!");
    EXPECT_FALSE(sim.showsText("Rojas"));
    // A failed load must not be presented as a successful one that found no rows.
    EXPECT_FALSE(sim.showsText("No hay datos para mostrar"));
}

TEST_F(ActDatosTest, RefusedOrUnreadableLoadsShowTheirAlertAndFillNothing) {
    const AlertCase cases[] = {
        {"status -7", 200, R"({"status":-7,"errors":{"form":"Sesión<br>vencida"}})",
         {"Aviso", "Sesión\nvencida", {"Continuar", "Salir"}}},
        {"html", 500, "<html></html>", badFormat()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openForm();
        const auto before = sim.alerts.shown().size();
        sim.http.answer(kFetchPath, c.httpStatus, c.body);
        ASSERT_EQ(sim.alerts.shown().size(), before + 1);
        EXPECT_EQ(sim.alerts.shown().back(), c.alert);
        EXPECT_FALSE(sim.alerts.busy());
        EXPECT_EQ(sim.field("tel_residencia").text(), "");
        // Tapped after the refusal to show that the button stays without effect when the load has
        // ended badly, not just while it is pending.
        update();
        EXPECT_EQ(sent(kUpdatePath), 0u);
        sim.alerts.dropPending();
    }
}

// Codes 1 and 3 have menus of their own; another code such as 7, or an empty one, leads to
// ScreenMenuOtro.
TEST_F(ActDatosTest, BackReturnsToTheMenuOfTheStoredProfile) {
    const struct {
        const char* code;
        const char* menu;
    } cases[] = {{"1", "ScreenMenu"}, {"3", "ScreenMenuDocente"}, {"7", "ScreenMenuOtro"}, {"", "ScreenMenuOtro"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        store.setCodPerfil(c.code);
        openForm();
        sim.tapImage("images/volver.png");
        EXPECT_EQ(sim.current(), c.menu);
        EXPECT_EQ(came(), Came::FromLeft);
        // The slide has to end before the next case opens the form again.
        sim.finishTransition();
    }
}

// The scrolling form goes before the menu slides in, so it does not slide out
// with the screen; the header does. A load reply that arrives afterwards
// finds no form to fill.
TEST_F(ActDatosTest, BackRemovesTheFormBeforeTheMenuSlidesIn) {
    const struct { const char* name; bool loaded; } cases[] = {{"filled form", true}, {"load still under way", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.loaded) openLoaded();
        else openForm();
        // Makes sure the label was there, so that its absence after the tap means it was removed.
        ASSERT_NE(sim.findText("Tipo Iden: "), nullptr);
        sim.tapImage("images/volver.png");
        ASSERT_EQ(sim.current(), "ScreenMenu");
        // Checked before finishTransition(), while the screen is still sliding: the form is
        // already gone but the header image is still shown.
        EXPECT_EQ(sim.findText("Tipo Iden: "), nullptr);
        EXPECT_FALSE(sim.showsImage("images/actualizar.png"));
        EXPECT_TRUE(sim.showsImage("images/titulo_act_datos.png"));
        // Answers the fetch after its form was removed; the reply must be dropped without putting
        // the person on the stage.
        if (!c.loaded) sim.http.answerJson(kFetchPath, table(Json::array({person()})));
        EXPECT_EQ(sim.findText("Cédula de ciudadanía"), nullptr);
        sim.finishTransition();
        sim.http.dropPending();
        sim.alerts.dropPending();
    }
}

TEST_F(ActDatosTest, TheFormScrollsUpWhileAFieldIsEditedAndBackAfter) {
    openLoaded();
    ASSERT_NE(sim.findText("Email personal: "), nullptr);
    // Looks the label up on each call, so every reading is its current position.
    const auto labelY = [&] { return sim.findText("Email personal: ")->contentFrame().y; };
    const double top = labelY();
    sim.field("tel_cecular").focus();
    // Halfway through the movement the label must lie strictly between its start and 420 above it;
    // after 800 ms in total it must stand exactly at that end.
    sim.advance(400);
    EXPECT_LT(labelY(), top);
    EXPECT_GT(labelY(), top - 420);
    sim.advance(400);
    EXPECT_DOUBLE_EQ(labelY(), top - 420);
    // With an on-screen keyboard, submitting the field ends the editing and the form slides back
    // down within 800 ms.
    sim.field("tel_cecular").submit();
    sim.advance(800);
    EXPECT_DOUBLE_EQ(labelY(), top);
}

TEST_F(ActDatosTest, OnADesktopTheFormStaysAndReturnInAFieldUpdates) {
    // The keyboard setting is changed before the form opens, so the form is built and run as on a
    // desktop.
    auto info = sim.device.info();
    info.onScreenKeyboard = false;
    sim.device.set(info);
    openLoaded();
    const auto labelY = [&] { return sim.findText("Email personal: ")->contentFrame().y; };
    const double top = labelY();
    sim.field("tel_cecular").type("3001234567");
    sim.advance(800);
    EXPECT_DOUBLE_EQ(labelY(), top) << "no keyboard to make room for";
    // Typing alone sends nothing; the request must come from the submit that follows.
    EXPECT_EQ(sent(kUpdatePath), 0u);
    sim.field("tel_cecular").submit();
    ASSERT_EQ(sent(kUpdatePath), 1u) << "Return does what the update button does";
    EXPECT_EQ(sim.http.last().method, "PUT");
    EXPECT_DOUBLE_EQ(labelY(), top);
}

}  // namespace
}  // namespace access_test
