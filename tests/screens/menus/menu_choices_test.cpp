// Profile and period switches and the sign-out, from the menus' drawer.

#include "menu_fixture.h"

namespace menus_test {
namespace {

// The whole "Docente" row as it must return under oldValues. Its ind_defecto is still false, while
// the data part of the same update carries true.
const Json kPerfilOldValues = {{"cod_perfil", "3"}, {"nom_perfil", "Docente"}, {"emp_perfil", 1},
                               {"id_tercero", 65}, {"ind_defecto", false}, {"ind_activo", true},
                               {"act_inicial", "basf21"}};

// What every update and the sign-out carry besides their body: the standard
// headers and no time-out of their own.
void expectStandardCall(const platform::HttpRequest& request) {
    // Compares the complete list, so an extra header or a different order fails as well.
    EXPECT_EQ(request.headers, (std::vector<platform::HttpHeader>{{"Content-Type", "application/json;charset=UTF-8"},
                                                                  {"Accept-Language", "es-CO"}}));
    EXPECT_EQ(request.timeout, platform::Millis{0});
}

// A reply that did arrive, whatever its status: the network error stays None even for a 502, which
// sets it apart from unreachable().
platform::HttpReply answered(int status, std::string body) {
    return {.error = platform::NetError::None, .status = status, .body = std::move(body), .errorText = {}};
}

// No reply arrived, so there is neither status nor body, only the network error and its text.
platform::HttpReply unreachable() {
    return {.error = platform::NetError::Network, .status = 0, .body = {}, .errorText = "no route"};
}

class MenuChoiceTest : public MenuTest {
protected:
    // Opens `menu`, answers its start requests and opens the drawer at the profile list.
    void atProfiles(const std::string& menu, const Json& profileReply = profiles()) {
        openMenu(menu);
        // The start requests are answered before the drawer opens, so that its lists already have
        // their rows when a test looks for them.
        answerStart(profileReply);
        openDrawer();
        // ScreenMenu has its profiles directly in the drawer. The other menus show a first level,
        // whose "Perfiles" row needs 500 ms to slide in the list.
        if (menu != "ScreenMenu") tapAndWait("Perfiles", 500);
    }
    // Meant for the menus with a first level; there is no exception for ScreenMenu here, so
    // calling it with that one would look for a "Periodos" row at once.
    void atPeriods(const std::string& menu, const Json& periodReply = periods()) {
        openMenu(menu);
        answerStart(profiles(), periodReply);
        openDrawer();
        tapAndWait("Periodos", 500);
    }
    // The requests sent from now on.
    std::size_t mark() const { return sim.http.requests().size(); }
    // Returns copies, so what a test holds does not change when more requests are sent. The start
    // must come from mark() and not exceed the present count.
    std::vector<platform::HttpRequest> since(std::size_t from) const {
        return {sim.http.requests().begin() + long(from), sim.http.requests().end()};
    }
    // The vertical centre of a visible node, to tell which row an image sits in.
    double middleOf(const platform::Node* node) {
        // Centres are compared because a mark and its text may differ in height: an image 20 high
        // at 110 and a text 40 high at 100 both have their centre at 120.
        const auto f = node->contentFrame();
        return f.y + f.height / 2;
    }
};

// ---- profile list ------------------------------------------------------------------------------

TEST_F(MenuChoiceTest, ProfileListShowsNamesInOrderWithTheCurrentProfileMarked) {
    for (const char* menu : {"ScreenMenu", "ScreenMenuDocente"}) {
        SCOPED_TRACE(menu);
        // Stored before the menu is opened, so that the list is built with "Docente" as the
        // current profile.
        store.setCodPerfil("3");
        atProfiles(menu);
        const auto* estudiante = sim.findText("Estudiante");
        const auto* docente = sim.findText("Docente");
        const auto* egresado = sim.findText("Egresado");
        ASSERT_TRUE(estudiante && docente && egresado);
        EXPECT_LT(estudiante->contentFrame().y, docente->contentFrame().y);
        EXPECT_LT(docente->contentFrame().y, egresado->contentFrame().y);
        const auto* mark = sim.findImage("images/select_perfil.png");
        ASSERT_NE(mark, nullptr);
        EXPECT_DOUBLE_EQ(middleOf(mark), middleOf(docente));
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, ProfileCodesCompareAsTextAndBadRowsShowEmpty) {
    store.setCodPerfil("3");
    // The code is the number 3 here and the text "3" in the store, and the two must still match.
    // The other rows, one with a null name and one that is not even an object, must not break the
    // list.
    atProfiles("ScreenMenu", table(Json::array({{{"cod_perfil", 3}, {"nom_perfil", "Docente"}},
                                                {{"nom_perfil", nullptr}},
                                                "not a row"})));
    const auto* mark = sim.findImage("images/select_perfil.png");
    ASSERT_NE(mark, nullptr);
    EXPECT_DOUBLE_EQ(middleOf(mark), middleOf(sim.findText("Docente")));
    EXPECT_FALSE(sim.showsText("null"));
}

TEST_F(MenuChoiceTest, EmptyProfileReplyLeavesTheListEmptyWithoutText) {
    // The arrow image stands for a row: with none on show the list is empty, and the usual
    // empty-list text must be absent too.
    atProfiles("ScreenMenu", table(Json::array()));
    EXPECT_FALSE(sim.showsImage("images/rowArrow2.png"));
    EXPECT_FALSE(sim.showsText("No hay datos para mostrar"));
}

TEST_F(MenuChoiceTest, ListShowsAtMostTotalRowsAndCopesWithAHugeReply) {
    Json many = Json::array();
    // Names count from 0, so with a total of 2 the last row allowed is "Perfil 1" and the first
    // one cut is "Perfil 2".
    for (int i = 0; i < 5000; ++i) many.push_back({{"cod_perfil", std::to_string(100 + i)}, {"nom_perfil", "Perfil " + std::to_string(i)}});
    Json reply = table(many);
    reply["totalRows"] = 2;
    atProfiles("ScreenMenu", reply);
    EXPECT_TRUE(sim.showsText("Perfil 1"));
    EXPECT_FALSE(sim.showsText("Perfil 2"));
}

// ---- profile choice panel ---------------------------------------------------------------------------

TEST_F(MenuChoiceTest, ProfileRowSlidesInItsChoicePanelInThreeHundredFiftyMilliseconds) {
    atProfiles("ScreenMenu");
    sim.tap("Docente");
    // Half of the 350 ms, to catch the panel on its way. The position is kept as a number, because
    // the node's frame goes on changing.
    sim.advance(175);
    const auto* use = sim.findImage("images/sel_perfil.png");
    ASSERT_NE(use, nullptr);
    const double midway = use->contentFrame().x;
    sim.advance(175);
    EXPECT_LT(use->contentFrame().x, midway);
    // At rest the 400 wide button is centred in the 512 wide drawer: (512 - 400) / 2 = 56.
    EXPECT_DOUBLE_EQ(use->contentFrame().x, (512 - 400) / 2.0);
    EXPECT_TRUE(sim.showsImage("images/sel_predeterminado.png"));
    EXPECT_EQ(sim.findText("Docente")->contentFrame().x > 0, true);

    // The title (or its arrow) slides it out again; only then does a row reopen it.
    sim.tap("Docente");
    // 100 ms into the way out the tap on another row must be ignored. The 250 ms that follow
    // complete the 350, and no panel may be on show then.
    sim.advance(100);
    sim.tap("Estudiante");  // panel still leaving
    sim.advance(250);
    EXPECT_FALSE(sim.showsImage("images/sel_perfil.png"));
    sim.tap("Estudiante");
    sim.advance(350);
    EXPECT_TRUE(sim.showsImage("images/sel_perfil.png"));
    sim.tapImage("images/rowArrowVol.png");
    sim.advance(350);
    EXPECT_FALSE(sim.showsImage("images/sel_perfil.png"));
}

TEST_F(MenuChoiceTest, UseProfileStoresItRebuildsTheTokenAndOpensItsMenu) {
    // Code "3" leads to the teacher's menu and "1" to ScreenMenu; any other code tried here, the
    // empty one included, leads to ScreenMenuOtro.
    const struct {
        const char* from;
        const char* code;
        const char* name;
        const char* opens;
    } cases[] = {
        {"ScreenMenu", "3", "Docente", "ScreenMenuDocente"},
        {"ScreenMenuDocente", "1", "Estudiante", "ScreenMenu"},
        {"ScreenMenu", "7", "Egresado", "ScreenMenuOtro"},
        {"ScreenMenu", "", "Sin código", "ScreenMenuOtro"},
        {"ScreenMenu", "1", "Estudiante", "ScreenMenu"},  // the current one: built anew
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " → " + c.name);
        // Puts the store in line with the menu the case starts from, since the case before has
        // left its own choice there.
        store.setCodPerfil(std::string(c.from) == "ScreenMenu" ? "1" : "3");
        // A profile with an empty code is added to the usual rows, and table() wraps the longer
        // list anew.
        Json rows = profiles()["response"];
        rows.push_back({{"cod_perfil", ""}, {"nom_perfil", "Sin código"}});
        atProfiles(c.from, table(rows));
        tapAndWait(c.name, 350);
        // Taken after the first menu's start requests, so that what follows belongs to the choice
        // alone.
        const auto before = mark();
        sim.log.clear();
        ASSERT_TRUE(sim.tapImage("images/sel_perfil.png"));
        // Read before the transition ends: the choice is stored at once. Comparing optionals makes
        // the empty code count as a stored empty text and not as no value.
        EXPECT_EQ(store.getCodPerfil(), std::optional<std::string>(c.code));
        EXPECT_EQ(tokenFields(token())["codPerfil"], c.code);
        EXPECT_EQ(tokenFields(token())["codPeriodo"], "2024-2");  // the period stays
        EXPECT_TRUE(sim.log.hasLine(c.code));
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.opens);
        // Nothing was sent to the service but the new menu's own start requests.
        for (const auto& request : since(before)) EXPECT_EQ(request.method, "POST") << request.url;
        // The profile fetch leads the new menu's start requests, which shows that the menu was
        // really built again.
        EXPECT_EQ(since(before).front().url, url("/basf00/profile/fetch"));
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, MakeDefaultProfileSendsTheUpdateWithTheOldTokenAndSwitchesAtOnce) {
    for (const char* menu : {"ScreenMenu", "ScreenMenuOtro"}) {
        SCOPED_TRACE(menu);
        store.setCodPerfil("1");
        atProfiles(menu);
        tapAndWait("Docente", 350);
        // Kept before the tap, because the switch rebuilds the token straight away and the update
        // must still go out with this one.
        const std::string oldToken = token();
        const auto before = mark();
        sim.log.clear();
        ASSERT_TRUE(sim.tapImage("images/sel_predeterminado.png"));
        // A copy of the requests, taken before the transition. The update is expected in front,
        // ahead of whatever the new menu sends.
        const auto sent = since(before);
        ASSERT_FALSE(sent.empty());
        const auto& update = sent.front();
        EXPECT_EQ(update.method, "PUT");
        // The address is put together by hand with the kept token; by now token() already gives
        // the new one.
        EXPECT_EQ(update.url, std::string(kProjectUrl) + "/basf00/profile/update?usuario=" + oldToken);
        expectStandardCall(update);
        EXPECT_EQ(decodedBody(update),
                  (Json{{"operationType", "update"},
                        {"data", {{"emp_perfil", 1}, {"cod_perfil", "3"}, {"ind_defecto", true}}},
                        {"oldValues", kPerfilOldValues}}));
        EXPECT_TRUE(sim.log.hasLine("3"));
        // The two menus differ here: the body is logged from ScreenMenuOtro and must not be logged
        // from ScreenMenu.
        EXPECT_EQ(sim.log.contains("body: " + update.body), std::string(menu) != "ScreenMenu");
        // Switched without waiting for the reply.
        EXPECT_EQ(store.getCodPerfil(), "3");
        EXPECT_EQ(tokenFields(token())["codPerfil"], "3");
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "ScreenMenuDocente");
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, ChoosingTheCurrentProfileBuildsItsMenuAnewWithEveryStartRequest) {
    // Both buttons lead to the same three start requests in the same order. The default button
    // only puts its update in front of them.
    const struct {
        const char* button;
        std::vector<std::string> sent;  // method and path, in order
    } cases[] = {
        {"images/sel_perfil.png",
         {"POST /basf00/profile/fetch", "POST /core/srcterperiodo/fetch", "POST /basf15/bastercero/fetch"}},
        {"images/sel_predeterminado.png",
         {"PUT /basf00/profile/update", "POST /basf00/profile/fetch", "POST /core/srcterperiodo/fetch",
          "POST /basf15/bastercero/fetch"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        store.setCodPerfil("3");
        atProfiles("ScreenMenuDocente");
        tapAndWait("Docente", 350);
        // Compared by address later: the screen keeps its name, so only a different object shows
        // that it was built anew.
        const auto* before = sim.screens().current();
        const auto from = mark();
        ASSERT_TRUE(sim.tapImage(c.button));
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "ScreenMenuDocente");
        EXPECT_NE(sim.screens().current(), before);
        std::vector<std::string> sent;
        const std::size_t base = std::string_view(kProjectUrl).size();
        // Cuts the project address off the front and the query off the end. With a base of 20
        // characters and the question mark at 42, the 22 characters of "/basf00/profile/update"
        // remain.
        for (const auto& r : since(from)) sent.push_back(r.method + " " + r.url.substr(base, r.url.find('?') - base));
        EXPECT_EQ(sent, c.sent);
        EXPECT_EQ(store.getCodPerfil(), "3");
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, FailedProfileUpdateAlertsOverTheNewMenuAndUndoesNothing) {
    atProfiles("ScreenMenu");
    tapAndWait("Docente", 350);
    sim.tapImage("images/sel_predeterminado.png");
    sim.finishTransition();
    // Set before the request fails, so that the alert raised is the one about the internet
    // connection.
    sim.reachability.setReachable(false);
    // The update is still pending after the menu has changed, so its failure reaches the new menu.
    sim.http.fail("/basf00/profile/update");
    sim.advance(10);
    ASSERT_FALSE(sim.alerts.shown().empty());
    EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Alerta!", "Valide su conexión a internet", {"Continuar", "Salir"}}));
    EXPECT_EQ(sim.current(), "ScreenMenuDocente");
    // The failure does not bring the old profile back: the switch was made without waiting for the
    // service.
    EXPECT_EQ(store.getCodPerfil(), "3");
}

TEST_F(MenuChoiceTest, WhileAPanelIsOpenOtherRowsDoNothing) {
    atProfiles("ScreenMenuDocente");
    tapAndWait("Docente", 350);
    EXPECT_TRUE(sim.log.hasLine("Quitar opcion menu"));
    // A press at a raw point and not on a text, because the row lies under the panel and the
    // panel's title bears the same name.
    sim.press({256, 600});  // over the row "Docente", under the panel's body
    sim.release({256, 600});
    // Waits a full slide, so that a panel leaving or a second one arriving would have finished by
    // now.
    sim.advance(350);
    EXPECT_TRUE(sim.showsImage("images/sel_perfil.png"));
    EXPECT_TRUE(sim.showsText("Docente"));
}

// ---- two levels ------------------------------------------------------------------------------------------

TEST_F(MenuChoiceTest, FirstLevelRowsSlideInTheirListAndTheBackArrowReturns) {
    // Each list is recognised by a text that the other lacks. "2024-2" would not serve for the
    // periods, because the footer shows it as well.
    const struct {
        const char* row;
        const char* code;
        const char* caption;
        const char* shows;
        const char* hides;
    } cases[] = {
        {"Perfiles", "1", "images/lab_perfil.png", "Egresado", "2025-1"},
        {"Periodos", "2", "images/lab_periodo.png", "2025-1", "Egresado"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        openMenu("ScreenMenuOtro");
        answerStart();
        openDrawer();
        sim.log.clear();
        // Tapped without waiting, so that the caption can be caught at 250 of its 500 ms.
        sim.tap(c.row);
        EXPECT_TRUE(sim.log.hasLine(std::string("cod_opcion menu: ") + c.code));
        sim.advance(250);
        const auto* caption = sim.findImage(c.caption);
        ASSERT_NE(caption, nullptr);
        const double midway = caption->contentFrame().x;
        sim.advance(250);
        EXPECT_LT(caption->contentFrame().x, midway);
        EXPECT_TRUE(sim.showsText(c.shows));
        EXPECT_FALSE(sim.showsText(c.hides));
        // The first level must be out of sight once the list has arrived.
        EXPECT_FALSE(sim.showsText("Perfiles"));

        sim.tapImage("images/rowArrowVol.png");
        EXPECT_TRUE(sim.log.hasLine("Paso"));
        sim.advance(500);
        EXPECT_TRUE(sim.showsText("Perfiles"));
        EXPECT_FALSE(sim.showsImage(c.caption));
        // The caption leads back as well.
        sim.tap(c.row);
        sim.advance(500);
        sim.tapImage(c.caption);
        sim.advance(500);
        // "Periodos" is a first-level row, so it proves the return for both lists.
        EXPECT_TRUE(sim.showsText("Periodos"));
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, SecondLevelStaysWhileAChoicePanelIsOpen) {
    atPeriods("ScreenMenuDocente");
    tapAndWait("2025-1", 350);
    EXPECT_TRUE(sim.log.hasLine("Quitar opcion menu 2"));
    EXPECT_FALSE(sim.showsImage("images/lab_periodo.png"));  // faded out
    // The caption has faded with its level, so this arrow closes the panel only; the period list
    // must stay and get its caption back.
    sim.tapImage("images/rowArrowVol.png");  // only the panel's own arrow shows now
    sim.advance(350);
    EXPECT_FALSE(sim.showsImage("images/sel_periodo.png"));
    EXPECT_TRUE(sim.showsImage("images/lab_periodo.png"));
    EXPECT_TRUE(sim.showsText("2025-1"));
}

TEST_F(MenuChoiceTest, ClosingTheDrawerFromAPanelResetsToTheFirstLevel) {
    atProfiles("ScreenMenuDocente");
    tapAndWait("Docente", 350);
    // The menu button closes the drawer with the panel still open. Opened again, it must start
    // from the first level with neither panel nor list caption left.
    sim.tapImage("images/botonMenuControl.png");
    sim.advance(500);
    openDrawer();
    EXPECT_TRUE(sim.showsText("Perfiles"));
    EXPECT_FALSE(sim.showsImage("images/sel_perfil.png"));
    EXPECT_FALSE(sim.showsImage("images/lab_perfil.png"));
}

// ---- periods ---------------------------------------------------------------------------------------------

TEST_F(MenuChoiceTest, PeriodListShowsCodesWithTheCurrentOneMarked) {
    atPeriods("ScreenMenuDocente");
    const auto* current = sim.findText("2024-2");  // the footer's copy lies off screen beside the drawer
    ASSERT_TRUE(current && sim.showsText("2025-1"));
    // The drawer is 512 wide, so a smaller x confirms that the text found is the row and not the
    // footer's copy.
    EXPECT_LT(current->contentFrame().x, 512);
    const auto* mark = sim.findImage("images/select_perfil.png");
    ASSERT_NE(mark, nullptr);
    EXPECT_DOUBLE_EQ(middleOf(mark), middleOf(current));
}

TEST_F(MenuChoiceTest, PeriodReplyWithNoRowsLeavesTheListEmpty) {
    atPeriods("ScreenMenuOtro", table(Json::array()));
    EXPECT_FALSE(sim.showsImage("images/rowArrow2.png"));
    EXPECT_FALSE(sim.showsText("No hay datos para mostrar"));
}

// The period list is gated by totalRows rather than cut by it.
TEST_F(MenuChoiceTest, PeriodListNeedsAPositiveTotalRowsAndThenShowsEveryRow) {
    // The replies are written out by hand in place of table(), because their totals have to be
    // missing or at odds with the rows.
    const Json rows = periods()["response"];
    const struct {
        const char* name;
        Json reply;
        bool shown;
    } cases[] = {
        {"totalRows 0 with rows", {{"status", 0}, {"totalRows", 0}, {"response", rows}}, false},
        {"no totalRows", {{"status", 0}, {"response", rows}}, false},
        {"negative totalRows", {{"status", 0}, {"totalRows", -2}, {"response", rows}}, false},
        {"totalRows below the rows received", {{"status", 0}, {"totalRows", 1}, {"response", rows}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        atPeriods("ScreenMenuDocente", c.reply);
        EXPECT_EQ(sim.showsImage("images/rowArrow2.png"), c.shown);
        // The footer's "2024-2" lies beside the drawer; "2025-1" can only be a row.
        EXPECT_EQ(sim.showsText("2025-1"), c.shown);
        EXPECT_FALSE(sim.showsText("No hay datos para mostrar"));
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, UsePeriodStoresItAndRebuildsThisMenuWithTheNewFooter) {
    for (const char* menu : {"ScreenMenuDocente", "ScreenMenuOtro"}) {
        SCOPED_TRACE(menu);
        // The case before has stored "2025-1", so the old period is put back for the second menu.
        store.setCodPeriodo("2024-2");
        atPeriods(menu);
        tapAndWait("2025-1", 350);
        const auto before = mark();
        sim.log.clear();
        ASSERT_TRUE(sim.tapImage("images/sel_periodo.png"));
        EXPECT_TRUE(sim.log.hasLine("2025-1"));
        EXPECT_EQ(store.getCodPeriodo(), "2025-1");
        EXPECT_EQ(tokenFields(token())["codPeriodo"], "2025-1");
        // The menu is rebuilt with the movement of going back, unlike a forward step: its root
        // starts left of the screen.
        EXPECT_LT(sim.screens().current()->root().x(), 0);  // back transition
        sim.finishTransition();
        EXPECT_EQ(sim.current(), menu);
        // Only the start requests may go out; using a period without making it the default sends
        // no update.
        for (const auto& request : since(before)) EXPECT_EQ(request.method, "POST") << request.url;
        EXPECT_TRUE(sim.showsText("2025-1"));
        // The new menu starts with its drawer closed, so the footer is what shows the period, and
        // the old one must be gone.
        EXPECT_FALSE(sim.showsText("2024-2"));
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, MakeDefaultPeriodAwaitsTheReplyBeforeSwitching) {
    atPeriods("ScreenMenuDocente");
    tapAndWait("2025-1", 350);
    const auto before = mark();
    sim.log.clear();
    ASSERT_TRUE(sim.tapImage("images/per_predeterminado.png"));
    const auto sent = since(before);
    // Exactly one request: no new menu has been started yet, unlike with a default profile, where
    // the switch does not wait.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "PUT");
    EXPECT_EQ(sent[0].url, url("/core/srcterperiodo/update"));
    expectStandardCall(sent[0]);
    // The person's number is the text "65" in both parts here, while the profile update carries it
    // as the number 65.
    EXPECT_EQ(decodedBody(sent[0]),
              (Json{{"operationType", "update"},
                    {"dataSource", "BASF10_SRCTERPERIODODATASOURCE"},
                    {"data", {{"id_tercero", "65"}, {"ind_defecto", true}}},
                    {"oldValues", {{"num_criteria", 1}, {"id_tercero", "65"}, {"cod_periodo", "2025-1"},
                                   {"ind_defecto", false}, {"ind_activo", true}}}}));
    EXPECT_TRUE(sim.log.hasLine("2025-1"));
    EXPECT_TRUE(sim.log.hasLine("body: " + sent[0].body));
    // The period changes only with the reply below, and it is stored before the transition has
    // ended.
    EXPECT_EQ(store.getCodPeriodo(), "2024-2");  // not yet

    sim.http.answerJson("/core/srcterperiodo/update", table(Json::array({{{"cod_periodo", "2025-1"}}})));
    EXPECT_EQ(store.getCodPeriodo(), "2025-1");
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ScreenMenuDocente");
    EXPECT_TRUE(sim.showsText("2025-1"));
}

TEST_F(MenuChoiceTest, RefusedOrFailedMakeDefaultPeriodStoresNothingAndKeepsThePanel) {
    // Three ways of not succeeding, told apart by the alert's title: the service refuses, answers
    // with something that is not JSON, or is not reached.
    const struct {
        const char* name;
        platform::HttpReply reply;
        const char* title;
    } cases[] = {
        {"refused", answered(200, R"({"status":-1,"errors":{"form":"Periodo cerrado"}})"), "Aviso"},
        {"not JSON", answered(502, "Bad gateway"), "Mensaje"},
        {"unreachable", unreachable(), "Alerta!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        atPeriods("ScreenMenuDocente");
        tapAndWait("2025-1", 350);
        // Token and screen are kept, to show that neither was touched by the failed attempt.
        const std::string tokenBefore = token();
        auto* menu = sim.screens().current();
        sim.tapImage("images/per_predeterminado.png");
        replyNewest("/core/srcterperiodo/update", c.reply);
        sim.advance(10);
        ASSERT_FALSE(sim.alerts.shown().empty());
        EXPECT_EQ(sim.alerts.shown().back().title, c.title);
        EXPECT_EQ(store.getCodPeriodo(), "2024-2");
        EXPECT_EQ(token(), tokenBefore);
        EXPECT_EQ(sim.screens().current(), menu);
        EXPECT_TRUE(sim.showsImage("images/per_predeterminado.png"));
        // The alert has to go first, or it would stand over the menu when the drawer is closed.
        sim.alerts.press("Continuar");
        sim.tapAt({700, 60});  // close the drawer: the footer keeps the old period
        sim.advance(500);
        EXPECT_TRUE(sim.showsText("2024-2"));
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, LatePeriodDefaultReplyStillStoresAndReopensTheMenu) {
    atPeriods("ScreenMenuDocente");
    tapAndWait("2025-1", 350);
    sim.tapImage("images/per_predeterminado.png");
    // The point lies to the right of the 512 wide drawer, and a tap there closes it.
    sim.tapAt({700, 60});  // close the drawer
    sim.advance(500);
    sim.tapImage("images/hor_docente.png");
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "hor_docente");
    // The reply comes while another screen is on show. It still takes effect: the period is stored
    // and the menu replaces the schedule.
    sim.http.answerJson("/core/srcterperiodo/update", table(Json::array({{{"cod_periodo", "2025-1"}}})));
    EXPECT_EQ(store.getCodPeriodo(), "2025-1");
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ScreenMenuDocente");
}

TEST_F(MenuChoiceTest, ProfileSwitchFromTheTeacherMenuKeepsThePeriod) {
    store.setCodPerfil("3");
    atProfiles("ScreenMenuDocente");
    tapAndWait("Estudiante", 350);
    sim.tapImage("images/sel_perfil.png");
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ScreenMenu");
    EXPECT_EQ(store.getCodPeriodo(), "2024-2");
    // ScreenMenu does not show the period, though the store keeps it for the other menus.
    EXPECT_FALSE(sim.showsText("Periodo"));
}

TEST_F(MenuChoiceTest, OtherProfilesSwitchAmongThemselvesWithTheNewOneMarked) {
    // Neither code is "1" or "3", so both profiles lead to ScreenMenuOtro, and only the mark can
    // tell which one is current.
    const Json others = table(Json::array({{{"cod_perfil", "7"}, {"nom_perfil", "Egresado"}},
                                           {{"cod_perfil", "9"}, {"nom_perfil", "Administrativo"}}}));
    for (const char* button : {"images/sel_perfil.png", "images/sel_predeterminado.png"}) {
        SCOPED_TRACE(button);
        store.setCodPerfil("7");
        atProfiles("ScreenMenuOtro", others);
        tapAndWait("Administrativo", 350);
        ASSERT_TRUE(sim.tapImage(button));
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "ScreenMenuOtro");
        EXPECT_EQ(store.getCodPerfil(), "9");
        // Built anew: its start requests go out again and its list marks the new profile.
        answerStart(others);
        openDrawer();
        tapAndWait("Perfiles", 500);
        const auto* mark = sim.findImage("images/select_perfil.png");
        ASSERT_NE(mark, nullptr);
        EXPECT_DOUBLE_EQ(middleOf(mark), middleOf(sim.findText("Administrativo")));
        sim.http.dropPending();
    }
}

// ---- sign-out --------------------------------------------------------------------------------------------

TEST_F(MenuChoiceTest, SignOutSendsTheStoredBodyStoresMinusOneAndOpensLogin) {
    // The service's verdict makes no difference: once a JSON reply has come, the login opens, even
    // with an error status, and without an alert.
    const struct {
        const char* name;
        Json reply;
    } cases[] = {
        {"accepted", {{"status", 0}}},
        {"error status still leads to login", {{"status", -1}, {"errors", {{"form", "Sesión no encontrada"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setCodPerfil("1");  // a real token again
        openMenu("ScreenMenu");
        answerStart();
        openDrawer();
        // Kept before the tap, which replaces the token with "-1" at once; the request must still
        // name the old one.
        const std::string before = token();
        // Cleared so that the check after the tap shows that no screen opens before the reply.
        opened.clear();
        ASSERT_TRUE(sim.tapImage("images/out.png"));
        const auto& request = sim.http.last();
        EXPECT_EQ(request.method, "DELETE");
        EXPECT_EQ(request.url, std::string(kProjectUrl) + "/core/user/remove?usuario=" + before);
        // The body goes out just as it was stored, so it is compared as plain text and not
        // decoded.
        EXPECT_EQ(request.body, kStoredBody);
        expectStandardCall(request);
        EXPECT_EQ(token(), "-1");
        EXPECT_TRUE(opened.empty());
        answerNewest("/core/user/remove", c.reply);
        EXPECT_TRUE(sim.alerts.shown().empty());
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "ScreenLogin");
        EXPECT_EQ(store.getCodUsuario(), "aperez");  // nothing else is deleted
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, FailedSignOutStaysAndTheNextTapSendsMinusOne) {
    // Without a usable reply the menu stays and an alert tells why, unlike an error status in
    // proper JSON, which still leads to the login.
    const struct {
        const char* name;
        platform::HttpReply reply;
        const char* title;
    } cases[] = {
        {"unreachable", unreachable(), "Alerta!"},
        {"not JSON", answered(500, "<html/>"), "Mensaje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.setCodPerfil("1");
        openMenu("ScreenMenu");
        answerStart();
        openDrawer();
        sim.tapImage("images/out.png");
        replyNewest("/core/user/remove", c.reply);
        sim.advance(10);
        ASSERT_FALSE(sim.alerts.shown().empty());
        EXPECT_EQ(sim.alerts.shown().back().title, c.title);
        EXPECT_EQ(sim.current(), "ScreenMenu");
        // The "-1" is not taken back after the failure, which is why the second attempt below
        // carries it in its address.
        EXPECT_EQ(token(), "-1");
        sim.alerts.press("Continuar");
        sim.tapImage("images/out.png");
        EXPECT_EQ(sim.http.last().url, std::string(kProjectUrl) + "/core/user/remove?usuario=-1");
        sim.http.dropPending();
    }
}

TEST_F(MenuChoiceTest, LateSignOutReplyStillOpensLogin) {
    openMenu("ScreenMenu");
    answerStart();
    openDrawer();
    sim.tapImage("images/out.png");
    // Closes the drawer with the sign-out still pending, so that another screen can be opened from
    // the menu.
    sim.tapAt({700, 60});
    sim.advance(500);
    sim.tapImage("images/pagos.png");
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "pagos");
    // The reply belongs to a menu that is no longer on show, yet it must still take the user from
    // the payments to the login.
    sim.http.answerJson("/core/user/remove", {{"status", 0}});
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ScreenLogin");
}

}  // namespace
}  // namespace menus_test
