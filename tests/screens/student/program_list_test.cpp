// The first screen of every student record: the student's programs.

#include <string>
#include <vector>

#include "core/util/bodies.h"
#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Runs one set of checks over five screens that list a student's programs, with a table holding
// what differs between them: the request, the row texts, the images and the screen a touch leads
// to. A test opens a screen in the simulator, answers its pending request with a prepared reply,
// then reads back rows, alerts, stored values and the next request sent. The simulator and the
// store live for a whole test, so loop rounds share them: leftover requests are dropped, open
// alerts pressed away and stored values set again before the next screen is opened.
struct ProgramScreen {
    const char* identifier;
    const char* path;
    bool storedBody;  // else the plain fetch body
    // Compared with the raw count of the request's timeout, so it must be in the same unit. Only
    // horario has a value other than 0.
    long timeoutMs;
    // Expected texts for the row built by program(), compared exactly, leading spaces included.
    std::vector<std::string> lines;  // of the sample program
    const char* title;
    const char* banner;
    const char* next;
    const char* nextPath;
    // True when a touch must overwrite the stored period; when false, the period stored earlier
    // has to survive the touch.
    bool storesPeriod;
};

// Wording differs on purpose: promedio indents its second and third lines by four spaces, and
// semaforo puts colons after "Programa" and "Pensum". An entry added here is picked up by every
// test that loops over the table.
const ProgramScreen kScreens[] = {
    {"notas", "/notf81/srcalumnos/fetch", true, 0,
     {"Ingeniería de Sistemas", "Programa 11 / Pensum 3", "Estado: Activo"}, "images/titulo_notas.png",
     "images/backnotas.jpg", "notas2", "/matf88/srcencmatricula/fetch", false},
    {"promedio", "/notf81/srcalumnos/fetch", true, 0,
     {"Ingeniería de Sistemas", "    Programa 11 / Pensum 3", "    Estado: Activo"}, "images/titulo_promedio.png",
     "images/backpromedio.jpg", "promedio2", "/notf81/srcvisalumnivel/fetch", false},
    {"resumen", "/notf81/srcalumnos/fetch", true, 0,
     {"Ingeniería de Sistemas", "Programa 11 / Pensum 3", "Estado: Activo"}, "images/titulo_resumen.png",
     "images/backresumen.jpg", "resumen2", "/notf74/srcvishispromedioweb/fetch", false},
    {"semaforo", "/notf81/srcalumnos/fetch", true, 0,
     {"Ingeniería de Sistemas", "Programa: 11 / Pensum: 3", "Estado: Activo"}, "images/titulo_semaforo.png",
     "images/backsemaforo.jpg", "semaforo2", "/notf81/srcsemaforo/fetch", false},
    {"horario", "/pacf1a/srcalumnos/fetch", false, 20000,
     {"Ingeniería de Sistemas", "Cod. unidad: 11", "Cod. Pensum: 3 - Periodo: 2025-1"}, "images/titulo_horario.png",
     "images/backhorario.jpg", "horario2", "/pacf1a/srchorario/fetch", true},
};

// Mixes numbers and texts, such as cod_unidad 11 and cod_pensum "3", which must print alike. The
// ids and the period differ from the values seeded in the touch test (901, 65, 2024-2), so a
// missed store shows up.
Json program() {
    return {{"nom_unidad", "Ingeniería de Sistemas"}, {"cod_unidad", 11}, {"cod_pensum", "3"},
            {"nom_est_alumno", "Activo"}, {"id_alum_programa", 902}, {"id_tercero", 66},
            {"cod_periodo", "2025-1"}, {"nom_pensum", "Pensum 3"}};
}

class ProgramListTest : public StudentTest {};

// The request is left unanswered here, so the screen is examined while it still waits.
TEST_F(ProgramListTest, SendsTheProgramRequestOfEachRecord) {
    for (const auto& s : kScreens) {
        SCOPED_TRACE(s.identifier);
        open(s.identifier);
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, url(s.path));
        EXPECT_EQ(sent.timeout.count(), s.timeoutMs);
        EXPECT_EQ(sim::header(sent, "Content-Type"), "application/json;charset=UTF-8");
        EXPECT_EQ(sim::header(sent, "Accept-Language"), "es-CO");
        // A stored body is compared as sent, byte for byte; the plain one is decoded first and
        // compared by content.
        if (s.storedBody) {
            EXPECT_EQ(sent.body, kStoredBody);
        } else {
            EXPECT_EQ(decodedBody(sent), fetchBody());
        }
        // The indicator must be on while the reply is outstanding; the next test checks that it
        // goes off once the rows arrive.
        EXPECT_TRUE(sim.alerts.busy());
        EXPECT_TRUE(sim.showsImage(s.title));
        EXPECT_TRUE(sim.showsImage(s.banner));
        EXPECT_TRUE(sim.showsImage("images/volver.png"));
        EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png"));
        sim.http.dropPending();
    }
}

TEST_F(ProgramListTest, ShowsOneRowPerProgramWithItsLinesAndArrow) {
    for (const auto& s : kScreens) {
        SCOPED_TRACE(s.identifier);
        // Two equal programs must give two rows, not one merged row. Texts are read from the first
        // and the arrow from the second, so neither row can be left undrawn.
        openWith(s.identifier, s.path, table(Json::array({program(), program()})));
        EXPECT_FALSE(sim.alerts.busy());
        ASSERT_EQ(rowCount(), 2u);
        EXPECT_EQ(rowTexts(0), s.lines);
        EXPECT_EQ(rowImages(1), std::vector<std::string>{"images/rowArrow.png"});
        EXPECT_FALSE(sim.showsText(kEmpty));
    }
}

TEST_F(ProgramListTest, TouchStoresTheProgramAndOpensTheNextScreenWithTheNewToken) {
    for (const auto& s : kScreens) {
        SCOPED_TRACE(s.identifier);
        // Seeded again in each round because the previous touch left 902 and 66 behind; without
        // this, a later screen that stores nothing would still pass.
        store.setIdAlumPrograma("901");
        store.setIdTercero("65");
        store.setCodPeriodo("2024-2");
        openWith(s.identifier, s.path, table(Json::array({program()})));
        tapAndFinish("Ingeniería de Sistemas");
        EXPECT_EQ(sim.current(), s.next);
        EXPECT_EQ(store.getIdAlumPrograma(), "902");
        EXPECT_EQ(store.getIdTercero(), "66");
        EXPECT_EQ(store.getCodPeriodo(), s.storesPeriod ? "2025-1" : "2024-2");
        // The token is read after the touch. Finding 66 in it, not the seeded 65, shows that it
        // was built from the newly stored values.
        const auto fields = tokenFields(token());
        EXPECT_EQ(fields["idTercero"], "66");
        const auto* next = sim.http.find(s.nextPath);
        // Stops the test here, since the lines below dereference the request.
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(sim::queryParam(next->url, "usuario"), token());
        EXPECT_EQ(sim::queryParam(next->url, "id_alum_programa"), "902");
        if (s.storesPeriod) {
            // The chosen program's period travels in the token and in the schedule's own query.
            EXPECT_EQ(fields["codPeriodo"], "2025-1");
            EXPECT_EQ(sim::queryParam(next->url, "cod_periodo"), "2025-1");
        }
        // The next screen has sent its own request, which nobody answers.
        sim.http.dropPending();
    }
}

TEST_F(ProgramListTest, PressAndTapOfOneTouchOpenOnlyOnce) {
    openWith("notas", "/notf81/srcalumnos/fetch", table(Json::array({program()})));
    // Counted once the list's own request has been sent, so the single extra one belongs to
    // notas2; opening that screen twice would push the count past before + 1.
    const auto before = sim.http.requests().size();
    ASSERT_TRUE(sim.tap("Ingeniería de Sistemas"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "notas2");
    EXPECT_EQ(sim.http.requests().size(), before + 1);  // one notas2 built
}

TEST_F(ProgramListTest, ABannerFileInTheResourcesTakesThePlaceOfTheBuiltInOne) {
    // The file has to exist before the screen is opened, because the check looks at the banner
    // chosen when it is built.
    sim.writeResource("backnotas.jpg", "jpeg");
    open("notas");
    EXPECT_TRUE(sim.showsImage("backnotas.jpg"));
    EXPECT_FALSE(sim.showsImage("images/backnotas.jpg"));
}

TEST_F(ProgramListTest, EmptyAndFailedReplies) {
    // An announced count of 3 without a response member still means no rows, and a count of 0
    // hides a row that was sent. A refusal differs from both: it raises an alert, with <br> turned
    // into a line break, and the empty text stays off.
    const struct {
        const char* name;
        Json reply;
        bool emptyText;
        std::vector<sim::ShownAlert> alerts;
    } cases[] = {
        {"no rows", table(Json::array()), true, {}},
        {"no response member", Json{{"status", 0}, {"totalRows", 3}}, true, {}},
        {"totalRows 0 with rows", Json{{"status", 0}, {"totalRows", 0}, {"response", Json::array({program()})}},
         true, {}},
        {"refused", refusal("Sesión vencida<br>Ingrese de nuevo"), false,
         {{"Aviso", "Sesión vencida\nIngrese de nuevo", {"Continuar", "Salir"}}}},
    };
    for (const auto& s : kScreens) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(s.identifier) + ": " + c.name);
            openWith(s.identifier, s.path, c.reply);
            EXPECT_EQ(rowCount(), 0u);
            EXPECT_EQ(sim.showsText(kEmpty), c.emptyText);
            EXPECT_EQ(sim.alerts.open(), c.alerts);
            // The alert must be closed before the next screen's first case, which expects no open
            // alerts.
            if (!c.alerts.empty()) sim.alerts.press("Continuar");
        }
    }
}

TEST_F(ProgramListTest, NotJsonAndNetworkFailuresShowTheirAlertsAndNoEmptyText) {
    open("semaforo");
    // The body is not JSON, so the reply ends in the bad format alert with its single button.
    sim.http.answer("/notf81/srcalumnos/fetch", 500, "<html>Error</html>");
    sim.settle();
    EXPECT_EQ(sim.alerts.open(),
              (std::vector<sim::ShownAlert>{{"Mensaje",
                                            std::string(core::util::kTextBadFormat) + kProjectUrl,
                                            {"Continuar"}}}));
    EXPECT_FALSE(sim.showsText(kEmpty));
    sim.alerts.press("Continuar");

    // Set before the screen opens and its request fails; the alert is then the one about the
    // connection, with two buttons.
    sim.reachability.setReachable(false);
    open("horario");
    sim.http.fail("/pacf1a/srcalumnos/fetch", platform::NetError::TimedOut);
    sim.advance(10);
    EXPECT_EQ(sim.alerts.open(),
              (std::vector<sim::ShownAlert>{{"Alerta!", "Valide su conexión a internet", {"Continuar", "Salir"}}}));
    EXPECT_FALSE(sim.showsText(kEmpty));
}

// The rows shown are the smaller of the announced and received counts: min(2, 3) = 2 and min(50,
// 3) = 3. The count 1e12 is a floating-point number too large for 32 bits, so it must be neither
// narrowed carelessly nor used to reserve memory.
TEST_F(ProgramListTest, RowsAreBoundedByTotalRowsAndByTheRowsReceived) {
    const auto rows = Json::array({program(), program(), program()});
    const struct { const char* name; Json total; std::size_t shown; } cases[] = {
        {"fewer announced than sent", 2, 2},
        {"more announced than sent", 50, 3},
        {"huge count", 1e12, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("resumen", "/notf81/srcalumnos/fetch", {{"status", 0}, {"totalRows", c.total}, {"response", rows}});
        EXPECT_EQ(rowCount(), c.shown);
    }
}

TEST_F(ProgramListTest, MissingOrWronglyTypedFieldsShowAsEmptyText) {
    // Null, an object, an array and an absent field all read as empty text, while the number 2.5
    // is printed. The two spaces in "Programa  / Pensum 2.5" are where the empty code falls.
    const Json odd = {{"nom_unidad", nullptr}, {"cod_unidad", Json::object()}, {"cod_pensum", 2.5},
                      {"id_alum_programa", Json::array({1})}};
    openWith("notas", "/notf81/srcalumnos/fetch", table(Json::array({odd})));
    ASSERT_EQ(rowCount(), 1u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"", "Programa  / Pensum 2.5", "Estado: "}));
    // The name line is empty, so the touch has to aim at the second line.
    ASSERT_TRUE(sim.tap("Programa  / Pensum 2.5"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "notas2");
    // An array as id is stored as empty text and does not keep the next screen from opening.
    EXPECT_EQ(store.getIdAlumPrograma(), "");
}

}  // namespace
}  // namespace student_test
