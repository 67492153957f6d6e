// TLS through the real Qt HTTP client, against loopback TLS servers with
// throwaway certificates: a server whose certificate chains to a trusted
// authority and names the host is talked to (on one kept-alive connection);
// one whose certificate names another host, or chains to nothing trusted, is
// refused before any request reaches it.

#include <gtest/gtest.h>

#include <httplib.h>

#include <QTemporaryDir>

#include <atomic>
#include <optional>
#include <set>
#include <thread>

#include "fault_support.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/network_http.h"
#include "platform/runtime.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpReply;
using platform::NetError;

TEST(TlsTest, OnlyAVerifiedServerForThisHostIsTalkedTo) {
    QTemporaryDir dir;
    const auto forHost = e2e::selfSignedCertificate(dir.path());
    const auto forOther = e2e::selfSignedCertificate(dir.path(), "elsewhere.example");
    if (!forHost || !forOther) GTEST_SKIP() << "the openssl tool is not available";
    const struct {
        const char* name;
        std::optional<std::string> trusted;  // a certificate added to the authorities
        e2e::CertFiles served;
        NetError error;
    } cases[] = {
        {"trusted, for this host", forHost->cert, *forHost, NetError::None},
        {"trusted, for another host", forOther->cert, *forOther, NetError::Network},
        {"for this host, trusted by nobody", std::nullopt, *forHost, NetError::Network},
    };
    platform::Runtime runtime;
    platform::qt::EventClock clock(runtime);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::SSLServer tls(c.served.cert.c_str(), c.served.key.c_str());
        ASSERT_TRUE(tls.is_valid());
        std::mutex mutex;
        std::vector<std::string> seen;  // request line and client port of each request handled
        tls.Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
            const std::lock_guard lock(mutex);
            seen.push_back(req.method + " " + req.target + " from " + req.get_header_value("REMOTE_PORT"));
            res.set_content(R"({"status":0})", "application/json");
        });
        const int port = tls.bind_to_any_port("127.0.0.1");
        std::thread thread([&] { tls.listen_after_bind(); });
        {
            std::optional<e2e::ExtraAuthority> authority;
            if (c.trusted) authority.emplace(*c.trusted);
            platform::qt::NetworkHttp http(clock);  // within the server's life: its connections close first
            std::vector<HttpReply> replies;
            for (const char* target : {"/uno", "/dos"}) {
                (void)http.send({.method = "POST", .url = "https://127.0.0.1:" + std::to_string(port) + target,
                                 .body = "e30=", .timeout = 5000ms},
                                [&](HttpReply r) { replies.push_back(std::move(r)); });
                ASSERT_TRUE(e2e::waitUntil([&] { return replies.size() == (target[1] == 'u' ? 1u : 2u); }));
            }
            for (const auto& reply : replies) {
                EXPECT_EQ(reply.error, c.error) << reply.errorText;
                EXPECT_EQ(reply.body, c.error == NetError::None ? R"({"status":0})" : "");
            }
        }
        tls.stop();
        thread.join();
        if (c.error != NetError::None) {
            EXPECT_TRUE(seen.empty()) << "nothing reached a server whose certificate failed";
            continue;
        }
        ASSERT_EQ(seen.size(), 2u);
        const auto from = [](const std::string& line) { return line.substr(line.rfind(' ') + 1); };
        EXPECT_EQ(seen[0].substr(0, 10), "POST /uno ");
        EXPECT_EQ(seen[1].substr(0, 10), "POST /dos ");
        EXPECT_EQ(from(seen[0]), from(seen[1])) << "one kept-alive TLS connection";
    }
}

}  // namespace
