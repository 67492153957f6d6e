// Payments: the programs, the liquidations of one program and the items of
// one liquidation.

#include <string>
#include <vector>

#include "screens/enrollment/enrollment_fixture.h"

namespace enrollment_test {
namespace {

// Drives the chain pagos, pagos2, pagos3 against simulated HTTP replies and checks the requests
// sent, the rows drawn and the screen each tap leads to. The row builders give one complete reply
// row; a test overrides single fields using `with`, wraps the result in `table` and reads the
// drawn row back as texts and images. The key for the next request travels in two ways: the
// program id goes through the store, the liquidation id through the parameters of the opened
// screen. Tests that only `open` a screen leave its request unanswered, so they see it while still
// loading.
constexpr const char* kPrograms = "/notf81/srcalumnos/fetch";
constexpr const char* kLiquidations = "/matf88/srcencliquidacion/fetch";
constexpr const char* kItems = "/matf88/srcdetliquidacion/fetch";

// The ids are numbers here but come back from the store as the texts "902" and "66". 902 also
// differs from the 901 that pagos2 asks with when opened directly, so a tap that failed to store
// its program would show up in the next URL.
Json program() {
    return {{"nom_unidad", "Ingeniería de Sistemas"}, {"cod_unidad", "ISIS"}, {"cod_pensum", 2019},
            {"nom_est_alumno", "Activo"},             {"id_alum_programa", 902}, {"id_tercero", 66},
            {"nom_pensum", "Pensum 2019"}};
}

// The date is deliberately unpadded: "2025-1-7 8:5:0.0" must be drawn as "2025-01-07 08:05:00",
// with the fraction gone. `est_liquidacion` is the text "2", the form that earns the paid icon.
Json liquidation() {
    return {{"id_enc_liquidacion", 55012},
            {"nom_tip_liquidacion", "Matrícula ordinaria"},
            {"nom_est_liquidacion", "Pagada"},
            {"est_liquidacion", "2"},
            {"nom_tarifa", "Pregrado estrato 3"},
            {"nom_banco", "Banco del Norte"},
            {"fec_liquidacion", "2025-1-7 8:5:0.0"},
            {"val_liquidado_mon", "$ 4.250.000"},
            {"cod_periodo", "2025-1"}};
}

// `nom_materia` appears in none of the expected texts; because rows are compared as whole vectors,
// a screen that began to draw it would fail.
Json item() {
    return {{"nom_concepto", "Derechos de matrícula"}, {"val_amortizado_mon", "$ 4.000.000"},
            {"val_liquidado_mon", "$ 4.000.000"},      {"fec_amortizado", "2025-01-15 00:00:00.0"},
            {"nom_materia", "x"}};
}

class PagosTest : public EnrollmentTest {
protected:
    // A failed ASSERT leaves only this helper, not the calling test, so callers use it as their
    // last step. The menu arrives from the right, whereas images/volver.png brings its target in
    // from the left.
    void expectMenuGoesStraightToTheStudentMenu() {
        ASSERT_TRUE(sim.tapImage("images/botonMenuControl.png"));
        expectOpens("ScreenMenu", Came::FromRight, nullptr);
    }
};

// ---- pagos

TEST_F(PagosTest, ProgramsAreAskedForWithTheStoredBody) {
    open("pagos");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(kPrograms));
    // Compared as raw text, unlike the two later screens, whose bodies are decoded first; a mere
    // change of encoding or key order would fail here.
    EXPECT_EQ(sent.body, student_test::kStoredBody);
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.log.hasLine("FILE: pagos"));
    EXPECT_TRUE(sim.showsImage("images/titulo_pagos.png"));
    EXPECT_TRUE(sim.showsImage("images/backpagos.jpg"));
}

TEST_F(PagosTest, AProgramOpensItsLiquidations) {
    // The second row has a null `cod_pensum`: it must still be drawn, its line ending in "Pensum "
    // with the trailing space.
    openWith("pagos", kPrograms, table(Json::array({program(), with(program(), {{"cod_pensum", nullptr}})})));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(0),
              (std::vector<std::string>{"Ingeniería de Sistemas", "Programa ISIS / Pensum 2019", "Estado: Activo"}));
    EXPECT_EQ(rowTexts(1),
              (std::vector<std::string>{"Ingeniería de Sistemas", "Programa ISIS / Pensum ", "Estado: Activo"}));
    EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
    // Only the first row carries this text, so the tap cannot mean the other one.
    ASSERT_TRUE(sim.tap("Programa ISIS / Pensum 2019"));
    EXPECT_EQ(store.getIdAlumPrograma(), "902");
    EXPECT_EQ(store.getIdTercero(), "66");
    expectOpens("pagos2", Came::FromRight, nullptr);
    EXPECT_EQ(sim.http.last().url, url(std::string(kLiquidations) + "&id_alum_programa=902"));
}

TEST_F(PagosTest, BackFromTheProgramsGoesToTheStudentMenu) {
    openWith("pagos", kPrograms, table(Json::array()));
    EXPECT_TRUE(sim.showsText(kEmpty));
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    expectOpens("ScreenMenu", Came::FromLeft, nullptr);
}

// ---- pagos2

TEST_F(PagosTest, LiquidationsAreAskedForNewestPaymentFirst) {
    open("pagos2");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(std::string(kLiquidations) + "&id_alum_programa=901"));
    // The sort key is `fec_pago`, not the `fec_liquidacion` that the rows display.
    EXPECT_EQ(decodedBody(sent),
              (Json{{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}, {"sortBy", {"-fec_pago"}}}));
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsImage("images/titulo_pagos.png"));
    // The background picture belongs to the programs screen; the title picture is shared by all
    // three.
    EXPECT_FALSE(sim.showsImage("images/backpagos.jpg"));
    for (const char* caption : {"Con pago", "Sin pago"}) EXPECT_TRUE(sim.showsText(caption)) << caption;
    EXPECT_TRUE(sim.showsImage("images/conpago.png"));
    EXPECT_TRUE(sim.showsImage("images/sinpago.png"));
}

TEST_F(PagosTest, ALiquidationRowShowsItsLinesAndPaymentIcon) {
    // Each case changes one field of the paid row. Paid means the text "2" exactly: the number 2,
    // "1" and null all give images/sinpago.png. A null date leaves its label and so two spaces
    // before the slash, and a numeric amount is printed as it is, without a currency sign.
    const struct { const char* name; Json changes; std::string fifth; const char* icon; } cases[] = {
        {"paid", Json::object(), "Fecha: 2025-01-07 08:05:00 / Val. liquidado: $ 4.250.000", "images/conpago.png"},
        {"status as a number", {{"est_liquidacion", 2}}, "Fecha: 2025-01-07 08:05:00 / Val. liquidado: $ 4.250.000",
         "images/sinpago.png"},
        {"unpaid", {{"est_liquidacion", "1"}}, "Fecha: 2025-01-07 08:05:00 / Val. liquidado: $ 4.250.000",
         "images/sinpago.png"},
        {"status missing", {{"est_liquidacion", nullptr}}, "Fecha: 2025-01-07 08:05:00 / Val. liquidado: $ 4.250.000",
         "images/sinpago.png"},
        {"no date", {{"fec_liquidacion", nullptr}}, "Fecha:  / Val. liquidado: $ 4.250.000", "images/conpago.png"},
        {"amount as a number", {{"val_liquidado_mon", 4250000.5}},
         "Fecha: 2025-01-07 08:05:00 / Val. liquidado: 4250000.5", "images/conpago.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("pagos2", kLiquidations, table(Json::array({with(liquidation(), c.changes)})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Matrícula ordinaria", "Estado: Pagada",
                                                         "Tarifa: Pregrado estrato 3", "Banco: Banco del Norte",
                                                         c.fifth, "Cod. periodo: 2025-1"}));
        // Order counts: the arrow comes before the payment icon. Reading the images of the row
        // keeps the legend, which uses the same two pictures, out of the check.
        EXPECT_EQ(rowImages(0), (std::vector<std::string>{"images/rowArrow.png", c.icon}));
        const auto texts = inRow<platform::Text>(0);
        ASSERT_FALSE(texts.empty());
        EXPECT_TRUE(texts[0]->font().bold);
        EXPECT_FALSE(texts[1]->font().bold);
    }
}

TEST_F(PagosTest, ALiquidationOpensItsItems) {
    // The parameter keeps the type of the key, so 55012 stays a number, while the query needs
    // escaping: "L 55012" becomes L%2055012. A null key turns into an empty text, and the request
    // is still sent with an empty value.
    const struct { const char* name; Json key; Json params; const char* query; } cases[] = {
        {"number", 55012, {{"id_enc_liquidacion", 55012}}, "&id_enc_liquidacion=55012"},
        {"text", "L 55012", {{"id_enc_liquidacion", "L 55012"}}, "&id_enc_liquidacion=L%2055012"},
        {"missing", nullptr, {{"id_enc_liquidacion", ""}}, "&id_enc_liquidacion="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("pagos2", kLiquidations, table(Json::array({with(liquidation(), {{"id_enc_liquidacion", c.key}})})));
        ASSERT_TRUE(sim.tap("Tarifa: Pregrado estrato 3"));
        expectOpens("pagos3", Came::FromRight, c.params);
        EXPECT_EQ(sim.http.last().url, url(std::string(kItems) + c.query));
        // The items request of this pass is never answered; it is dropped so that it does not
        // linger into the next case.
        sim.http.dropPending();
    }
}

TEST_F(PagosTest, TheLiquidationsGoBackToTheProgramsOrStraightToTheMenu) {
    open("pagos2");
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    expectOpens("pagos", Came::FromLeft, nullptr);
    // The back button has already left pagos2, so it is opened again to try the menu button from
    // there.
    open("pagos2");
    expectMenuGoesStraightToTheStudentMenu();
}

// ---- pagos3

TEST_F(PagosTest, ItemsAreAskedForTheLiquidation) {
    // Unlike pagos2, which takes its program from the store, this screen is given its key as a
    // parameter.
    open("pagos3", {{"id_enc_liquidacion", 55012}});
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(std::string(kItems) + "&id_enc_liquidacion=55012"));
    EXPECT_EQ(decodedBody(sent), fetchBody());
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsImage("images/titulo_pagos.png"));
    EXPECT_FALSE(sim.showsText("Con pago"));
}

TEST_F(PagosTest, AnItemShowsItsAmountsAndPaymentDate) {
    // A full timestamp is cut to its day. A null date gives an empty text without the label, yet
    // the row still has four texts; a date lacking the time part keeps the label and loses the
    // day.
    const struct { const char* name; Json changes; const char* date; } cases[] = {
        {"paid", Json::object(), "Fecha: 2025-01-15"},
        {"not paid", {{"fec_amortizado", nullptr}}, ""},
        {"short date", {{"fec_amortizado", "2025-01-15"}}, "Fecha: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("pagos3", kItems, table(Json::array({with(item(), c.changes)})), {{"id_enc_liquidacion", 55012}});
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Derechos de matrícula", "Val. amortizado: $ 4.000.000",
                                                         "Val. liquidado: $ 4.000.000", c.date}));
        EXPECT_TRUE(rowImages(0).empty()) << "no arrow";
        const auto texts = inRow<platform::Text>(0);
        ASSERT_FALSE(texts.empty());
        EXPECT_FALSE(texts[0]->font().bold);
        // Counted after the rows have loaded, so any further request could only come from the tap.
        // The tap itself must land, but an item leads nowhere: same screen, same number of
        // requests.
        const auto sent = sim.http.requests().size();
        ASSERT_TRUE(sim.tap("Derechos de matrícula"));
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "pagos3");
        EXPECT_EQ(sim.http.requests().size(), sent);
    }
}

TEST_F(PagosTest, TheItemsGoBackToTheLiquidationsOrStraightToTheMenu) {
    open("pagos3", {{"id_enc_liquidacion", 55012}});
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    expectOpens("pagos2", Came::FromLeft, nullptr);
    open("pagos3", {{"id_enc_liquidacion", 55012}});
    expectMenuGoesStraightToTheStudentMenu();
}

TEST_F(PagosTest, EmptyAndFailedRepliesOnEveryPaymentScreen) {
    // `logsEmpty` marks the one screen, pagos3, that also writes the empty text to the log.
    const struct { const char* identifier; const char* path; bool logsEmpty; } screens[] = {
        {"pagos", kPrograms, false}, {"pagos2", kLiquidations, false}, {"pagos3", kItems, true}};
    // Rows need both a count and a response: two announced rows without a response, or one row
    // without `totalRows`, count as empty. A refusal or an unreadable body raises one alert and
    // must not show the empty text as well; a null `alert` means none may appear.
    const struct { const char* name; std::string body; bool emptyText; const char* alert; } replies[] = {
        {"no rows", Json{{"status", 0}, {"totalRows", 0}, {"response", Json::array()}}.dump(), true, nullptr},
        {"no response", Json{{"status", 0}, {"totalRows", 2}}.dump(), true, nullptr},
        {"rows but no count", Json{{"status", 0}, {"response", Json::array({Json::object()})}}.dump(), true, nullptr},
        {"refused", Json{{"status", -7}, {"errors", {{"form", "Sesión vencida"}}}}.dump(), false, "Aviso"},
        {"not JSON", "<html></html>", false, "Mensaje"},
        {"not an object", "[1,2]", false, "Mensaje"},
    };
    for (const auto& s : screens) {
        for (const auto& r : replies) {
            SCOPED_TRACE(std::string(s.identifier) + ": " + r.name);
            // The log would otherwise still hold the empty line of an earlier pass, and the check
            // for its absence would fail.
            sim.log.clear();
            // Shown alerts accumulate over the 18 passes, so each pass compares with its own
            // starting count.
            const auto before = sim.alerts.shown().size();
            open(s.identifier, {{"id_enc_liquidacion", 1}});
            answerText(s.path, r.body);
            EXPECT_EQ(rowCount(), 0u);
            EXPECT_EQ(sim.showsText(kEmpty), r.emptyText);
            // For "no rows", pagos expects no log line (true && false) and pagos3 expects one; for
            // "refused", neither does.
            EXPECT_EQ(sim.log.hasLine(kEmpty), r.emptyText && s.logsEmpty);
            EXPECT_FALSE(sim.alerts.busy());
            if (r.alert) {
                // Stops the test before `back()` is read from a list that may be empty.
                ASSERT_EQ(sim.alerts.shown().size(), before + 1);
                EXPECT_EQ(sim.alerts.shown().back().title, r.alert);
            } else {
                EXPECT_EQ(sim.alerts.shown().size(), before);
            }
            EXPECT_TRUE(sim.showsImage("images/volver.png")) << "navigation keeps working";
            // The alert was never answered; it is dropped so that the next pass does not start
            // with it open.
            sim.alerts.dropPending();
        }
    }
}

}  // namespace
}  // namespace enrollment_test
