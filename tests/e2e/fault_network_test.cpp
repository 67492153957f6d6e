// Network faults through the real Qt HTTP backend, against loopback servers
// that misbehave on purpose: each ends in the alert the service client names,
// the screen stays usable, and nothing is sent twice. Also: a TLS server
// whose certificate cannot be verified is never talked to.

#include <gtest/gtest.h>

#include <httplib.h>

#include <QTemporaryDir>

#include "core/util/client.h"
#include "fault_support.h"
#include "platform/qt/network_http.h"

namespace {

using namespace std::chrono_literals;
using e2e::Misbehaviour;
using e2e::SeenAlert;

constexpr const char* kPrograms = "/notf81/srcalumnos/fetch";
constexpr const char* kProgram = "Ingeniería de Sistemas";

// Builds a valid reply with one programme row. Padding adds a filler field at the end, so a reply
// can grow to any size and still parse, and size is then the only thing under test.
std::string programs(std::size_t padding = 0) {
    std::string body = R"({"status":0,"totalRows":1,"response":[{"nom_unidad":")" + std::string(kProgram) +
                       R"(","cod_unidad":"ISIS","id_alum_programa":901,"id_tercero":65}])";
    if (padding > 0) body += R"(,"relleno":")" + std::string(padding, 'x') + '"';
    return body + "}";
}

SeenAlert lostService() {
    return {"Alerta!", std::string(core::util::kTextLostService), {"Continuar", "Salir"}};
}

class NetworkFaultTest : public ::testing::Test, public e2e::AppOnBackend {
protected:
    NetworkFaultTest() {
        // Short enough that the held and trickled replies run out well inside the 15 seconds the
        // tests wait for an alert.
        backend().http().setDefaultTimeout(1500ms);
        setProjectUrl(server.url("/demo/services"));
    }
    [[nodiscard]] std::size_t programRequests() {
        std::size_t n = 0;
        // Each request line that contains the programme path adds one, as true counts as 1. The
        // count runs over the server's whole life, so callers compare it with an earlier reading.
        for (const auto& line : server.requestLines()) n += line.find(kPrograms) != std::string::npos;
        return n;
    }
    // The screen still works: with the service answering, the list fills.
    void expectUsable() {
        server.set(Misbehaviour::Answer, 200, "application/json", programs());
        setProjectUrl(server.url("/demo/services"));
        // Read just before opening the screen, so requests from the fault itself do not count and
        // exactly one new one is expected.
        const auto before = programRequests();
        open("notas");
        EXPECT_TRUE(e2e::waitUntil([&] { return shows(kProgram); }, 10s)) << "the list fills after the fault";
        EXPECT_EQ(programRequests(), before + 1);
        EXPECT_TRUE(alerts().empty());
    }

    e2e::RawServer server;
};

TEST_F(NetworkFaultTest, EachFaultEndsInItsAlertAndSendsNothingTwice) {
    const std::string badFormat = std::string(core::util::kTextBadFormat);
    // Faults fall into three groups: no connection at all, a connection that fails or exceeds a
    // limit, and a complete reply that cannot be read as JSON. Only the last group uses the
    // "Mensaje" alert. The cut-short reply keeps 40 characters, which ends it at the opening quote
    // of the row's first key. The oversized one has 1024 bytes of filler beyond the limit, while
    // 12 MB must still load.
    const struct {
        const char* name;
        Misbehaviour how;
        int status;
        std::string type, body;
        std::optional<SeenAlert> alert;  // nullopt: the rows show
        bool refused = false;            // nothing listens at the project URL
    } cases[] = {
        {"connection refused", Misbehaviour::Answer, 200, "", "", SeenAlert{"Alerta!", "Valide su conexión a internet",
                                                                            {"Continuar", "Salir"}}, true},
        {"no answer within the time-out", Misbehaviour::Hold, 200, "", "", lostService()},
        {"reset halfway through the body", Misbehaviour::ResetMidBody, 200, "application/json", programs(), lostService()},
        {"slow trickle past the time-out", Misbehaviour::Trickle, 200, "application/json", programs(), lostService()},
        {"JSON cut short", Misbehaviour::Answer, 200, "application/json", programs().substr(0, 40),
         SeenAlert{"Mensaje", badFormat, {"Continuar"}}},
        {"HTTP 500 with an HTML page", Misbehaviour::Answer, 500, "text/html",
         "<html><body><h1>500 Internal Server Error</h1></body></html>", SeenAlert{"Mensaje", badFormat, {"Continuar"}}},
        {"a 12 MB reply", Misbehaviour::Answer, 200, "application/json", programs(12u << 20), std::nullopt},
        {"a reply past the size limit", Misbehaviour::Answer, 200, "application/json",
         programs(std::size_t(platform::qt::NetworkHttp::kDefaultMaxReplyBytes) + 1024), lostService()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.set(c.how, c.status, c.type, c.body);
        // The refused case points the app at a closed port, so the raw server never sees its
        // request and the count below must not move.
        const std::string project =
            c.refused ? "http://127.0.0.1:" + std::to_string(e2e::closedPort()) + "/demo/services"
                      : server.url("/demo/services");
        setProjectUrl(project);
        const auto before = programRequests();
        open("notas");
        if (!c.alert) {
            EXPECT_TRUE(e2e::waitUntil([&] { return shows(kProgram); }, 30s));
            EXPECT_TRUE(alerts().empty());
        } else {
            ASSERT_TRUE(e2e::waitUntil([&] { return !alerts().empty(); }, 15s)) << "no alert";
            auto expected = *c.alert;
            // The bad-format text ends with the project URL, which contains a port known only at
            // run time, so it is added here and not in the table.
            if (expected.title == "Mensaje") expected.text += project;
            // The comparison covers the order of the buttons, so the expected ones are sorted to
            // match what alerts() returns.
            std::sort(expected.buttons.begin(), expected.buttons.end());
            EXPECT_EQ(alerts(), std::vector<SeenAlert>{expected});
            EXPECT_TRUE(press("Continuar"));
            EXPECT_TRUE(alerts().empty());
            EXPECT_EQ(current(), "notas");
            // Even when the body was partly delivered, as in the reset and trickle cases, no row
            // may appear.
            EXPECT_FALSE(shows(kProgram));
        }
        e2e::waitUntil([] { return false; }, 300ms);  // room for a resend, which must not come
        EXPECT_EQ(programRequests(), before + (c.refused ? 0 : 1)) << "sent once";
        // Run after each fault, so every case also proves recovery and the next one starts with no
        // alert open.
        expectUsable();
    }
}

TEST_F(NetworkFaultTest, UnverifiableTlsServerIsNeverTalkedTo) {
    QTemporaryDir certDir;
    // A self-signed certificate has no authority the client trusts behind it, so verification has
    // to fail.
    const auto cert = e2e::selfSignedCertificate(certDir.path());
    if (!cert) GTEST_SKIP() << "the openssl tool is not available";
    httplib::SSLServer tls(cert->cert.c_str(), cert->key.c_str());
    ASSERT_TRUE(tls.is_valid());
    std::atomic<int> handled{0};
    // Accepts any POST path and would answer with good rows, so a client that skipped verification
    // would show up both in the counter and on the screen.
    tls.Post(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++handled;
        res.set_content(programs(), "application/json");
    });
    const int port = tls.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { tls.listen_after_bind(); });  // bound above: connections queue until accepted

    setProjectUrl("https://127.0.0.1:" + std::to_string(port) + "/demo/services");
    open("notas");
    ASSERT_TRUE(e2e::waitUntil([&] { return !alerts().empty(); }, 15s));
    auto expected = lostService();
    std::sort(expected.buttons.begin(), expected.buttons.end());
    EXPECT_EQ(alerts(), std::vector<SeenAlert>{expected});
    EXPECT_FALSE(shows(kProgram));
    // The counter is atomic because the handler runs on the server's threads while the test reads
    // it here.
    EXPECT_EQ(handled.load(), 0) << "no request reached a server whose certificate failed";
    EXPECT_TRUE(press("Continuar"));
    // Stopping makes listen_after_bind return; without it the join would wait forever.
    tls.stop();
    thread.join();
    // Goes back to the plain server of the fixture, showing that a failed handshake leaves the app
    // able to load the list.
    expectUsable();
}

}  // namespace
