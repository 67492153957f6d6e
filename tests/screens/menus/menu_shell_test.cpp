// The home view and drawer every menu shares: start requests, option grid,
// footer, drawer motion and touch-to-close, photo and personal data.

#include <fstream>

#include "menu_fixture.h"
#include "platform/metrics.h"

namespace menus_test {
namespace {

using platform::HttpHeader;

// One menu and the start requests it must send. The one-level menu sends two, the others add the
// periods request between them.
struct StartCase {
    const char* menu;
    std::vector<std::string> paths;  // in the order sent
};

// The decoded body that the start requests have in common. Only the profile request carries more,
// which withSort adds.
const Json kFetch = {{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"}};

// Takes the body by value, so kFetch itself stays without the sort key for the other comparisons.
Json withSort(Json body) {
    body["sortBy"] = Json::array({"cod_perfil"});
    return body;
}

TEST_F(MenuTest, StartRequestsLeaveInOrderWithTokenBodiesAndNoIndicator) {
    const StartCase cases[] = {
        {"ScreenMenu", {"/basf00/profile/fetch", "/basf15/bastercero/fetch"}},
        {"ScreenMenuDocente", {"/basf00/profile/fetch", "/core/srcterperiodo/fetch", "/basf15/bastercero/fetch"}},
        {"ScreenMenuOtro", {"/basf00/profile/fetch", "/core/srcterperiodo/fetch", "/basf15/bastercero/fetch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        // The request log keeps growing over the rounds, so each menu is judged only by what was
        // sent after this count. With before at 2, for example, its first request is sent[2].
        const auto before = sim.http.requests().size();
        openMenu(c.menu);
        const auto& sent = sim.http.requests();
        ASSERT_EQ(sent.size() - before, c.paths.size());
        for (std::size_t i = 0; i < c.paths.size(); ++i) {
            const auto& request = sent[before + i];
            const bool person = c.paths[i] == "/basf15/bastercero/fetch";
            EXPECT_EQ(request.method, "POST");
            // Only the person request names whose data it wants. The identifier is joined with an
            // ampersand, as one more parameter behind the query that url() is expected to supply.
            EXPECT_EQ(request.url, url(c.paths[i]) + (person ? "&id_tercero=65" : ""));
            EXPECT_EQ(request.headers, (std::vector<HttpHeader>{{"Content-Type", "application/json;charset=UTF-8"},
                                                                 {"Accept-Language", "es-CO"}}));
            EXPECT_EQ(request.timeout, platform::Millis{0});  // the backend's own
            EXPECT_EQ(decodedBody(request), c.paths[i] == "/basf00/profile/fetch" ? withSort(kFetch) : kFetch);
        }
        EXPECT_FALSE(sim.alerts.busy());
        EXPECT_TRUE(sim.log.hasLine(std::string("FILE: ") + c.menu));
        sim.http.dropPending();
    }
}

TEST_F(MenuTest, PersonIdentifierIsEncodedInTheQuery) {
    // An identifier holding query separators: the ampersand must leave as %26 and the equals sign
    // as %3D. Sent raw, it would end the value at 65 and add a parameter x.
    store.setIdTercero("65&x=1");
    openMenu("ScreenMenu");
    EXPECT_EQ(sim.http.last().url, url("/basf15/bastercero/fetch") + "&id_tercero=65%26x%3D1");
}

// The image and the screen are listed separately because their names can differ:
// list_estudiantes.png opens gru_docente, and not_docente.png opens ing_notas.
struct OptionCase {
    const char* menu;
    const char* image;
    const char* opens;
};

TEST_F(MenuTest, EveryOptionOpensItsScreenForwardWithoutParameters) {
    const OptionCase cases[] = {
        {"ScreenMenu", "images/horario.png", "horario"},
        {"ScreenMenu", "images/semaforo.png", "semaforo"},
        {"ScreenMenu", "images/promedio.png", "promedio"},
        {"ScreenMenu", "images/resumen.png", "resumen"},
        {"ScreenMenu", "images/actualizacion.png", "act_datos"},
        {"ScreenMenu", "images/pagos.png", "pagos"},
        {"ScreenMenu", "images/notas.png", "notas"},
        {"ScreenMenu", "images/matricula.png", "matricula"},
        {"ScreenMenuDocente", "images/hor_docente.png", "hor_docente"},
        {"ScreenMenuDocente", "images/list_estudiantes.png", "gru_docente"},
        {"ScreenMenuDocente", "images/hoy.png", "hoy_docente"},
        {"ScreenMenuDocente", "images/asi_docente.png", "asi_docente"},
        {"ScreenMenuDocente", "images/not_docente.png", "ing_notas"},
        {"ScreenMenuDocente", "images/asis_docente.png", "asis_docente"},
        {"ScreenMenuDocente", "images/actualizacion.png", "act_datos"},
        {"ScreenMenuOtro", "images/actualizacion.png", "act_datos"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.image);
        openMenu(c.menu);
        // Read once the menu is open, so the comparison at the end covers the tap and the
        // transition alone: choosing an option must not change the stored profile.
        const std::string storedPerfil = store.getCodPerfil().value_or("");
        // The previous round left its own entry here, which would break the count of one below.
        opened.clear();
        ASSERT_TRUE(sim.tapImage(c.image));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].identifier, c.opens);
        EXPECT_TRUE(opened[0].params.is_null());
        // Forward: the new screen comes in from the right.
        EXPECT_GT(sim.screens().current()->root().x(), 0);
        // The position above has to be read before this call, while the new screen is still on its
        // way in. The current screen is compared only after it.
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.opens);
        EXPECT_EQ(store.getCodPerfil().value_or(""), storedPerfil);
        sim.http.dropPending();
    }
}

TEST_F(MenuTest, GridsHoldExactlyTheirOptionsThreeToARow) {
    const struct {
        const char* menu;
        std::vector<std::string> images;
    } cases[] = {
        {"ScreenMenu", {"images/horario.png", "images/semaforo.png", "images/promedio.png", "images/resumen.png",
                        "images/actualizacion.png", "images/pagos.png", "images/notas.png", "images/matricula.png"}},
        {"ScreenMenuDocente", {"images/hor_docente.png", "images/list_estudiantes.png", "images/hoy.png",
                               "images/asi_docente.png", "images/not_docente.png", "images/asis_docente.png",
                               "images/actualizacion.png"}},
        {"ScreenMenuOtro", {"images/actualizacion.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        openMenu(c.menu);
        std::vector<platform::RectF> rects;
        for (const auto& image : c.images) {
            const auto* node = sim.findImage(image);
            ASSERT_NE(node, nullptr) << image;
            rects.push_back(node->contentFrame());
        }
        for (std::size_t i = 0; i < rects.size(); ++i) {
            // Each option is compared with the first one of its column and the first one of its
            // row. For matricula, i = 7, those are rects[7 % 3 = 1], semaforo, and rects[(7 / 3) *
            // 3 = 6], notas.
            EXPECT_DOUBLE_EQ(rects[i].x, rects[i % 3].x) << "column of " << c.images[i];
            EXPECT_DOUBLE_EQ(rects[i].y, rects[(i / 3) * 3].y) << "row of " << c.images[i];
            // The first option of a row has no neighbour to its left. For the others x must grow,
            // or three options stacked at one x would pass the column check.
            if (i % 3) {
                EXPECT_GT(rects[i].x, rects[i - 1].x);
            }
        }
        sim.http.dropPending();
    }
}

TEST_F(MenuTest, FooterShowsUserVersionAndPeriodOnlyWithTheTwoLevelDrawer) {
    const struct {
        const char* menu;
        bool period;
    } cases[] = {{"ScreenMenu", false}, {"ScreenMenuDocente", true}, {"ScreenMenuOtro", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        openMenu(c.menu);
        EXPECT_TRUE(sim.showsText("Usuario"));
        EXPECT_TRUE(sim.showsText("aperez"));
        EXPECT_TRUE(sim.showsText("v3.1.31"));
        // No start request has been answered at this point, so the period shown cannot come from
        // the periods reply.
        EXPECT_EQ(sim.showsText("Periodo"), c.period);
        EXPECT_EQ(sim.showsText("2024-2"), c.period);
        sim.http.dropPending();
    }
}

TEST_F(MenuTest, FooterReadsThePeriodOnceWhenBuilt) {
    openMenu("ScreenMenuDocente");
    // Changed after the footer was built and before the replies arrive. 2030-1 is in no reply, so
    // seeing it would mean that the footer had read the store again.
    store.setCodPeriodo("2030-1");
    answerStart();
    EXPECT_TRUE(sim.showsText("2024-2"));
    EXPECT_FALSE(sim.showsText("2030-1"));
}

TEST_F(MenuTest, DrawerAndHomeViewSlideInFiveHundredMilliseconds) {
    openMenu("ScreenMenu");
    answerStart();
    const auto* control = sim.findImage("images/botonMenuControl.png");
    ASSERT_NE(control, nullptr);
    // The resting place of the control, kept as a number because the node itself moves. Both ends
    // of the slide are measured against it.
    const double closedX = control->contentFrame().x;
    EXPECT_FALSE(sim.showsImage("images/backMenu.png"));
    EXPECT_FALSE(sim.showsImage("images/out.png"));

    sim.tapImage("images/botonMenuControl.png");
    sim.advance(250);
    // Looked up only now because the drawer is not shown while closed. The pointer is read again
    // after closing, so the node has to outlive the slide out.
    const auto* drawer = sim.findImage("images/backMenu.png");
    ASSERT_NE(drawer, nullptr);
    // Halfway in time the drawer must be strictly between its two ends. That proves it moves
    // gradually without tying the test to one easing curve.
    EXPECT_GT(drawer->contentFrame().x, -512);
    EXPECT_LT(drawer->contentFrame().x, 0);
    sim.advance(250);
    EXPECT_DOUBLE_EQ(drawer->contentFrame().x, 0);
    // The home view travels as far as the drawer, 512 to the right, which keeps the control beside
    // the drawer's edge.
    EXPECT_DOUBLE_EQ(control->contentFrame().x, closedX + 512);
    EXPECT_TRUE(sim.showsImage("images/out.png"));
    EXPECT_TRUE(sim.showsText("Estudiante"));  // the profile list came in with the drawer

    sim.tapImage("images/botonMenuControl.png");
    EXPECT_TRUE(sim.log.hasLine("regresar..."));
    sim.advance(250);
    EXPECT_LT(drawer->contentFrame().x, 0);
    EXPECT_GT(drawer->contentFrame().x, -512);
    sim.advance(250);
    // Closed means parked at -512, out of view to the left, where the sign-out button no longer
    // counts as shown.
    EXPECT_DOUBLE_EQ(drawer->contentFrame().x, -512);
    EXPECT_DOUBLE_EQ(control->contentFrame().x, closedX);
    EXPECT_FALSE(sim.showsImage("images/out.png"));
}

TEST_F(MenuTest, TwoLevelDrawerClosesWithItsOwnLogLine) {
    openMenu("ScreenMenuDocente");
    answerStart();
    openDrawer();
    EXPECT_TRUE(sim.showsText("Perfiles"));
    EXPECT_TRUE(sim.showsText("Periodos"));
    // The first level offers only the two headings. The profile rows come in after a tap on
    // Perfiles, unlike in the one-level drawer, which lists them at once.
    EXPECT_FALSE(sim.showsText("Estudiante"));
    sim.tapImage("images/botonMenuControl.png");
    sim.advance(500);
    EXPECT_TRUE(sim.log.hasLine("regresar"));
    EXPECT_FALSE(sim.log.hasLine("regresar..."));
}

// Right-hand column options stay visible beside the open drawer.
TEST_F(MenuTest, OptionBesideTheOpenDrawerOnlyClosesItUntilTheSlideEnds) {
    const struct {
        const char* menu;
        const char* image;
        const char* opens;
    } cases[] = {
        {"ScreenMenu", "images/promedio.png", "promedio"},
        {"ScreenMenuDocente", "images/hoy.png", "hoy_docente"},
        {"ScreenMenuDocente", "images/asis_docente.png", "asis_docente"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.image);
        openMenu(c.menu);
        opened.clear();
        openDrawer();
        // The tap does reach the image, hence the true result, but with the drawer open it is
        // spent on closing it.
        ASSERT_TRUE(sim.tapImage(c.image));
        EXPECT_TRUE(opened.empty());
        sim.advance(250);
        ASSERT_TRUE(sim.tapImage(c.image));  // still closing: nothing
        EXPECT_TRUE(opened.empty());
        // The second half of the 500 ms slide. Only when it has ended does the same tap open the
        // option.
        sim.advance(250);
        EXPECT_FALSE(sim.showsImage("images/backMenu.png"));
        ASSERT_TRUE(sim.tapImage(c.image));
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0].identifier, c.opens);
        sim.finishTransition();
        sim.http.dropPending();
    }
}

TEST_F(MenuTest, TouchesOnDrawerBackgroundBandsAndHomeCloseTheDrawer) {
    // The drawer covers x from 0 to 512, so the first four points fall on it and those at 700 and
    // 740 fall on the strip of home view beside it.
    const struct {
        const char* name;
        platform::Point at;
    } cases[] = {
        {"drawer background", {30, 1300}},
        {"photo", {256, 120}},
        {"name line", {60, 326}},
        {"e-mail line", {60, 392}},
        {"header band in the strip", {700, 60}},
        {"footer band in the strip", {700, 1330}},
        {"home background in the strip", {740, 1200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This menu has a single option, in the first column and so under the drawer, which leaves
        // the points in the strip free of options.
        openMenu("ScreenMenuOtro");
        answerStart();
        openDrawer();
        // Each round logs the same closing line. Without this, a line from an earlier round would
        // satisfy the check even if the tap did nothing.
        sim.log.clear();
        sim.tapAt(c.at);
        EXPECT_TRUE(sim.log.hasLine("regresar"));
        sim.advance(500);
        EXPECT_FALSE(sim.showsImage("images/backMenu.png"));
        EXPECT_TRUE(opened.empty());
        sim.http.dropPending();
    }
}

TEST_F(MenuTest, TouchesOnTheClosedHomeViewDoNothing) {
    openMenu("ScreenMenuOtro");
    sim.tapAt({700, 60});
    sim.tapAt({700, 1200});
    // Time for a full slide, so a drawer wrongly set in motion by either tap would be in view by
    // now.
    sim.advance(500);
    EXPECT_FALSE(sim.showsImage("images/backMenu.png"));
    EXPECT_FALSE(sim.log.contains("regresar"));
}

TEST_F(MenuTest, PersonalDataFillsTheLinesLastRowWinning) {
    openMenu("ScreenMenu");
    // Takes the bare rows out of the reply so that a second one can be added. They are wrapped by
    // table() again when sent.
    Json rows = person()["response"];
    // This row has no second name or second surname, and its identification is a number instead of
    // a string. It must still show as the text 80123456.
    rows.push_back({{"nom_tercero", "Luis"}, {"pri_apellido", "Gómez"}, {"num_identificacion", 80123456},
                    {"dir_email", "luis.gomez.de.la.universidad.vostra@vostra.test"}});
    answerStart(profiles(), periods(), table(rows));
    openDrawer();
    EXPECT_TRUE(sim.showsText("Luis Gómez"));
    EXPECT_TRUE(sim.showsText("80123456"));
    EXPECT_TRUE(sim.showsText("luis.gomez.de.la.universidad.vostra@vostra.test"));
    EXPECT_FALSE(sim.showsText("Ana Pérez"));
    // Both rows are read and logged field by field, second names included, although the drawer
    // keeps only the last row and shows just the first name and first surname.
    for (const char* line : {"Pérez", "Rojas", "Ana", "María", "Gómez", "Luis"}) EXPECT_TRUE(sim.log.hasLine(line)) << line;
}

TEST_F(MenuTest, PersonalDataWithMissingOrOddFieldsShowsEmptyText) {
    openMenu("ScreenMenu");
    // Three kinds of odd value: a null, an array where text belongs, and a number. The first two
    // count as empty text, the number is shown as 5, and the fields left out must not disturb the
    // rest.
    answerStart(profiles(), periods(),
                table(Json::array({{{"nom_tercero", nullptr}, {"pri_apellido", Json::array({1})}, {"dir_email", 5}}})));
    openDrawer();
    EXPECT_TRUE(sim.showsText("5"));
    EXPECT_FALSE(sim.showsText("null"));
}

TEST_F(MenuTest, FailedStartRepliesRaiseTheirAlertsAndLeaveTheDrawerEmpty) {
    openMenu("ScreenMenuDocente");
    // The three replies fail in three different ways, and each has its own alert title: a negative
    // status in a valid reply, a server error with a page that is not JSON, and a timeout.
    sim.http.answerJson("/basf00/profile/fetch",
                        {{"status", -1}, {"errors", {{"form", "Sesión vencida<br>Ingrese de nuevo"}}}});
    sim.http.answer("/core/srcterperiodo/fetch", 500, "<html>error</html>");
    sim.http.fail("/basf15/bastercero/fetch", platform::NetError::TimedOut);
    sim.advance(50);
    ASSERT_GE(sim.alerts.shown().size(), 3u);
    // The server's form message is shown with its br tag turned into a line break. The alerts are
    // expected in the order in which the failures came in.
    EXPECT_EQ(sim.alerts.shown()[0], (sim::ShownAlert{"Aviso", "Sesión vencida\nIngrese de nuevo", {"Continuar", "Salir"}}));
    EXPECT_EQ(sim.alerts.shown()[1].title, "Mensaje");
    EXPECT_EQ(sim.alerts.shown()[2].title, "Alerta!");
    openDrawer();
    // The second level has to be open, or the profile rows would be absent simply because they had
    // not been asked for.
    sim.tap("Perfiles");
    sim.advance(500);
    EXPECT_FALSE(sim.showsText("Estudiante"));
    // A list whose request failed stays blank. It must not claim that there is no data.
    EXPECT_FALSE(sim.showsText("No hay datos para mostrar"));
}

TEST_F(MenuTest, PhotoIsFramedAndFrameShowsAloneWhenTheFileIsMissingOrUnreadable) {
    // The length is given explicitly because the fifth byte is zero. Built from the literal alone,
    // the string would stop after four bytes.
    const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
    const struct {
        const char* name;
        const char* bytes;  // null: no file
        std::size_t size;
        bool photo;
    } cases[] = {
        {"jpeg", jpeg.data(), jpeg.size(), true},
        {"missing", nullptr, 0, false},
        {"error page saved in its place", "<html>404</html>", 16, false},
        {"empty", "", 0, false},
    };
    const std::string path = sim.dirs.tempDir() + "/imaTercero.jpg";
    sim.images.setSize(path, {150, 200});  // the test file carries no real image data
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same path, so the file of the case before has to go first. Otherwise
        // the missing case would find the one written for jpeg.
        std::remove(path.c_str());
        // The stream is a temporary, so it is closed and its bytes are written out at the end of
        // this statement, before the menu opens and looks for the photo. Binary mode keeps them
        // unchanged.
        if (c.bytes) std::ofstream(path, std::ios::binary).write(c.bytes, std::streamsize(c.size));
        openMenu("ScreenMenu");
        openDrawer();
        EXPECT_TRUE(sim.showsImage("images/rfoto.png"));
        EXPECT_EQ(sim.showsImage(path), c.photo);
        if (c.photo) {
            // Drawn under the frame, inside its border.
            const auto* frame = sim.findImage("images/rfoto.png");
            const auto* photo = sim.findImage(path);
            EXPECT_DOUBLE_EQ(photo->contentFrame().y, frame->contentFrame().y + 8);
        }
        sim.http.dropPending();
    }
}

TEST_F(MenuTest, LateStartRepliesAreValidatedButDrawNothing) {
    openMenu("ScreenMenu");
    // Leaves the menu while both start requests are unanswered, so their replies arrive when
    // another screen is current.
    sim.tapImage("images/notas.png");
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "notas");
    sim.http.answerJson("/basf00/profile/fetch", profiles());
    // The profile reply is good and must pass without a trace. This one is refused, and its alert
    // must appear even though the menu that asked is no longer current.
    sim.http.answerJson("/basf15/bastercero/fetch", {{"status", -7}, {"errors", {{"form", "No autorizado"}}}});
    sim.settle();
    EXPECT_EQ(sim.current(), "notas");
    EXPECT_FALSE(sim.showsText("Estudiante"));
    // Exactly one alert, the refused person request's. The late profile reply must add none.
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown()[0].text, "No autorizado");
}

}  // namespace
}  // namespace menus_test
