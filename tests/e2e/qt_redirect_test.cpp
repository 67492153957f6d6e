// Redirects through the real Qt HTTP client, between two loopback servers on
// different ports (two origins): nothing of a request — the bearer token, a
// body with a password — may follow a redirect to the other one.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>

#include "platform/qt/event_clock.h"
#include "platform/qt/network_http.h"
#include "platform/runtime.h"
#include "qt_e2e.h"

namespace {

using platform::HttpReply;
using platform::HttpRequest;
using platform::NetError;

// Both servers run the same handler, each knowing the other's port, and record the requests they
// receive. The fixture posts a request with a token and a body to the first server and waits for
// the client's final reply. The tests then compare that reply with what each server recorded,
// which shows how many hops were made and what each one carried.
constexpr const char* kBearer = "Bearer 0123456789abcdef0123456789abcdef";
constexpr const char* kBody = "eyRnENTjc44uVLF0VnKsK2KfxV7paN==";  // {"password":"secreto"}

// "/away-NNN" redirects with status NNN to the other server, "/here-NNN" to
// "/landed" on this one, "/loop" to itself; everything else is a reply.
void redirecting(httplib::Server& server, e2e::LoopbackServer& self, const std::atomic<int>& otherPort) {
    // Holds references to the server wrapper and the port, so both must outlive the handlers.
    const auto answer = [&self, &otherPort](const httplib::Request& req, httplib::Response& res) {
        self.record(req);
        // Both prefixes are six characters long, so "/away-307" gives 307 from index 6.
        const auto status = [&](std::size_t at) { return std::stoi(req.path.substr(at)); };
        if (req.path.starts_with("/away-")) {
            res.status = status(6);
            // The port is read per request, because it is not yet known when the handlers are
            // installed.
            res.set_header("Location", "http://127.0.0.1:" + std::to_string(otherPort.load()) + "/landed");
        } else if (req.path.starts_with("/here-")) {
            res.status = status(6);
            res.set_header("Location", "/landed");
        } else if (req.path == "/loop") {
            res.status = 302;
            res.set_header("Location", "/loop");
        } else {
            res.set_content(R"({"status":0,"totalRows":0})", "application/json");
        }
    };
    // Both methods are needed: a followed 301, 302 or 303 arrives as GET although the client sent
    // POST.
    server.Get(".*", answer);
    server.Post(".*", answer);
}

class RedirectTest : public ::testing::Test {
protected:
    // Each server needs the other's port, which exists only once both are built, so the handlers
    // get references to zeroed ports that are filled in here, before a request is sent.
    RedirectTest()
        : origin([this](httplib::Server& s, e2e::LoopbackServer& self) { redirecting(s, self, otherPort); }),
          other([this](httplib::Server& s, e2e::LoopbackServer& self) { redirecting(s, self, originPort); }),
          clock(runtime),
          http(clock) {
        originPort = origin.port();
        otherPort = other.port();
    }

    // Waits until the callback has stored the reply. If none comes, the expectation fails and an
    // empty reply is returned, so the caller can go on.
    HttpReply post(const std::string& target) {
        std::optional<HttpReply> reply;
        const HttpRequest request{.method = "POST",
                                  .url = origin.url(target),
                                  .headers = {{"Content-Type", "application/json"}, {"Authorization", kBearer}},
                                  .body = kBody,
                                  .timeout = std::chrono::milliseconds(5000)};
        (void)http.send(request, [&](HttpReply r) { reply = std::move(r); });
        EXPECT_TRUE(e2e::waitUntil([&] { return reply.has_value(); }));
        return reply.value_or(HttpReply{});
    }

    // Declaration order matters: the ports come before the servers whose handlers read them, and
    // the runtime before the clock, which the HTTP client uses in turn. They are atomic because
    // the handlers run on server threads.
    std::atomic<int> originPort{0}, otherPort{0};
    e2e::LoopbackServer origin, other;
    platform::Runtime runtime;
    platform::qt::EventClock clock;
    platform::qt::NetworkHttp http;
};

TEST_F(RedirectTest, NothingFollowsARedirectToAnotherOrigin) {
    for (const char* target : {"/away-301", "/away-302", "/away-303", "/away-307", "/away-308"}) {
        SCOPED_TRACE(target);
        const HttpReply reply = post(target);
        EXPECT_EQ(reply.error, NetError::Network) << "a refused redirect is a network error";
        EXPECT_TRUE(reply.body.empty());
    }
    EXPECT_TRUE(other.seen().empty()) << "the other host saw neither the token nor the body";
    // One request per target, so a refused redirect is not retried.
    EXPECT_EQ(origin.seen().size(), 5u);
}

TEST_F(RedirectTest, SameOriginRedirectKeepsMethodAndBodyOnlyFor307And308) {
    // The first three statuses turn the POST into a GET without a body; 307 and 308 repeat the
    // request unchanged.
    const struct {
        const char* target;
        const char* method;
        std::string body;
    } cases[] = {
        {"/here-301", "GET", ""}, {"/here-302", "GET", ""}, {"/here-303", "GET", ""},
        {"/here-307", "POST", kBody}, {"/here-308", "POST", kBody},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // The recorded requests add up across the cases, so each case counts from here: one for
        // the redirect and one for "/landed".
        const std::size_t before = origin.seen().size();
        const HttpReply reply = post(c.target);
        EXPECT_EQ(reply.error, NetError::None) << reply.errorText;
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, R"({"status":0,"totalRows":0})");
        const auto seen = origin.seen();
        ASSERT_EQ(seen.size(), before + 2);
        EXPECT_EQ(seen.back().target, "/landed");
        EXPECT_EQ(seen.back().method, c.method);
        EXPECT_EQ(seen.back().body, c.body);
        const auto auth = seen.back().headers.find("Authorization");
        EXPECT_TRUE(auth != seen.back().headers.end() && auth->second == kBearer) << "its own origin keeps the token";
    }
    EXPECT_TRUE(other.seen().empty());
}

TEST_F(RedirectTest, EndlessRedirectsEndAsANetworkError) {
    const HttpReply reply = post("/loop");
    EXPECT_EQ(reply.error, NetError::Network);
    // The first request plus each followed redirect; the redirect after the last allowed one is
    // not requested.
    EXPECT_EQ(origin.seen().size(), std::size_t(1 + platform::qt::NetworkHttp::kMaxRedirects));
}

}  // namespace
