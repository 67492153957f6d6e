/*
 * Runs the start-up chain of core::App against a simulated platform whose HTTP replies and clock
 * are moved by hand. The chain asks for the project address, checks the project's status, fetches
 * the colour and then decides: the intro, or for a stored user a photo download, a profile fetch
 * and a menu. The helpers push one launch up to a chosen point by answering requests in the order
 * they are sent. The tests then look at the requests, log lines, alerts, current screen and stored
 * record. Anything an earlier run should have left on disk has to be written before start().
 */
#include "core/app_main.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/util/bodies.h"
#include "core/util/store.h"
#include "sim/sim_fixture.h"

namespace {

namespace util = core::util;
using platform::Json;
using sim::ShownAlert;

// Also the second argument of the stores opened in these tests, so they read the same record as
// the app under test.
constexpr const char* kStatus = "https://status.example.test";
// The trailing /services matters: API calls keep it, while the photo address drops it.
constexpr const char* kDefaultProject = "https://project.example.test/zozedidiv/services";
constexpr const char* kLookupUrl =
    "https://status.example.test/segf93/services/segf93/mantisbug/app_url?username=VOSTRAPRIMA&app_version=3.1.31";
constexpr const char* kStatusUrl =
    "https://status.example.test/segf93/services/segf93/mantisbug/estado?username=VOSTRAPRIMA";
const std::vector<platform::HttpHeader> kStandardHeaders = {{"Content-Type", "application/json;charset=UTF-8"},
                                                            {"Accept-Language", "es-CO"}};

// Stands in for the screens the start-up opens.
class StubScreen final : public platform::Screen {
public:
    StubScreen(core::Context&, Json params) : Screen(std::move(params)) {}
    void build() override {}
};

// Builds a reply whose totalRows agrees with its rows. The size is taken first because the move
// may leave rows empty. Cases where count and rows disagree are written out as plain Json instead.
Json table(Json rows) {
    const auto n = rows.size();
    return {{"status", 0}, {"totalRows", n}, {"response", std::move(rows)}};
}

const Json kNoRows = table(Json::array());
// Order is status address, fallback project address, bearer token. An empty string in either of
// the last two makes start-up stop with an alert.
const core::Settings kSettings{kStatus, kDefaultProject, "0123456789abcdef0123456789abcdef"};

// These ids are the navigation targets checked below: profile "1" leads to ScreenMenu, "3" to
// ScreenMenuDocente and "7" to ScreenMenuOtro.
void registerStubs(platform::ScreenRegistry& registry, core::Context& context) {
    for (const char* id : {"intro", "ScreenMenu", "ScreenMenuDocente", "ScreenMenuOtro"}) {
        registry.add(id, core::make<StubScreen>(context));
    }
}

// A record left by an earlier run: signed in, profile "1".
void writeRecord(sim::Sim& s, std::optional<std::string> numIdentificacion, std::string url = kDefaultProject) {
    // A failing ASSERT returns from this helper only, so the calling test is marked as failed but
    // still runs its remaining lines.
    util::Store before(s.dirs.documentsDir(), kStatus);
    util::Database db = before.openDatabase();
    ASSERT_TRUE(before.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png"));
    ASSERT_TRUE(before.updateTableConfigurationUrl(db, url));
    before.setCodUsuario("ana");
    // Without a number the photo address falls back to 0 in both places where the number would
    // stand.
    if (numIdentificacion) before.setNumIdentificacion(*numIdentificacion);
    before.setCodPerfil("1");
}

// Answers the lookup, waits its 1 ms, answers the status check.
void answerLookupAndStatus(sim::Sim& s, const Json& lookup = kNoRows, const Json& status = kNoRows) {
    s.http.answerJson("/mantisbug/app_url", lookup);
    // The status request is not sent until this millisecond has passed, so answering it earlier
    // would find no request to match.
    s.advance(1);
    // The colour fetch goes out as soon as this reply arrives, which is why no further advance
    // follows.
    s.http.answerJson("/mantisbug/estado", status);
}

// ... and the colour fetch, then waits for the decision.
void reachDecision(sim::Sim& s, const Json& lookup = kNoRows, const Json& status = kNoRows, const Json& colour = kNoRows) {
    answerLookupAndStatus(s, lookup, status);
    s.http.answerJson("/pacf1a/srccolorapp/fetch", colour);
    // The decision runs in this millisecond. Afterwards either the intro is opening or, for a
    // signed-in record, the photo request is waiting as the fourth one.
    s.advance(1);
}

// One launch on its own simulated platform, for the case tables.
struct Launch {
    // The hook runs when both members exist but start() has not been called, so a record it writes
    // is on disk before the chain begins.
    explicit Launch(const std::function<void(sim::Sim&)>& before = nullptr) {
        if (before) before(s);
        app.registerScreens = registerStubs;
        app.start();
    }
    // Must stay declared ahead of app: members are built in declaration order and app takes its
    // services and registry from s. Destruction runs the other way, so app goes while s is still
    // alive.
    sim::Sim s;
    core::App app{s.services(), s.registry(), kSettings};
};

// The start-up on the simulated platform with stub screens for its targets.
class StartupTest : public sim::SimFixture {
protected:
    void start(core::Settings settings = kSettings) {
        // The app is built here and not in the fixture's constructor, so a test can first prepare
        // or spoil the simulated directories.
        app.emplace(sim.services(), sim.registry(), std::move(settings));
        app->registerScreens = registerStubs;
        app->start();
    }
    void storedUser(std::optional<std::string> numIdentificacion) { writeRecord(sim, std::move(numIdentificacion)); }
    void passStatusAndColour() { reachDecision(sim); }
    // Returns a new object on each call, so the checks see what was written to disk and not values
    // held in the app's own store.
    [[nodiscard]] util::Store store() const { return util::Store(sim.dirs.documentsDir(), kStatus); }
    [[nodiscard]] std::vector<std::string> urls() const {
        std::vector<std::string> out;
        for (const auto& r : sim.http.requests()) out.push_back(r.url);
        return out;
    }
    [[nodiscard]] static Json decodedBody(const platform::HttpRequest& r) {
        std::string text;
        // EXPECT is needed here because ASSERT cannot be used in a function that returns a value.
        // With exceptions turned off in parse, a bad body gives a discarded value that fails the
        // caller's comparison instead of throwing.
        EXPECT_TRUE(util::base64Decode(r.body, text));
        return Json::parse(text, nullptr, false);
    }

    // Empty until start(). As a member of the derived fixture it is destroyed before the base
    // class's sim, which it depends on.
    std::optional<core::App> app;
};

TEST_F(StartupTest, FirstLaunchSendsTheThreeCallsThenCrossFadesToTheIntro) {
    start();
    // Only the lookup is out at this point; the later calls each depend on the reply before them.
    ASSERT_EQ(sim.http.requests().size(), 1u);
    passStatusAndColour();
    const auto& r = sim.http.requests();
    ASSERT_EQ(r.size(), 3u);
    // In sending order. Whole requests are compared, so method, address, headers, encoded body and
    // timeout are all pinned; the colour fetch allows 10 seconds where the first two allow 20.
    const platform::HttpRequest expected[] = {
        {"POST", kLookupUrl, kStandardHeaders, util::encoded(util::jsonBodyFetch()), platform::Millis(20000)},
        {"POST", kStatusUrl, kStandardHeaders, util::encoded(util::jsonBodyFetch()), platform::Millis(20000)},
        {"POST", std::string(kDefaultProject) + "/pacf1a/srccolorapp/fetch?app_key=1", kStandardHeaders,
         util::encoded(util::jsonBodyLogin()), platform::Millis(10000)},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i], expected[i]);
    }
    // Checks the decoded content as well, because the comparison above builds its expected body
    // with the same helpers as the app and would miss a change inside them.
    EXPECT_EQ(decodedBody(r[2]), (Json{{"auth", "1"}, {"notClose", false}, {"codIdioma", "es"}, {"release", false}}));

    EXPECT_EQ(sim.current(), "intro");
    EXPECT_TRUE(sim.screens().transitioning());
    // No simulated time has passed since the decision, so the fade is still at its first frame
    // with the intro fully transparent.
    EXPECT_DOUBLE_EQ(sim.screens().current()->root().alpha(), 0);
    sim.advance(400);
    EXPECT_FALSE(sim.screens().transitioning());
    EXPECT_TRUE(sim.log.hasLine(std::string("MAIN: ") + kDefaultProject));
    EXPECT_EQ(store().getURL(), kDefaultProject);
    EXPECT_EQ(store().getURLBug(), kStatus);
    EXPECT_EQ(store().getCodCliente(), "VOSTRAPRIMA");
    EXPECT_EQ(store().getAppVersion(), "1.3.20");  // a fresh store object: in-memory values are per object
    EXPECT_TRUE(sim.alerts.shown().empty());
}

TEST_F(StartupTest, EachStepWaitsOneMillisecondAfterItsReply) {
    start();
    sim.http.answerJson("/mantisbug/app_url", kNoRows);
    // The reply has been delivered, but neither the next request nor the log line may appear
    // before the clock moves.
    EXPECT_EQ(sim.http.requests().size(), 1u);
    EXPECT_FALSE(sim.log.contains("MAIN: "));
    sim.advance(1);
    EXPECT_EQ(sim.http.requests().size(), 2u);
    sim.http.answerJson("/mantisbug/estado", kNoRows);
    ASSERT_EQ(sim.http.requests().size(), 3u);  // the colour fetch follows the status reply at once
    sim.http.answerJson("/pacf1a/srccolorapp/fetch", kNoRows);
    // An empty id means no screen has been opened yet.
    EXPECT_EQ(sim.current(), "");
    sim.advance(1);
    EXPECT_EQ(sim.current(), "intro");
}

TEST_F(StartupTest, ProjectUrlLookupDecidesTheProjectUrl) {
    // An address is taken only from the first counted row, and only if it is an http text without
    // spaces or control characters; otherwise the default stays. The explicit length 28 in the NUL
    // case keeps the character behind the NUL, which a plain C string would cut off.
    const struct {
        const char* name;
        std::optional<Json> reply;  // nullopt: network error
        std::string body;           // raw body when reply is null
        std::string projectUrl;
        bool utilLine;
    } cases[] = {
        {"no rows", kNoRows, "", kDefaultProject, false},
        {"url of the first row", table({{{"url_proyecto", "https://other.example.test/services"}}, {{"url_proyecto", "https://second.example.test"}}}),
         "", "https://other.example.test/services", true},
        {"rows but totalRows 0", Json{{"totalRows", 0}, {"response", {{{"url_proyecto", "https://x.example.test"}}}}}, "",
         kDefaultProject, false},
        {"empty url", table({{{"url_proyecto", ""}}}), "", kDefaultProject, false},
        {"not http", table({{{"url_proyecto", "javascript:alert(1)"}}}), "", kDefaultProject, false},
        {"number", table({{{"url_proyecto", 5}}}), "", kDefaultProject, false},
        {"line breaks forging a log line", table({{{"url_proyecto", "https://p.example.test/s\r\nMAIN: https://forged.test"}}}),
         "", kDefaultProject, false},
        {"a space or a NUL", table({{{"url_proyecto", std::string("https://p.example.test/a b\0c", 28)}}}), "",
         kDefaultProject, false},
        {"error status counts by rows", Json{{"status", -1}, {"totalRows", 0}}, "", kDefaultProject, false},
        {"not json", Json(), "<html>down</html>", kDefaultProject, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new platform for each case, so an address stored by one case cannot pass for the
        // result of the next.
        Launch launch;
        sim::Sim& s = launch.s;
        if (c.reply->is_null()) s.http.answer("/mantisbug/app_url", 200, c.body);
        else s.http.answerJson("/mantisbug/app_url", *c.reply);
        s.advance(1);
        EXPECT_TRUE(s.log.hasLine("MAIN: " + c.projectUrl));
        // The UTIL line is written only when the reply's address was accepted, which tells a
        // fallback from a real answer.
        EXPECT_EQ(s.log.contains("UTIL: "), c.utilLine);
        EXPECT_FALSE(s.log.hasLine("MAIN: https://forged.test"));
        // Holds for the entire log: a reply must not be able to add a line of its own by carrying
        // line breaks.
        for (const auto& line : s.log.lines()) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        EXPECT_EQ(util::Store(s.dirs.documentsDir(), kStatus).getURL(), c.projectUrl);
        EXPECT_TRUE(s.alerts.shown().empty());
        s.http.answerJson("/mantisbug/estado", kNoRows);
        // The status reply triggers the colour fetch, whose address shows that the chosen project
        // is really used and not merely stored.
        EXPECT_EQ(s.http.last().url, c.projectUrl + "/pacf1a/srccolorapp/fetch?app_key=1");
    }
}

TEST_F(StartupTest, InactiveProjectShowsItsMessageAndNothingElse) {
    start();
    sim.http.answerJson("/mantisbug/app_url", kNoRows);
    sim.advance(1);
    sim.http.answerJson("/mantisbug/estado", table({{{"estado", false}, {"mensaje", "Servicio suspendido"}}}));
    // Far longer than the 1 ms steps of the chain, so a request that was merely delayed would show
    // up here.
    sim.advance(5000);
    EXPECT_EQ(sim.http.requests().size(), 2u);
    EXPECT_EQ(sim.alerts.shown(), (std::vector<ShownAlert>{{"Mensaje", "Servicio suspendido", {"OK"}}}));
    sim.alerts.press("OK");
    sim.advance(5000);
    // Pressing OK only closes the message: the chain does not resume, no screen opens and the app
    // does not exit.
    EXPECT_EQ(sim.current(), "");
    EXPECT_EQ(sim.http.requests().size(), 2u);
    EXPECT_FALSE(sim.app.exitRequested());
}

TEST_F(StartupTest, StatusCheckGoesOnUnlessTheFirstRowSaysInactive) {
    // Once a row counts, only the boolean true lets the chain go on; an absent estado or the text
    // "true" stops it. With totalRows 0 the row is ignored, even one saying false. An absent
    // mensaje still gives an alert, with empty text.
    const struct { const char* name; Json reply; bool goesOn; std::string message; } cases[] = {
        {"active", table({{{"estado", true}}}), true, ""},
        {"no rows", kNoRows, true, ""},
        {"rows but totalRows 0", Json{{"totalRows", 0}, {"response", {{{"estado", false}}}}}, true, ""},
        {"estado missing", table({{{"mensaje", "x"}}}), false, "x"},
        {"mensaje missing", table({{{"estado", false}}}), false, ""},
        {"estado as text", table({{{"estado", "true"}, {"mensaje", "m"}}}), false, "m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch;
        sim::Sim& s = launch.s;
        answerLookupAndStatus(s, kNoRows, c.reply);
        // Three requests mean the colour fetch was sent at once; two mean the chain stopped at the
        // status check.
        EXPECT_EQ(s.http.requests().size(), c.goesOn ? 3u : 2u);
        if (!c.goesOn) {
            EXPECT_EQ(s.alerts.shown(), (std::vector<ShownAlert>{{"Mensaje", c.message, {"OK"}}}));
        }
    }
}

TEST_F(StartupTest, ColourRowsAreStoredInTurnSoTheLastDecides) {
    // Each counted row overwrites the colour, and a row without a usable one writes the default
    // #B42A2A. So #111111 followed by a row lacking pri_col_app ends as #B42A2A, while totalRows 1
    // with two rows stops after #111111.
    const struct { const char* name; Json reply; std::string colour; } cases[] = {
        {"one colour", table({{{"pri_col_app", "#1E90FF"}}}), "#1E90FF"},
        {"last row wins", table({{{"pri_col_app", "#111111"}}, {{"pri_col_app", "#222222"}}}), "#222222"},
        {"last row without colour gives the default", table({{{"pri_col_app", "#111111"}}, {{"otro", 1}}}), "#B42A2A"},
        {"no rows", kNoRows, "#B42A2A"},
        {"totalRows limits the rows", Json{{"totalRows", 1}, {"response", {{{"pri_col_app", "#111111"}}, {{"pri_col_app", "#222222"}}}}},
         "#111111"},
        {"colour of the wrong type", table({{{"pri_col_app", 7}}}), "#B42A2A"},
        // Rows announced but none sent: neither the default nor a row applies.
        {"totalRows without response keeps the earlier colour", Json{{"status", 0}, {"totalRows", 2}}, "#0A0B0C"},
        {"error reply without rows gives the default", Json{{"status", -1}}, "#B42A2A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour an earlier launch left in the record.
        Launch launch([](sim::Sim& s) {
            writeRecord(s, std::nullopt);
            // Differs from the default and from the colours in the replies, so a record left
            // untouched can be told from one reset to the default.
            util::Store(s.dirs.documentsDir(), kStatus).setColorApp(util::Text("#0A0B0C"));
        });
        sim::Sim& s = launch.s;
        answerLookupAndStatus(s);
        s.http.answerJson("/pacf1a/srccolorapp/fetch", c.reply);
        // Read without advancing the clock: the colour is stored when the reply arrives, before
        // the decision step.
        util::Database db = util::Store(s.dirs.documentsDir(), kStatus).openDatabase();
        const auto q = db.query("SELECT color FROM configuration");
        // One row shows that start-up updated the existing record and did not add a second.
        ASSERT_EQ(q.rows.size(), 1u);
        EXPECT_EQ(q.rows[0][0], c.colour);
    }
}

TEST_F(StartupTest, SignedOutTokenOpensTheIntro) {
    storedUser("1020");
    // "-1" in place of the token marks the user as signed out, even though the user code and
    // identity number are still stored.
    store().setJsonUsuario("-1");
    start();
    passStatusAndColour();
    EXPECT_EQ(sim.current(), "intro");
    // Still three: no photo or profile request is made for a signed-out user.
    EXPECT_EQ(sim.http.requests().size(), 3u);
}

TEST_F(StartupTest, StoredUserDownloadsThePhotoFetchesProfilesAndOpensTheDefaultMenu) {
    storedUser("1020");
    start();
    passStatusAndColour();
    ASSERT_EQ(sim.http.requests().size(), 4u);
    const auto& photo = sim.http.requests()[3];
    EXPECT_EQ(photo.method, "GET");
    // The project address without /services, with the identity number used both as folder and as
    // file name.
    EXPECT_EQ(photo.url, "https://project.example.test/zozedidiv/images/dynamic/foto/1/1020/1020.jpg?width=150");
    EXPECT_TRUE(sim.alerts.busy());
    // Answered by its index in the request list, where 3 is the fourth request.
    sim.http.answer(3, 200, "JPEGDATA");
    EXPECT_FALSE(sim.alerts.busy());
    std::ifstream file(sim.dirs.tempDir() + "/imaTercero.jpg", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "JPEGDATA");
    // The photo is already saved, but the profile fetch waits 1 ms like the earlier steps.
    EXPECT_EQ(sim.http.requests().size(), 4u);
    sim.advance(1);
    ASSERT_EQ(sim.http.requests().size(), 5u);
    const auto& profiles = sim.http.requests()[4];
    // Taken from the store because the request must carry the same token that is on disk.
    const std::string token = *store().getJsonUsuario();
    EXPECT_EQ(profiles, (platform::HttpRequest{"POST", std::string(kDefaultProject) + "/basf00/profile/fetch?usuario=" + token,
                                               kStandardHeaders, util::encoded(util::jsonBodyFetchPerfil()),
                                               platform::Millis(0)}));
    sim.http.answerJson("/basf00/profile/fetch",
                        table({{{"cod_perfil", "1"}, {"ind_defecto", false}}, {{"cod_perfil", "3"}, {"ind_defecto", true}}}));
    EXPECT_EQ(sim.current(), "ScreenMenuDocente");
    // The default row's code replaces the "1" that the earlier run had stored.
    EXPECT_EQ(store().getCodPerfil(), "3");
    sim.finishTransition();
    EXPECT_TRUE(sim.alerts.shown().empty());
}

TEST_F(StartupTest, PhotoUrlDropsServicesAndUsesZeroWithoutIdentityNumber) {
    // The number is percent-encoded as one path segment: in "10/../2 0" each slash becomes %2F and
    // the space %20, so the ".." cannot climb to another folder.
    const struct { const char* name; std::optional<std::string> id; std::string project, url; } cases[] = {
        {"with /services", "1020", "https://p.example.test/a/services", "https://p.example.test/a/images/dynamic/foto/1/1020/1020.jpg?width=150"},
        {"without /services", "1020", "https://p.example.test/a", "https://p.example.test/a/images/dynamic/foto/1/1020/1020.jpg?width=150"},
        {"no identity number", std::nullopt, "https://p.example.test/services", "https://p.example.test/images/dynamic/foto/1/0/0.jpg?width=150"},
        {"identity number encoded", "10/../2 0", "https://p.example.test", "https://p.example.test/images/dynamic/foto/1/10%2F..%2F2%200/10%2F..%2F2%200.jpg?width=150"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch([&](sim::Sim& s) { writeRecord(s, c.id); });
        sim::Sim& s = launch.s;
        // The project address comes in through the lookup reply, which replaces the one written in
        // the record.
        reachDecision(s, table({{{"url_proyecto", c.project}}}));
        EXPECT_EQ(s.http.last().url, c.url);
    }
}

TEST_F(StartupTest, FirstOfSeveralDefaultRowsDecidesMenuAndStoredCode) {
    storedUser("1020");
    start();
    passStatusAndColour();
    sim.http.answer(3, 200, "JPEG");
    sim.advance(1);
    // All three rows claim to be the default. The first, "7", must win over the later "1" and "3".
    sim.http.answerJson("/basf00/profile/fetch",
                        table({{{"cod_perfil", "7"}, {"ind_defecto", true}}, {{"cod_perfil", "1"}, {"ind_defecto", true}},
                               {{"cod_perfil", "3"}, {"ind_defecto", true}}}));
    EXPECT_EQ(sim.current(), "ScreenMenuOtro");
    EXPECT_EQ(store().getCodPerfil(), "7");
    sim.finishTransition();
    // Checked again after the fade, so that a later default row opening another menu would be
    // noticed.
    EXPECT_EQ(sim.current(), "ScreenMenuOtro");
}

TEST_F(StartupTest, RoutingReadsEveryRowWhateverTotalRowsSays) {
    storedUser("1020");
    start();
    passStatusAndColour();
    sim.http.answer(3, 200, "JPEG");
    sim.advance(1);
    // The default is the second row although totalRows says 1. Unlike the lookup, status and
    // colour replies, the profile rows are not limited by that count.
    sim.http.answerJson("/basf00/profile/fetch",
                        Json{{"status", 0}, {"totalRows", 1},
                             {"response", {{{"cod_perfil", "3"}, {"ind_defecto", false}}, {{"cod_perfil", "1"}, {"ind_defecto", true}}}}});
    EXPECT_EQ(sim.current(), "ScreenMenu");
    EXPECT_EQ(store().getCodPerfil(), "1");
}

TEST_F(StartupTest, FailedAutomaticSignInLeadsToTheIntroAfterItsAlert) {
    const std::vector<std::string> continuarSalir = {"Continuar", "Salir"};
    // Each case first brings the launch to the pending photo request, then answers from there.
    // Failed calls and a refused profile fetch raise an alert; a reply with no default row, or an
    // empty one, leads to the intro silently. In the refused case the <br> of the server's text
    // becomes a line break.
    const struct {
        const char* name;
        std::function<void(sim::Sim&)> answer;
        std::optional<ShownAlert> alert;
    } cases[] = {
        {"photo network error", [](sim::Sim& s) { s.http.fail("/images/dynamic/foto"); },
         ShownAlert{"Alerta!", std::string(util::kTextLostService), continuarSalir}},
        {"profiles network error",
         [](sim::Sim& s) {
             s.http.answer("/images/dynamic/foto", 200, "JPEG");
             s.advance(1);
             s.http.fail("/basf00/profile/fetch", platform::NetError::TimedOut);
         },
         ShownAlert{"Alerta!", std::string(util::kTextLostService), continuarSalir}},
        {"profiles not json",
         [](sim::Sim& s) {
             s.http.answer("/images/dynamic/foto", 200, "JPEG");
             s.advance(1);
             s.http.answer("/basf00/profile/fetch", 502, "<html>Bad gateway</html>");
         },
         ShownAlert{"Mensaje", std::string(util::kTextBadFormat) + kDefaultProject, {"Continuar"}}},
        {"profiles refused",
         [](sim::Sim& s) {
             s.http.answer("/images/dynamic/foto", 200, "JPEG");
             s.advance(1);
             s.http.answerJson("/basf00/profile/fetch", {{"status", -7}, {"errors", {{"form", "Sesión<br>vencida"}}}});
         },
         ShownAlert{"Aviso", "Sesión\nvencida", continuarSalir}},
        {"no default row",
         [](sim::Sim& s) {
             s.http.answer("/images/dynamic/foto", 200, "JPEG");
             s.advance(1);
             s.http.answerJson("/basf00/profile/fetch", table({{{"cod_perfil", "1"}, {"ind_defecto", false}}}));
         },
         std::nullopt},
        {"empty reply",
         [](sim::Sim& s) {
             s.http.answer("/images/dynamic/foto", 200, "JPEG");
             s.advance(1);
             s.http.answer("/basf00/profile/fetch", 200, "");
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch([](sim::Sim& s) { writeRecord(s, std::nullopt); });
        sim::Sim& s = launch.s;
        reachDecision(s);
        c.answer(s);
        s.settle();
        if (c.alert) {
            EXPECT_EQ(s.alerts.shown(), std::vector<ShownAlert>{*c.alert});
            // The intro must wait for the answer to the alert; no screen opens behind it.
            EXPECT_EQ(s.current(), "");
            s.alerts.press("Continuar");
            s.settle();
        } else {
            EXPECT_TRUE(s.alerts.shown().empty());
        }
        EXPECT_EQ(s.current(), "intro");
        EXPECT_FALSE(s.app.exitRequested());
    }
}

TEST_F(StartupTest, SalirOnTheSignInAlertEndsTheApp) {
    storedUser("1020");
    start();
    passStatusAndColour();
    sim.http.fail("/images/dynamic/foto");
    sim.settle();
    sim.alerts.press("Salir");
    EXPECT_TRUE(sim.app.exitRequested());
    // Leaving must not open the intro on the way out.
    EXPECT_EQ(sim.current(), "");
}

TEST_F(StartupTest, NetworkErrorsBeforeTheDecisionAlertAndTheChainGoesOn) {
    // With the network reported as unreachable, the alerts carry the connection text instead of
    // the lost-service text seen in the sign-in cases.
    sim.reachability.setReachable(false);
    start();
    sim.http.fail("/mantisbug/app_url");
    sim.advance(1);
    sim.http.fail("/mantisbug/estado", platform::NetError::TimedOut);
    sim.settle();
    sim.http.fail("/pacf1a/srccolorapp/fetch");
    sim.advance(1);
    EXPECT_EQ(sim.current(), "intro");
    // None of the alerts is pressed, so three of them also prove that the chain does not wait for
    // the user before the decision.
    ASSERT_EQ(sim.alerts.shown().size(), 3u);
    for (const auto& a : sim.alerts.shown()) EXPECT_EQ(a, (ShownAlert{"Alerta!", "Valide su conexión a internet", {"Continuar", "Salir"}}));
    EXPECT_EQ(store().getURL(), kDefaultProject);
}

// The photo only shows in the drawer: without a usable one the older file
// goes (it may be another user's face) and signing in carries on.
class NoUsablePhotoTest : public StartupTest, public ::testing::WithParamInterface<platform::HttpReply> {};

TEST_P(NoUsablePhotoTest, RemovesAnOlderPhotoAndGoesOn) {
    storedUser("1020");
    // The temporary stream closes at the end of this statement, so the old photo is complete on
    // disk before the app starts.
    std::ofstream(sim.dirs.tempDir() + "/imaTercero.jpg") << "previous user";
    start();
    passStatusAndColour();
    sim.http.reply("/images/dynamic/foto", GetParam());
    // Checked before the clock moves: the old file goes when the reply arrives, not with the
    // following step.
    EXPECT_FALSE(std::filesystem::exists(sim.dirs.tempDir() + "/imaTercero.jpg"));
    EXPECT_TRUE(sim.alerts.shown().empty());
    sim.advance(1);
    EXPECT_NE(sim.http.last().url.find("/basf00/profile/fetch"), std::string::npos);
}

// One reply is refused by status, the other succeeds but cannot be saved; both must end with no
// photo file.
INSTANTIATE_TEST_SUITE_P(RefusedOrNotWritable, NoUsablePhotoTest,
                         ::testing::Values(platform::HttpReply{.status = 404, .body = "not found"},
                                           platform::HttpReply{.status = 200, .body = "\xFF\xD8 jpeg", .saveFailed = true}));

TEST_F(StartupTest, MissingSettingIsNamedAndNothingIsSent) {
    // Empty strings count as absent. Only the status address is given, so both other settings must
    // be named.
    start({kStatus, "", ""});
    sim.advance(1000);
    EXPECT_TRUE(sim.http.requests().empty());
    EXPECT_TRUE(sim.log.hasLine("CONFIG: falta la variable TELVA_PROJECT_URL"));
    EXPECT_TRUE(sim.log.hasLine("CONFIG: falta la variable TELVA_BEARER_TOKEN"));
    // Both names are joined in a single alert, one per line, instead of one alert each.
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown()[0].text,
              "Falta la configuración TELVA_PROJECT_URL.\nFalta la configuración TELVA_BEARER_TOKEN.");
    // Start-up stops before the data file is created.
    EXPECT_FALSE(std::filesystem::exists(sim.dirs.documentsDir() + "/data.db"));
}

TEST_F(StartupTest, DamagedDataFileIsKeptAsideAndANewOneStarts) {
    const std::string path = sim.dirs.documentsDir() + "/data.db";
    // 4096 bytes of one letter cannot be opened as a database, which forces the recovery path.
    std::ofstream(path, std::ios::binary) << std::string(4096, 'Z');
    start();
    ASSERT_TRUE(std::filesystem::exists(path + ".damaged-1"));
    std::ifstream kept(path + ".damaged-1", std::ios::binary);
    // The damaged file is moved byte for byte, so its content can still be examined later.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), std::string(4096, 'Z'));
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown()[0].title, "Mensaje");
    EXPECT_NE(sim.alerts.shown()[0].text.find("data.db.damaged-1"), std::string::npos);
    // Shows that the new file was filled like that of a first launch.
    EXPECT_EQ(store().getCodCliente(), "VOSTRAPRIMA");
    passStatusAndColour();
    EXPECT_EQ(sim.current(), "intro");
}

TEST_F(StartupTest, UnusableDocumentsDirectoryAlertsOnceAndStillReachesTheIntro) {
    std::filesystem::remove_all(sim.dirs.documentsDir());
    // A plain file under the directory's name makes it impossible to create anything inside, so
    // the data file cannot be opened.
    std::ofstream(sim.dirs.documentsDir()) << "a file where the directory should be";
    start();
    passStatusAndColour();
    EXPECT_EQ(sim.current(), "intro");
    // Later steps of the chain also store values, yet the failure may be reported only once.
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown()[0].title, "Mensaje");
    // rfind with position 0 tests for a prefix; the details after it are left open.
    EXPECT_EQ(sim.alerts.shown()[0].text.rfind("Error inesperado:\n", 0), 0u);
}

TEST_F(StartupTest, ExitEventClosesTheStartupHandle) {
    start();
    EXPECT_TRUE(app->databaseOpen());
    sim.app.fireExit();
    // The app object is still alive here, so it is the exit event and not the destructor that
    // closes the database.
    EXPECT_FALSE(app->databaseOpen());
}

}  // namespace
