/*
 * Tests the client that turns a Call into an HTTP request and judges the reply, run over a
 * simulated platform. request() builds the URL, headers, body and timeout; validateResponse()
 * takes a reply and returns an Outcome with a Failure kind, opening an alert where one is due.
 * After a network failure the alert text depends on a reachability check, so tests call settle()
 * before they read or press it. The refusal and alert-text helpers are tested directly, without an
 * app.
 */
#include "core/util/client.h"

#include <gtest/gtest.h>

#include "core/util/bodies.h"
#include "core/util/store.h"
#include "sim/app_harness.h"

namespace {

namespace util = core::util;
using platform::HttpReply;
using platform::Json;
using platform::NetError;
using sim::ShownAlert;

constexpr const char* kProject = sim::kProjectUrl;
// An answer that arrived, whatever its status: the error member keeps its default.
HttpReply reached(int status, std::string body) {
    HttpReply r;
    r.status = status;
    r.body = std::move(body);
    return r;
}

// A transfer that failed: status and body keep their defaults, and the error decides the outcome.
HttpReply broken(NetError error) {
    HttpReply r;
    r.error = error;
    return r;
}

// Holds '+', '/' and '=', which percent-encoding would change, so the URL tests show whether the
// token is sent unescaped.
constexpr const char* kToken = "eyJhIjoiYiJ9+/==";

// A store with row 1 holding the project URL and a user token, and a client over the sim.
class ClientTest : public ::testing::Test, public sim::AppHarness {
protected:
    // gtest builds a new fixture object for each test, so a test may change the store, for
    // instance by emptying the token, without touching the others.
    ClientTest() {
        writeRecord();
        store.setJsonUsuario(kToken);
    }
};

TEST_F(ClientTest, StandardCallBuildsUrlHeadersBodyAndTimeout) {
    // Members left out keep their defaults. No tokenKind is given here, and that is what selects
    // the stored user token.
    const auto request = client.request({.path = "/matf88/srcencmatricula/fetch",
                                         .query = {{"id_alum_programa", "901"}, {"id_grupo", "a&b c"}},
                                         .body = util::encoded(util::jsonBodyFetchNotas()),
                                         .timeout = util::kTimeoutLong});
    EXPECT_EQ(request.method, "POST");
    // usuario comes first, then the parameters in their listed order. Parameter values are
    // escaped, "a&b c" becoming "a%26b%20c" with %20 for the space, but the token is copied as it
    // is.
    EXPECT_EQ(request.url, std::string(kProject) + "/matf88/srcencmatricula/fetch?usuario=" + kToken +
                               "&id_alum_programa=901&id_grupo=a%26b%20c");
    EXPECT_EQ(request.headers, (std::vector<platform::HttpHeader>{{"Content-Type", "application/json;charset=UTF-8"},
                                                                  {"Accept-Language", "es-CO"}}));
    EXPECT_EQ(request.body, util::encoded(util::jsonBodyFetchNotas()));
    EXPECT_EQ(request.timeout, platform::Millis(20000));
}

TEST_F(ClientTest, CallsWithoutTheUserToken) {
    // A path that already has a "?" gets its next parameter with "&", otherwise the first one
    // opens the query with "?". The third value of a query entry, when true, sends the text
    // unescaped: "ab+/=" arrives unchanged. A Custom token is put under usuario just like the
    // stored one, and base replaces the project URL.
    const struct {
        const char* name;
        util::Call call;
        std::string url;
    } cases[] = {
        {"fixed query then params", {.path = "/pacf1a/srccolorapp/fetch?app_key=1", .query = {{"json", "ab+/=", true}},
                                     .tokenKind = util::Token::None},
         std::string(kProject) + "/pacf1a/srccolorapp/fetch?app_key=1&json=ab+/="},
        {"first param opens the query", {.path = "/x/y/fetch", .query = {{"a", "1"}, {"b", "2"}}, .tokenKind = util::Token::None},
         std::string(kProject) + "/x/y/fetch?a=1&b=2"},
        {"teacher token", {.path = "/notf18/srcgrupo/fetch", .tokenKind = util::Token::Custom, .token = "dG9r+/=="},
         std::string(kProject) + "/notf18/srcgrupo/fetch?usuario=dG9r+/=="},
        {"other base", {.path = "/segf93/services/segf93/mantisbug/estado?username=VOSTRAPRIMA",
                        .tokenKind = util::Token::None, .base = "https://status.example.test"},
         "https://status.example.test/segf93/services/segf93/mantisbug/estado?username=VOSTRAPRIMA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(client.request(c.call).url, c.url);
    }
}

TEST_F(ClientTest, MissingTokenSendsAnEmptyUsuario) {
    store.setJsonUsuario("");
    // The parameter is kept with an empty value, not left out, when there is no token.
    EXPECT_EQ(client.request({.path = "/a/b/fetch"}).url, std::string(kProject) + "/a/b/fetch?usuario=");
}

TEST_F(ClientTest, ValidateResponseCases) {
    const std::string badFormat = std::string(util::kTextBadFormat) + kProject;
    const std::vector<std::string> continuarSalir = {"Continuar", "Salir"};
    // Each case pairs a reply, two flags and the host's reachability with the expected outcome.
    // The flags act separately: showFormatAlert decides just whether a reply that is no JSON
    // object raises an alert, and handleStatusErrors whether status -1 or -7 becomes Refused.
    // Network alerts appear even with both flags false.
    const struct {
        const char* name;
        HttpReply reply;
        bool showFormatAlert, handleStatusErrors, reachable;
        // The body decides, not the HTTP status: a 500 with a JSON object is None, and one with
        // HTML is BadJson. A status of -5 or a status sent as text also gives None, so callers
        // must look at those themselves.
        util::Failure failure;
        std::vector<ShownAlert> alerts;
    } cases[] = {
        {"network error, host reachable", broken(NetError::Network), true, true, true, util::Failure::Network,
         {{"Alerta!", std::string(util::kTextLostService), continuarSalir}}},
        {"network error, host unreachable", broken(NetError::Network), false, false, false, util::Failure::Network,
         {{"Alerta!", "Valide su conexión a internet", continuarSalir}}},
        {"time-out", broken(NetError::TimedOut), true, true, false, util::Failure::Network,
         {{"Alerta!", "Valide su conexión a internet", continuarSalir}}},
        {"empty body", reached(200, ""), true, true, true, util::Failure::NoBody, {}},
        {"html, format alert", reached(500, "<html>error</html>"), true, false, true, util::Failure::BadJson,
         {{"Mensaje", badFormat, {"Continuar"}}}},
        {"html, no alert", reached(500, "<html>error</html>"), false, false, true, util::Failure::BadJson, {}},
        {"array is no reply", reached(200, "[1,2]"), true, true, true, util::Failure::BadJson,
         {{"Mensaje", badFormat, {"Continuar"}}}},
        {"null is no reply", reached(200, "null"), false, true, true, util::Failure::BadJson, {}},
        {"status 0", reached(200, R"({"status":0,"totalRows":1,"response":[{}]})"), true, true, true,
         util::Failure::None, {}},
        {"status -1 handled", reached(200, R"({"status":-1,"errors":{"form":"No"}})"), true, true, true,
         util::Failure::Refused, {{"Aviso", "No", continuarSalir}}},
        {"status -7 with <br>", reached(200, R"({"status":-7,"errors":{"form":"Uno<br>Dos<br>Tres"}})"),
         false, true, true, util::Failure::Refused, {{"Aviso", "Uno\nDos\nTres", continuarSalir}}},
        {"status -7 not handled", reached(200, R"({"status":-7,"errors":{"form":"Uno<br>Dos"}})"), true,
         false, true, util::Failure::None, {}},
        {"status -5 is returned", reached(200, R"({"status":-5,"errors":{"userName":"x"}})"), true, true,
         true, util::Failure::None, {}},
        {"errors not an object", reached(200, R"({"status":-1,"errors":"boom"})"), true, true, true,
         util::Failure::Refused, {{"Aviso", "", continuarSalir}}},
        {"status as text is not an error", reached(200, R"({"status":"-1"})"), true, true, true,
         util::Failure::None, {}},
        {"http error with json", reached(500, R"({"status":0})"), true, true, true, util::Failure::None, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate app for each case, in place of the fixture's, keeps alerts and the busy state
        // of one case out of the next.
        sim::AppHarness app;
        app.writeRecord();
        sim::Sim& s = app.sim;
        util::Client& cl = app.client;
        s.reachability.setReachable(c.reachable);
        // Set beforehand so that the check further down proves the call ends the busy state on
        // success and on each kind of failure.
        s.alerts.setBusy(true);
        const util::Outcome outcome = cl.validateResponse(c.reply, c.showFormatAlert, c.handleStatusErrors);
        // Lets the pending reachability answer arrive. The outcome was returned before this, so
        // for a network error alertShown must already be true at that time.
        s.settle();
        EXPECT_EQ(outcome.failure, c.failure);
        EXPECT_EQ(bool(outcome), c.failure == util::Failure::None);
        EXPECT_EQ(outcome.alertShown, !c.alerts.empty());
        EXPECT_EQ(s.alerts.shown(), c.alerts);
        EXPECT_FALSE(s.alerts.busy());
        // The data is examined just for accepted replies. totalRows must be a number even where
        // the reply has none, as in the -5 case, so callers can read it without a check.
        if (outcome) {
            EXPECT_TRUE(outcome.data.is_object());
            EXPECT_TRUE(outcome.data["totalRows"].is_number());
        }
    }
}

TEST_F(ClientTest, ValidateResponseLogsBodyStatusAndRows) {
    const std::string body = R"({"status":0,"totalRows":3,"response":[]})";
    (void)client.validateResponse(reached(200, body));
    // Exact equality fixes the order, raw body first, and allows no further line for a successful
    // reply.
    EXPECT_EQ(sim.log.lines(), (std::vector<std::string>{body, "STATUS*****0", "TOTALROWS*****3"}));
}

// The log shows what came, nothing after the stars, while the returned data has totalRows filled
// in as 0. Reading the log therefore still tells a missing count from a real zero.
TEST_F(ClientTest, MissingStatusAndTotalRowsLogEmptyAndTotalBecomesZero) {
    const auto outcome = client.validateResponse(reached(200, R"({"response":[{"a":1}]})"));
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome.data["totalRows"], 0);
    EXPECT_EQ(outcome.data["response"].size(), 1u);
    EXPECT_TRUE(sim.log.hasLine("STATUS*****"));
    EXPECT_TRUE(sim.log.hasLine("TOTALROWS*****"));
}

TEST_F(ClientTest, SalirEndsTheAppAndContinuarOnlyCloses) {
    int closed = 0;
    (void)client.validateResponse(reached(200, R"({"status":-1,"errors":{"form":"x"}})"), true, true,
                                  [&] { ++closed; });
    // A refusal's alert is already open when the call returns, so no settle() is needed before
    // pressing.
    sim.alerts.press("Continuar");
    EXPECT_FALSE(sim.app.exitRequested());
    EXPECT_EQ(closed, 1);

    (void)client.validateResponse(broken(NetError::Network), true, true, [&] { ++closed; });
    // This alert waits for the reachability answer; without settling there would be no button to
    // press yet.
    sim.settle();
    sim.alerts.press("Salir");
    EXPECT_TRUE(sim.app.exitRequested());
    // Still 1: "Salir" requests the exit and does not run the callback.
    EXPECT_EQ(closed, 1);
}

TEST_F(ClientTest, ReachabilityIsAskedAboutTheProjectUrl) {
    client.validateInternet();
    sim.settle();
    ASSERT_EQ(sim.reachability.tested().size(), 1u);
    EXPECT_EQ(sim.reachability.tested()[0], kProject);
}

TEST(RefusalTest, StatusAndMessageOfAReply) {
    // Refusal and message are judged separately: the success case has a text but is no refusal, so
    // isRefusal() has to be asked before the message is used. A status of -7.0 counts as -7, but
    // "-1" as text does not count. Input that is no object, or errors of the wrong type, must give
    // an empty message.
    const struct { const char* name; Json reply; bool refused; const char* message; } cases[] = {
        {"-1 with two parts", {{"status", -1}, {"errors", {{"form", "Clase cerrada<br>Intente luego"}}}}, true,
         "Clase cerrada\nIntente luego"},
        {"-7", {{"status", -7}, {"errors", {{"form", "No"}}}}, true, "No"},
        {"-7 as a fraction-free double", {{"status", -7.0}}, true, ""},
        {"success", {{"status", 0}, {"errors", {{"form", "ignorado"}}}}, false, "ignorado"},
        {"-5 is no refusal", {{"status", -5}}, false, ""},
        {"status as text", {{"status", "-1"}}, false, ""},
        {"no status", Json::object(), false, ""},
        {"errors not an object", {{"status", -1}, {"errors", "x"}}, true, ""},
        {"breaks side by side and at both ends", {{"status", -1}, {"errors", {{"form", "<br>a<br><br>b<br>"}}}}, true,
         "\na\n\nb\n"},
        {"a broken break stays", {{"status", -1}, {"errors", {{"form", "a<br b<b>r>"}}}}, true, "a<br b<b>r>"},
        {"not an object", Json::array({1}), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each exact "<br>" becomes one line break, with no trimming or merging:
        // "<br>a<br><br>b<br>" gives "\na\n\nb\n". Other tags stay in the text.
        EXPECT_EQ(util::isRefusal(c.reply), c.refused);
        EXPECT_EQ(util::refusalMessage(c.reply), c.message);
    }
}

// Texts as an alert shows them: whole while they fit, else cut to the
// bound with "…" in place of the last character kept, never inside a
// character, and never cut twice.
TEST(AlertTextTest, LongTextsAreCutToFitWithAnEllipsis) {
    using util::kAlertLineLimit, util::kAlertTextLimit;
    const std::string atLimit(kAlertTextLimit, 'a');
    // Builds n lines joined by n - 1 breaks, 2n - 1 characters in all, with no break at the end.
    const auto lines = [](std::size_t n) {
        std::string out = "l";
        for (std::size_t i = 1; i < n; ++i) out += "\nl";
        return out;
    };
    std::string accents;  // two bytes a character
    for (std::size_t i = 0; i < kAlertTextLimit + 5; ++i) accents += "é";
    // The ellipsis takes the place of the last character kept. With a line limit of 3,
    // "l\nl\nl\nl" is first cut to "l\nl\nl" and then becomes "l\nl\n…", which is the first 2 * 3
    // - 2 = 4 characters plus the ellipsis. Bare breaks lose two: "\n\n" would fit three lines,
    // and its last break gives way to "…". For the accents, substr counts bytes, hence the factor
    // 2.
    const struct {
        const char* name;
        std::string in, out;
    } cases[] = {
        {"short", "Clase cerrada\nIntente luego", "Clase cerrada\nIntente luego"},
        {"exactly the character limit", atLimit, atLimit},
        {"one past the character limit", atLimit + "b", std::string(kAlertTextLimit - 1, 'a') + "…"},
        {"accents count as one character each, never split",
         accents, accents.substr(0, 2 * (kAlertTextLimit - 1)) + "…"},
        {"exactly the line limit", lines(kAlertLineLimit), lines(kAlertLineLimit)},
        {"one line too many", lines(kAlertLineLimit + 1), lines(kAlertLineLimit).substr(0, 2 * kAlertLineLimit - 2) + "…"},
        {"a million line breaks", std::string(1000000, '\n'), std::string(kAlertLineLimit - 2, '\n') + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string shown = util::alertText(c.in);
        EXPECT_EQ(shown, c.out);
        EXPECT_EQ(util::alertText(shown), shown) << "a cut text fits";
    }
}

TEST_F(ClientTest, EveryAlertShowsItsTextBounded) {
    // The text must be longer than kAlertTextLimit; raising the limit to 5000 or more would need a
    // longer one here.
    client.alert("Mensaje", std::string(5000, 'x'), {"OK"});
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown()[0].text, std::string(util::kAlertTextLimit - 1, 'x') + "…");
}

// A reply body or a URL from the service is written as one line: its control
// characters escaped, everything else as it came.
TEST_F(ClientTest, LoggedRepliesStayOneLineEach) {
    // CR and LF are written as \r and \n, other control characters as \x with two uppercase hex
    // digits, so a tab becomes \x09. Backslashes already in the body are not doubled, and bytes
    // above 7F pass through. The third body needs its explicit length of 11 because it contains a
    // NUL.
    const struct {
        const char* name;
        std::string body, logged;
    } cases[] = {
        {"plain JSON as it came", R"({"status":0,"a":"ñ \\ \"x\""})", R"({"status":0,"a":"ñ \\ \"x\""})"},
        {"CR LF forging a line", "{\"status\":0}\r\nSTATUS*****0", "{\"status\":0}\\r\\nSTATUS*****0"},
        {"binary with NUL, ESC, DEL and a tab", std::string("\x89PNG\0\x1b[2J\x7f\t", 11),
         "\x89PNG\\x00\\x1B[2J\\x7F\\x09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's log, so it is emptied to make front() the line of this
        // case's body.
        sim.log.clear();
        (void)client.validateResponse({.status = 200, .body = c.body}, false, false);
        ASSERT_FALSE(sim.log.lines().empty());
        EXPECT_EQ(sim.log.lines().front(), c.logged);
        for (const auto& line : sim.log.lines())
            EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << line;
    }
}

}  // namespace
