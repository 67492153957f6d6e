/*
 * Checks the shared list screen through small screens written for the purpose. The base class
 * calls their hooks: frame for the header and banner, request for what to fetch, row for each
 * returned row and tapped for a touch. The fixture registers them in the simulator along with
 * blank targets, so navigation has somewhere to go. A typical test opens "ejemplo", answers its
 * request and looks at the texts, images, alerts and current screen. Others cover late replies,
 * the legend footer and the shrinking of long lines.
 */
#include "core/list_screen.h"

#include <gtest/gtest.h>

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "sim/app_harness.h"

namespace {

namespace util = core::util;
using platform::Json;

constexpr std::string_view kNombre = "nombre", kDetalle = "detalle";

// A list screen as the screens write them: frame, request, rows, taps.
class Ejemplo final : public core::ListScreen {
public:
    using ListScreen::ListScreen;
    // Static because the registry creates the screens and the tests never hold an instance. The
    // record also remains readable after the tapped screen has been left.
    static inline std::vector<Json> taps;

private:
    core::Frame frame() override {
        return {.title = "notas", .back = "ScreenMenu", .menu = "ScreenMenu", .banner = "backnotas.jpg"};
    }
    std::optional<util::Call> request() override {
        // Leaves a mark in the log, so a test can show that the identifier is logged before the
        // request is built.
        log("request built");
        return util::Call{.path = "/notf81/srcalumnos/fetch", .body = util::encoded(util::jsonBodyFetchNotas())};
    }
    void row(const Json& r) override {
        // util::text also turns numbers into text, so a detalle of 4.5 is drawn as "4.5".
        addRow(r, {util::text(r, kNombre), util::text(r, kDetalle)}, {.firstInAppColour = true, .opens = true});
    }
    void tapped(const Json& r) override {
        taps.push_back(r);
        // With the "stay" parameter a tap is recorded but opens nothing, which lets a test touch
        // several rows of one screen.
        if (!util::truthy(params(), "stay")) open("destino", platform::Transition::Forward, {{"fila", r}});
    }
};

// A list whose footer is the dark legend band.
class ConLeyenda final : public core::ListScreen {
public:
    using ListScreen::ListScreen;

private:
    core::Frame frame() override {
        return {.title = "notas",
                .back = "ScreenMenu",
                .footer = core::FooterStyle::Legend,
                .legend = {{.icon = "images/aprobo.png", .label = "Aprobada"}, {.icon = "images/noaprobo.png", .label = "Perdida"}}};
    }
    // Having nothing to fetch, this screen can be tested for its footer alone, without any reply.
    std::optional<util::Call> request() override { return std::nullopt; }
    void row(const Json&) override {}
};

// An empty screen to navigate to. It takes the context because core::make is used for it like for
// the others, and passes its parameters on so a test can read what was handed over.
class Blank final : public platform::Screen {
public:
    Blank(core::Context&, Json params) : Screen(std::move(params)) {}
    void build() override {}
};

// A prepared store and a context over the sim, with the example screen registered.
class ListScreenTest : public ::testing::Test, public sim::AppHarness {
protected:
    // The record, colour and profile have to be in the store before a test opens a screen. The
    // image sizes stand in for real files, which lets the layout place the header pieces and the
    // row arrow.
    ListScreenTest() {
        writeRecord();
        store.setColorApp(std::string("#1E90FF"));
        store.setCodPerfil("1");
        for (const char* image : {"images/volver.png", "images/botonMenuControl.png"}) {
            sim.images.setSize(image, {96, 96});
        }
        sim.images.setSize("images/titulo_notas.png", {480, 72});
        sim.images.setSize("images/rowArrow.png", {24, 40});
        sim.registry().add("ejemplo", core::make<Ejemplo>(context));
        sim.registry().add("leyenda", core::make<ConLeyenda>(context));
        sim.registry().add("ScreenMenu", core::make<Blank>(context));
        sim.registry().add("destino", core::make<Blank>(context));
        // gtest builds a new fixture for each test, but the static list lives on, so it is emptied
        // here.
        Ejemplo::taps.clear();
    }
    void answerRows(Json reply) { sim.http.answerJson("/notf81/srcalumnos/fetch", reply); }
};

// Announces two rows but delivers three, so the third must stay hidden. The second has a number as
// detalle, to exercise the conversion to text.
const Json kThreeRows = {{"status", 0},
                         {"totalRows", 2},
                         {"response",
                          {{{"nombre", "Ingeniería"}, {"detalle", "Semestre 3"}},
                           {{"nombre", "Derecho"}, {"detalle", 4.5}},
                           {{"nombre", "Tercera"}, {"detalle", "no se muestra"}}}}};

TEST_F(ListScreenTest, LogsItsIdentifierFirstThenSendsTheRequestWithTheIndicatorOn) {
    sim.openScreen("ejemplo");
    const auto& lines = sim.log.lines();
    // A fatal check, since the next lines index the first two entries.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "FILE: ejemplo");
    EXPECT_EQ(lines[1], "request built");
    ASSERT_EQ(sim.http.requests().size(), 1u);
    EXPECT_EQ(sim.http.requests()[0].url, std::string(sim::kProjectUrl) + "/notf81/srcalumnos/fetch?usuario=" +
                                              *store.getJsonUsuario());
    EXPECT_TRUE(sim.alerts.busy());
}

TEST_F(ListScreenTest, TheIndicatorGoesWithItsScreenAndALateReplyLeavesTheNextOnesOn) {
    sim.openScreen("ejemplo");
    ASSERT_TRUE(sim.alerts.busy());
    // Leaves while the request is still unanswered, so its reply can arrive later, when a second
    // "ejemplo" is waiting for its own.
    sim.screens().open("ScreenMenu", platform::Transition::Back);
    EXPECT_FALSE(sim.alerts.busy()) << "leaving the screen takes its indicator away at once";
    sim.finishTransition();
    sim.screens().open("ejemplo", platform::Transition::Forward);
    sim.finishTransition();
    ASSERT_EQ(sim.http.requests().size(), 2u);
    EXPECT_TRUE(sim.alerts.busy()) << "the new list waits for its own reply";
    // Both requests have the same URL, so they are picked by their position in the request list,
    // which does not shift once the first is answered. The explicit std::size_t keeps a bare 0
    // from being taken for a null pointer.
    sim.http.answer(std::size_t{0}, 200, kThreeRows.dump());  // the first list's late reply
    sim.settle();
    EXPECT_TRUE(sim.alerts.busy()) << "a late reply never turns off another screen's indicator";
    sim.http.answer(std::size_t{1}, 200, kThreeRows.dump());
    sim.settle();
    EXPECT_FALSE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsText("Ingeniería"));
}

TEST_F(ListScreenTest, FrameShowsHeaderPiecesAndTheBannerFromImages) {
    sim.openScreen("ejemplo");
    EXPECT_TRUE(sim.showsImage("images/volver.png"));
    EXPECT_TRUE(sim.showsImage("images/titulo_notas.png"));
    EXPECT_TRUE(sim.showsImage("images/botonMenuControl.png"));
    EXPECT_TRUE(sim.showsImage("images/backnotas.jpg"));
}

TEST_F(ListScreenTest, BannerAtTheTopOfTheResourcesWins) {
    // The file is written before the screen opens, so it is there when the banner is chosen.
    sim.writeResource("backnotas.jpg", "override");
    sim.openScreen("ejemplo");
    EXPECT_TRUE(sim.showsImage("backnotas.jpg"));
    EXPECT_FALSE(sim.showsImage("images/backnotas.jpg"));
}

TEST_F(ListScreenTest, HeaderBandIsInTheAppColour) {
    sim.openScreen("ejemplo");
    // Without this flag the test would pass when no child matches and the colour is never
    // compared.
    bool found = false;
    for (const auto& child : sim.screens().current()->root().children()) {
        if (const auto* rect = dynamic_cast<const platform::Rect*>(child.get()); rect && rect->y() == 0 &&
                                                                                 rect->size().height == core::kHeaderHeight) {
            // The fixture's "#1E90FF" read as hex pairs: 1E is 30, 90 is 144 and FF is 255.
            EXPECT_EQ(rect->fill(), platform::Color::rgb(30, 144, 255));
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(ListScreenTest, FillsAtMostTotalRowsRowsInOrder) {
    sim.openScreen("ejemplo");
    answerRows(kThreeRows);
    EXPECT_FALSE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsText("Ingeniería"));
    EXPECT_TRUE(sim.showsText("Semestre 3"));
    EXPECT_TRUE(sim.showsText("Derecho"));
    EXPECT_TRUE(sim.showsText("4.5"));
    // The third row was delivered but lies beyond totalRows, so it is left out.
    EXPECT_FALSE(sim.showsText("Tercera"));
    EXPECT_FALSE(sim.showsText(core::kEmptyText));
    EXPECT_TRUE(sim.showsImage("images/rowArrow.png"));
}

TEST_F(ListScreenTest, EmptyTextOnlyWhenAReplyHasNoRows) {
    // The empty text belongs to accepted replies without usable rows, even when totalRows
    // announces 5 and response is a plain text. Refusals, pages that are no JSON and network
    // failures raise an alert instead, so a failure is not mistaken for an empty list.
    const struct { const char* name; std::function<void(sim::Sim&)> reply; bool empty, alert; } cases[] = {
        {"totalRows 0", [](sim::Sim& s) { s.http.answerJson("/notf81", {{"status", 0}, {"totalRows", 0}, {"response", Json::array()}}); }, true, false},
        {"no response", [](sim::Sim& s) { s.http.answerJson("/notf81", {{"status", 0}}); }, true, false},
        {"announced rows missing", [](sim::Sim& s) { s.http.answerJson("/notf81", {{"status", 0}, {"totalRows", 5}, {"response", "x"}}); }, true, false},
        {"refused", [](sim::Sim& s) { s.http.answerJson("/notf81", {{"status", -1}, {"errors", {{"form", "No"}}}}); }, false, true},
        {"not json", [](sim::Sim& s) { s.http.answer("/notf81", 500, "<html>"); }, false, true},
        {"network", [](sim::Sim& s) { s.http.fail("/notf81"); }, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets its own app, so alerts from one cannot count in the next. The fixture's
        // simulator is not used in this loop.
        sim::AppHarness app;
        app.writeRecord();
        sim::Sim& s = app.sim;
        s.registry().add("ejemplo", core::make<Ejemplo>(app.context));
        s.openScreen("ejemplo");
        c.reply(s);
        s.settle();
        EXPECT_EQ(s.showsText(core::kEmptyText), c.empty);
        EXPECT_EQ(!s.alerts.shown().empty(), c.alert);
        EXPECT_FALSE(s.alerts.busy());
    }
}

TEST_F(ListScreenTest, ARowTouchActsOnceAndPassesTheRow) {
    sim.openScreen("ejemplo");
    answerRows(kThreeRows);
    ASSERT_TRUE(sim.tap("Derecho"));
    ASSERT_EQ(Ejemplo::taps.size(), 1u);
    EXPECT_EQ(util::text(Ejemplo::taps[0], "nombre"), "Derecho");
    EXPECT_EQ(sim.current(), "destino");
    sim.finishTransition();
    // The whole row travels as "fila", index 1 being "Derecho". The parameters are read from the
    // destination screen once the transition is over.
    EXPECT_EQ(sim.screens().current()->params(), (Json{{"fila", kThreeRows["response"][1]}}));
}

TEST_F(ListScreenTest, PressThenTapOfOneTouchActsOnceEvenWithoutNavigation) {
    // With "stay" the screen remains, so a second event from the same touch would still find the
    // row and be counted. The later tap on another row checks that new touches are not swallowed.
    sim.openScreen("ejemplo", {{"stay", true}});
    answerRows(kThreeRows);
    ASSERT_TRUE(sim.tap("Derecho"));
    EXPECT_EQ(Ejemplo::taps.size(), 1u);
    ASSERT_TRUE(sim.tap("Ingeniería"));
    ASSERT_EQ(Ejemplo::taps.size(), 2u);
    EXPECT_EQ(util::text(Ejemplo::taps[1], "nombre"), "Ingeniería");
}

TEST_F(ListScreenTest, BackAndMenuButtonsOpenTheirTargetsWithTheBackTransition) {
    for (const char* image : {"images/volver.png", "images/botonMenuControl.png"}) {
        SCOPED_TRACE(image);
        sim.openScreen("ejemplo");
        ASSERT_TRUE(sim.tapImage(image));
        EXPECT_EQ(sim.current(), "ScreenMenu");
        // Read before the transition is finished, while the new screen is still off to the side.
        EXPECT_LT(sim.screens().current()->root().x(), 0);  // slides in from the left
        sim.finishTransition();
    }
}

TEST_F(ListScreenTest, LateReplyToALeftScreenIsHandledWithoutDrawing) {
    sim.openScreen("ejemplo");
    sim.openScreen("ScreenMenu");
    EXPECT_EQ(sim.current(), "ScreenMenu");
    // The refusal arrives after its screen has gone. The user still gets the alert, but the menu
    // stays current.
    sim.http.answerJson("/notf81/srcalumnos/fetch", {{"status", -7}, {"errors", {{"form", "tarde"}}}});
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown()[0].text, "tarde");
    EXPECT_EQ(sim.current(), "ScreenMenu");
}

}  // namespace

namespace {

// The icon sizes are set before opening, as the fixture does not provide them. Labels and icons
// come from the legend in ConLeyenda's frame.
TEST_F(ListScreenTest, LegendShowsEachIconWithItsLabelInWhiteBold) {
    sim.images.setSize("images/aprobo.png", {64, 64});
    sim.images.setSize("images/noaprobo.png", {64, 64});
    sim.openScreen("leyenda");
    for (const char* icon : {"images/aprobo.png", "images/noaprobo.png"}) {
        SCOPED_TRACE(icon);
        EXPECT_TRUE(sim.showsImage(icon));
    }
    for (const char* label : {"Aprobada", "Perdida"}) {
        SCOPED_TRACE(label);
        const platform::Text* text = sim.findText(label);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->font().bold);
        EXPECT_EQ(text->color(), platform::metrics::kWhite);
    }
}

}  // namespace

namespace {

TEST_F(ListScreenTest, ALineTooLongForTheRowIsSetSmallerSoItStopsBeforeTheArrow) {
    const std::string shortLine = "Semestre 3";
    // Long enough to run into the arrow at the normal size, while shortLine fits and serves as the
    // comparison.
    const std::string longLine = "Fecha: 2026-09-05 / Val. liquidado: $ 4.913.000 / Descripción: matrícula";
    sim.openScreen("ejemplo");
    answerRows({{"status", 0},
                {"totalRows", 2},
                {"response", {{{"nombre", "Uno"}, {"detalle", shortLine}}, {{"nombre", "Dos"}, {"detalle", longLine}}}}});
    const platform::Text* fits = sim.findText(shortLine);
    const platform::Text* shrunk = sim.findText(longLine);
    ASSERT_NE(fits, nullptr);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(fits->font().size, platform::metrics::kFontRow);
    EXPECT_LT(shrunk->font().size, platform::metrics::kFontRow);
    // Shrinking has a floor of three quarters of the row size, which keeps the line readable.
    EXPECT_GE(shrunk->font().size, platform::metrics::kFontRow * 0.75);
    const platform::Image* arrow = nullptr;
    // Both rows have an arrow, so the search stays among the siblings of the long line. That also
    // puts the two frames compared below under the same parent.
    for (const auto& child : shrunk->parent()->children()) {
        if (const auto* image = dynamic_cast<const platform::Image*>(child.get()); image && image->file() == "images/rowArrow.png") {
            arrow = image;
        }
    }
    ASSERT_NE(arrow, nullptr);
    // The right edge of the text, its x plus its width, may touch the arrow's left edge but not
    // pass it.
    EXPECT_LE(shrunk->contentFrame().x + shrunk->contentFrame().width, arrow->contentFrame().x);
}

}  // namespace
