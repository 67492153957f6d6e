// The Qt HTTP client at the byte level, against a loopback peer that plays a
// script per connection: what goes on the wire, byte for byte; how each
// broken or hostile reply ends; and how kept-alive connections are reused,
// retried and bounded.

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/qt/event_clock.h"
#include "platform/qt/network_http.h"
#include "platform/runtime.h"
#include "qt_e2e.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpReply;
using platform::HttpRequest;
using platform::NetError;

// Peer keeps a reference to the server and the server hands a Peer to its scripts, so one of the
// two has to be declared ahead. The Peer methods that call into the server are defined after its
// body.
class ScriptedServer;

// One accepted connection, as a script sees it.
class Peer {
public:
    // Borrows the descriptor: Peer has no destructor and no method here closes it, so it must stay
    // open for as long as the script runs.
    Peer(int fd, ScriptedServer& server) : fd_(fd), server_(server) {}
    // The next whole request (head and Content-Length body); empty when the
    // client closed or sent nothing within a few seconds.
    std::string readRequest();
    bool send(std::string_view bytes) const;
    void trickle(std::string_view bytes, std::chrono::milliseconds gap) const;
    void reset() const;  // close with a TCP reset instead of a FIN

private:
    int fd_;
    ScriptedServer& server_;
    // Bytes received but not yet returned. It lives as long as the connection, so what arrives
    // beyond one request is kept for the next readRequest().
    std::string buffer_;
};

// A TCP server on 127.0.0.1 and a free port: the n-th connection accepted
// runs the n-th script (connections past the scripts are closed at once),
// one connection at a time. Every request read is recorded.
class ScriptedServer {
public:
    using Script = std::function<void(Peer&)>;

    // listenOnLoopback() fills in port_ while loop_ is being initialised. That works because port_
    // is declared earlier: its default of 0 is set first and does not overwrite the real port.
    explicit ScriptedServer(std::vector<Script> scripts)
        : scripts_(std::move(scripts)), loop_(e2e::listenOnLoopback(port_), [this](int fd) { run(fd); }) {}

    [[nodiscard]] std::string url(const std::string& target) const {
        return "http://127.0.0.1:" + std::to_string(port_) + target;
    }
    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::vector<std::string> requests() {
        const std::lock_guard lock(mutex_);
        return requests_;
    }
    [[nodiscard]] int connections() const { return accepted_; }
    [[nodiscard]] bool stopping() const { return loop_.stopping(); }
    // Called from readRequest() before the script can answer, so once a client has its reply, the
    // request behind it is already in requests().
    void record(std::string request) {
        const std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }

private:
    void run(int fd) {
        // The count goes up before the bounds check, so a connection past the last script is still
        // seen by connections(). The first connection gets index 0.
        const std::size_t index = std::size_t(accepted_++);
        if (index >= scripts_.size()) return;
        Peer peer(fd, *this);
        scripts_[index](peer);
    }

    std::vector<Script> scripts_;
    int port_ = 0;
    std::atomic<int> accepted_{0};
    std::mutex mutex_;
    std::vector<std::string> requests_;
    // Must stay the last member: run() uses the scripts, the counter, the mutex and the request
    // list, so they have to exist before the first connection and outlive the loop.
    e2e::AcceptLoop loop_;
};

// Looks for a whole request in the buffer first and reads from the socket if there is none, so a
// request that came in together with the one before is returned without waiting. A partial request
// is not recorded.
std::string Peer::readRequest() {
    char chunk[8192];
    while (true) {
        const auto end = buffer_.find("\r\n\r\n");
        if (end != std::string::npos) {
            std::size_t length = 0;
            const auto at = buffer_.find("Content-Length: ");
            // The match must lie before the blank line, or a body holding the same text would set
            // the length. The 16 skips "Content-Length: ", and stoul stops at the line end. The
            // search is case-sensitive, and without a match the length stays 0.
            if (at != std::string::npos && at < end) length = std::stoul(buffer_.substr(at + 16));
            // The 4 is the blank line "\r\n\r\n" itself. With a head whose blank line starts at
            // offset 60 and a length of 4, the request is whole at 68 bytes.
            if (buffer_.size() >= end + 4 + length) {
                std::string request = buffer_.substr(0, end + 4 + length);
                buffer_.erase(0, request.size());
                server_.record(request);
                return request;
            }
        }
        pollfd p{fd_, POLLIN, 0};
        // The stop flag is looked at before each wait, not during it, so a stopping server can
        // still spend up to five seconds here if the client stays silent and connected.
        if (server_.stopping() || poll(&p, 1, 5000) <= 0) return {};
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n <= 0) return {};
        buffer_.append(chunk, std::size_t(n));
    }
}

bool Peer::send(std::string_view bytes) const { return e2e::sendAll(fd_, bytes); }

void Peer::trickle(std::string_view bytes, std::chrono::milliseconds gap) const {
    // Sends one byte per step and gives up when the server stops or a send fails, so a client that
    // has timed out and closed does not keep the script going to the end.
    for (std::size_t i = 0; i < bytes.size() && !server_.stopping(); ++i) {
        if (!send(bytes.substr(i, 1))) return;
        std::this_thread::sleep_for(gap);
    }
}

void Peer::reset() const {
    // Linger switched on with zero seconds makes the coming close drop unsent data and send a
    // reset. This call just sets the option; the connection ends when the descriptor is closed
    // after the script.
    const linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
}

// A script that reads one request and answers with `bytes` (then closes).
ScriptedServer::Script answer(std::string bytes) {
    // The bytes are captured by value because the script runs after answer() has returned. If no
    // request came, nothing is sent.
    return [bytes](Peer& peer) {
        if (!peer.readRequest().empty()) (void)peer.send(bytes);
    };
}

// HTTP/1.1 with a length and no Connection header lets the client keep the connection. kOkClose
// below differs by telling it not to.
const std::string kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
const std::string kOkClose = "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\nok";

class WireTest : public ::testing::Test {
protected:
    WireTest() : clock(runtime), http(clock) {}

    HttpReply roundTrip(HttpRequest request) {
        std::optional<HttpReply> reply;
        (void)http.send(std::move(request), [&](HttpReply r) { reply = std::move(r); });
        EXPECT_TRUE(e2e::waitUntil([&] { return reply.has_value(); }));
        // The fallback carries the same error that many cases expect, so it is the EXPECT_TRUE
        // above that reports a reply that did not come.
        return reply.value_or(HttpReply{.error = NetError::Network, .errorText = "no reply"});
    }
    HttpReply get(const ScriptedServer& server, platform::Millis timeout = 3000ms) {
        return roundTrip({.method = "GET", .url = server.url("/x"), .timeout = timeout});
    }

    // The order matters: the clock is built on the runtime and the client on the clock, and they
    // are destroyed the other way round.
    platform::Runtime runtime;
    platform::qt::EventClock clock;
    platform::qt::NetworkHttp http;
};

TEST_F(WireTest, RequestGoesOnTheWireByteForByte) {
    const std::vector<platform::HttpHeader> standard = {{"Content-Type", "application/json;charset=UTF-8"},
                                                        {"Accept-Language", "es-CO"}};
    // Expected order on the wire: Host, the caller's headers as given, User-Agent, then
    // Content-Length. In the last case the caller's length of 99, user agent and host are dropped
    // whatever their letter case, while dataType passes through and the length is that of "ab", 2.
    const struct {
        const char* name;
        HttpRequest request;
        std::string expected;  // "{host}" stands for 127.0.0.1 and the port
    } cases[] = {
        {"POST with a Base64 body, the token's + / = kept",
         {.method = "POST", .url = "/notf81/srcalumnos/fetch?usuario=eyJh+Yi/Mw==&id=7", .headers = standard,
          .body = "e30="},
         "POST /notf81/srcalumnos/fetch?usuario=eyJh+Yi/Mw==&id=7 HTTP/1.1\r\nHost: {host}\r\n"
         "Content-Type: application/json;charset=UTF-8\r\nAccept-Language: es-CO\r\nUser-Agent: TELVA/3.1.31 (Linux)\r\n"
         "Content-Length: 4\r\n\r\ne30="},
        {"GET without a body has no length",
         {.method = "GET", .url = "/images/dynamic/foto/1/0/0.jpg?width=150"},
         "GET /images/dynamic/foto/1/0/0.jpg?width=150 HTTP/1.1\r\nHost: {host}\r\nUser-Agent: TELVA/3.1.31 (Linux)\r\n\r\n"},
        {"DELETE with a body",
         {.method = "DELETE", .url = "/core/user/remove?usuario=a", .headers = standard, .body = "e30="},
         "DELETE /core/user/remove?usuario=a HTTP/1.1\r\nHost: {host}\r\nContent-Type: application/json;charset=UTF-8\r\n"
         "Accept-Language: es-CO\r\nUser-Agent: TELVA/3.1.31 (Linux)\r\nContent-Length: 4\r\n\r\ne30="},
        {"PUT with an empty body says so",
         {.method = "PUT", .url = "/a/b/update?usuario=a"},
         "PUT /a/b/update?usuario=a HTTP/1.1\r\nHost: {host}\r\nUser-Agent: TELVA/3.1.31 (Linux)\r\n"
         "Content-Length: 0\r\n\r\n"},
        {"framing headers of the caller are ours to write",
         {.method = "POST", .url = "/p", .headers = {{"Content-Length", "99"}, {"user-agent", "Mozilla/5.0"},
                                                     {"Host", "elsewhere"}, {"dataType", "json"}}, .body = "ab"},
         "POST /p HTTP/1.1\r\nHost: {host}\r\ndataType: json\r\nUser-Agent: TELVA/3.1.31 (Linux)\r\n"
         "Content-Length: 2\r\n\r\nab"},
    };
    // The client adds the platform, so the expected text reads "TELVA/3.1.31 (Linux)".
    http.setUserAgent("TELVA/3.1.31");
    std::vector<ScriptedServer::Script> scripts;
    // One script per case, each reading a single request. The close in the reply makes the client
    // open a new connection for the next case, which then meets its own script.
    for (std::size_t i = 0; i < std::size(cases); ++i) scripts.push_back(answer(kOkClose));
    ScriptedServer server(scripts);
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    std::size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = c.request;
        request.url = server.url(request.url);
        const HttpReply reply = roundTrip(request);
        EXPECT_EQ(reply.status, 200) << reply.errorText;
        const auto seen = server.requests();
        // Exactly one more request than in the case before, so a repeated send would fail here. It
        // is an ASSERT because seen.back() below needs a non-empty list.
        ASSERT_EQ(seen.size(), ++index);
        std::string expected = c.expected;
        // The port is known only once the server listens, so the table holds a mark of six
        // characters that is replaced here.
        expected.replace(expected.find("{host}"), 6, host);
        EXPECT_EQ(seen.back(), expected);
    }
}

TEST_F(WireTest, HeadersThatWouldBreakTheRequestAreNeverSent) {
    ScriptedServer server({answer(kOk)});
    // Written out as they stand, the first case would add a header line X-B, and the third would
    // put a second target into the request line.
    const struct {
        const char* name;
        HttpRequest request;
    } cases[] = {
        {"a line break in a value", {.method = "POST", .url = server.url("/p"), .headers = {{"X-A", "1\r\nX-B: 2"}}}},
        {"a space in a name", {.method = "POST", .url = server.url("/p"), .headers = {{"X A", "1"}}}},
        {"a method that is no token", {.method = "GET /other", .url = server.url("/p")}},
        {"not an http URL", {.method = "GET", .url = "ftp://127.0.0.1/p"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(roundTrip(c.request).error, NetError::Network);
    }
    // Stricter than counting requests: the client has to refuse before it even connects. The
    // script would answer 200 if something did get through.
    EXPECT_EQ(server.connections(), 0);
}

TEST_F(WireTest, ABrokenOrHostileReplyIsANetworkErrorAndAWholeOneIsAReply) {
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    // Some inputs are easy to misread: the status "2OO" has letters O, the huge chunk size is 15
    // hex digits, so 2^60 - 1 bytes are announced and three sent, and the chunk past the bound is
    // 0x800 = 2048 bytes against a limit of 1024. The HTTP/1.0 reply has no length, so there the
    // close is a proper end.
    const struct {
        const char* name;
        ScriptedServer::Script script;
        NetError error;
        std::string body;  // of a reply
        std::size_t maxReply = 0;  // 0: the default bound
    } cases[] = {
        {"malformed status line", answer("HTTP/1.1 2OO OK\r\nContent-Length: 2\r\n\r\nok"), NetError::Network, ""},
        {"not HTTP at all", answer("<html>hola</html>"), NetError::Network, ""},
        {"headers past their bound",
         answer("HTTP/1.1 200 OK\r\nX-Pad: " + std::string(70 * 1024, 'p') + "\r\nContent-Length: 2\r\n\r\nok"),
         NetError::Network, ""},
        {"a bad chunk size", answer(chunked + "zz\r\nhello\r\n0\r\n\r\n"), NetError::Network, ""},
        {"a huge chunk cut off", answer(chunked + "fffffffffffffff\r\nabc"), NetError::Network, ""},
        {"a chunk without its line end", answer(chunked + "2\r\nokXX0\r\n\r\n"), NetError::Network, ""},
        {"body shorter than its length", answer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"),
         NetError::Network, ""},
        {"closed in the middle of the head", answer("HTTP/1.1 200 OK\r\nContent-Ty"), NetError::Network, ""},
        {"closed before any reply", [](Peer& peer) { (void)peer.readRequest(); }, NetError::Network, ""},
        {"reset halfway through the body",
         [](Peer& peer) {
             (void)peer.readRequest();
             (void)peer.send("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf");
             // Gives the client time to read the head and "half" first. A reset may discard data
             // the receiver has not read yet, and the case would no longer be about a body cut
             // short.
             std::this_thread::sleep_for(50ms);
             peer.reset();
         },
         NetError::Network, ""},
        {"chunks past the reply bound", answer(chunked + "800\r\n" + std::string(0x800, 'x') + "\r\n0\r\n\r\n"),
         NetError::Network, "", 1024},
        {"a slow trickle past the time-out",
         [](Peer& peer) {
             (void)peer.readRequest();
             // kOk is 40 bytes, so at 60 ms each it takes about 2.4 s against a time-out of 700
             // ms. No single gap comes near the limit: the time-out has to cover the whole
             // exchange, not the silence between bytes.
             peer.trickle(kOk, 60ms);
         },
         NetError::TimedOut, ""},
        {"no answer within the time-out",
         [](Peer& peer) {
             (void)peer.readRequest();
             // Keeps the connection open without a word until the client gives up and closes.
             // Returning at once would close it first, and the result would be a network error
             // instead of a time-out.
             while (!peer.readRequest().empty()) {
             }
         },
         NetError::TimedOut, ""},
        {"a body up to the close", answer("HTTP/1.0 200 OK\r\n\r\nhasta el cierre"), NetError::None, "hasta el cierre"},
        {"an interim reply, then chunks",
         answer("HTTP/1.1 100 Continue\r\n\r\n" + chunked + "4\r\nuno \r\n3\r\ndos\r\n0\r\n\r\n"), NetError::None,
         "uno dos"},
        {"an error status is a reply", answer("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 5\r\n\r\nlleno"),
         NetError::None, "lleno"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new server for each case means a new connection, so nothing left over from the case
        // before can reach this one.
        ScriptedServer server({c.script});
        // The client is shared by the cases, so the bound is set each time; otherwise the 1024 of
        // one case would stay in force for those after it.
        http.setMaxReplyBytes(c.maxReply ? std::int64_t(c.maxReply) : platform::qt::NetworkHttp::kDefaultMaxReplyBytes);
        const HttpReply reply = roundTrip({.method = "POST", .url = server.url("/p"), .body = "e30=", .timeout = 700ms});
        EXPECT_EQ(reply.error, c.error) << reply.errorText;
        // Failed cases expect an empty body: the part that did arrive, such as "half" or "short",
        // must not be handed on.
        EXPECT_EQ(reply.body, c.body);
        EXPECT_EQ(reply.reached(), c.error == NetError::None);
        EXPECT_EQ(server.requests().size(), 1u) << "sent once";
    }
}

// Sequential requests share one connection until the server says close.
TEST_F(WireTest, SequentialRequestsReuseOneConnection) {
    // Answers the given number of requests on one connection, the final one with `last`. For 3 and
    // kOkClose it sends kOk, kOk, kOkClose.
    const auto keepAnswering = [](int replies, std::string last) {
        return [replies, last](Peer& peer) {
            for (int i = 0; i < replies; ++i) {
                if (peer.readRequest().empty()) return;
                (void)peer.send(i + 1 < replies ? kOk : last);
            }
        };
    };
    ScriptedServer server({keepAnswering(3, kOkClose),
                           keepAnswering(1, kOk)});
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(get(server).status, 200);
    }
    EXPECT_EQ(server.requests().size(), 4u);
    EXPECT_EQ(server.connections(), 2) << "three on the first connection, the fourth after its close";
}

// A kept-alive connection the server closes just as the next request
// arrives: a GET goes out once more on a new connection; a POST, which might
// have been acted on, is a network error and is not repeated.
TEST_F(WireTest, AClosedKeptAliveConnectionIsRetriedOnlyForSafeRequests) {
    // The counts include the opening GET. A retried method gives that GET, the attempt on the old
    // connection and the repeat on the new one: 3 requests, 2 connections. Without a retry it is 2
    // and 1.
    const struct {
        const char* method;
        NetError error;
        std::size_t requests;
        int connections;
    } cases[] = {
        {"GET", NetError::None, 3, 2},
        {"HEAD", NetError::None, 3, 2},
        {"POST", NetError::Network, 2, 1},
        {"PUT", NetError::Network, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        ScriptedServer server({[](Peer& peer) {
                                   // The second read below records the request before the script
                                   // returns, so the unanswered attempt is counted in requests()
                                   // as well.
                                   if (peer.readRequest().empty()) return;
                                   (void)peer.send(kOk);
                                   (void)peer.readRequest();  // and close without a word
                               },
                               answer(kOk)});
        // Leaves an idle kept-alive connection behind, which the next request has to pick up for
        // the case to mean anything.
        EXPECT_EQ(get(server).status, 200);
        const HttpReply reply = roundTrip({.method = c.method, .url = server.url("/second"), .body = ""});
        EXPECT_EQ(reply.error, c.error) << reply.errorText;
        EXPECT_EQ(server.requests().size(), c.requests);
        // The condition never holds, so this waits out the full 100 ms.
        e2e::waitUntil([] { return false; }, 100ms);  // room for a retry, which must not come
        EXPECT_EQ(server.connections(), c.connections);
    }
}

// At most six connections to one origin; the rest wait their turn and are
// all answered.
TEST_F(WireTest, ConcurrentRequestsQueueBehindSixConnections) {
    // Guards both counters, which the handlers change while the test reads them. `inside` is the
    // number of handlers now running, `most` the highest it has been.
    std::mutex mutex;
    int inside = 0, most = 0;
    std::atomic<bool> released{false};
    e2e::LoopbackServer server([&](httplib::Server& s, e2e::LoopbackServer&) {
        s.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
            {
                const std::lock_guard lock(mutex);
                most = std::max(most, ++inside);
            }
            while (!released) std::this_thread::sleep_for(5ms);
            const std::lock_guard lock(mutex);
            --inside;
            res.set_content("ok", "text/plain");
        });
    });
    // Declared after the server, so its kept-alive connections close first.
    platform::qt::NetworkHttp client(clock);
    // Three more than the limit, so with six handlers held, three requests have to wait in the
    // client.
    constexpr int kRequests = 9;
    int answered = 0;
    for (int i = 0; i < kRequests; ++i)
        (void)client.send({.method = "GET", .url = server.url("/" + std::to_string(i)), .timeout = 10000ms},
                        [&](HttpReply r) { answered += r.status == 200; });
    const auto now = [&] {
        const std::lock_guard lock(mutex);
        return inside;
    };
    EXPECT_TRUE(e2e::waitUntil([&] { return now() == 6; }));
    // Reaching six is not enough, since a seventh could still be on its way. `most` would keep a
    // trace of it even if it had already left.
    e2e::waitUntil([] { return false; }, 200ms);  // room for a seventh, which must not come
    {
        const std::lock_guard lock(mutex);
        EXPECT_EQ(most, 6);
    }
    // Stays true, so the three queued requests pass straight through once their turn comes. The
    // checks above are EXPECTs, so this line is reached even if they fail and the handlers are not
    // left spinning.
    released = true;
    EXPECT_TRUE(e2e::waitUntil([&] { return answered == kRequests; }));
    EXPECT_EQ(client.pendingCount(), 0u);
}

// Proxies named by the environment are used as a web stack uses them: plain
// http goes to the proxy as a whole URL (with the origin's Host), TLS asks
// the proxy for a tunnel to the origin and never sends a request in clear.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) {
        // Both spellings are cleared, no_proxy included, so that the settings of the machine
        // running the tests cannot redirect or bypass the scripted proxy.
        for (const char* name : {"http_proxy", "https_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY"}) {
            // Copied into strings at once, because the pointer from getenv may not survive the
            // unsetenv that follows.
            if (const char* value = std::getenv(name)) saved_.emplace_back(name, value);
            ::unsetenv(name);
        }
        ::setenv("http_proxy", proxy.c_str(), 1);
        ::setenv("https_proxy", proxy.c_str(), 1);
    }
    ~ProxyEnvironment() {
        ::unsetenv("http_proxy");
        ::unsetenv("https_proxy");
        // Runs after the two unsetenv calls, so a variable that was set before gets its old value
        // back and one that was not stays unset.
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    // A copy would restore the environment a second time, at a moment nobody chose.
    ProxyEnvironment(const ProxyEnvironment&) = delete;
    ProxyEnvironment& operator=(const ProxyEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(WireTest, AProxyFromTheEnvironmentGetsWholeUrlsOrATunnel) {
    const struct {
        const char* name;
        // Names under .invalid are reserved and do not resolve, so the request can reach its
        // script only if the client leaves the name to the proxy.
        std::string url, reply;
        NetError error;
        std::string seen;  // what the proxy read
    } cases[] = {
        {"plain http as a whole URL", "http://servicio.invalid:8080/notf81/srcalumnos/fetch?usuario=a+b", kOkClose,
         NetError::None,
         "POST http://servicio.invalid:8080/notf81/srcalumnos/fetch?usuario=a+b HTTP/1.1\r\n"
         "Host: servicio.invalid:8080\r\nUser-Agent: TELVA (Linux)\r\nContent-Length: 4\r\n\r\ne30="},
        {"a proxy that wants credentials is no reply of the service", "http://servicio.invalid/p",
         "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"x\"\r\nContent-Length: 0\r\n\r\n",
         NetError::Network, "POST http://servicio.invalid/p HTTP/1.1\r\nHost: servicio.invalid\r\n"},
        {"TLS through a tunnel the proxy refuses", "https://servicio.invalid/notf81/srcalumnos/fetch",
         "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", NetError::Network, "CONNECT servicio.invalid:443 HTTP/1.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedServer proxy({answer(c.reply)});
        const ProxyEnvironment environment("http://127.0.0.1:" + std::to_string(proxy.port()));
        // Created after the variables are set and destroyed before they are restored. It is a new
        // client with no user agent set, hence the plain "TELVA (Linux)" in the first case.
        platform::qt::NetworkHttp client(clock);
        const HttpReply reply = [&] {
            std::optional<HttpReply> r;
            (void)client.send({.method = "POST", .url = c.url, .body = "e30=", .timeout = 3000ms},
                              [&](HttpReply got) { r = std::move(got); });
            EXPECT_TRUE(e2e::waitUntil([&] { return r.has_value(); }));
            return r.value_or(HttpReply{});
        }();
        EXPECT_EQ(reply.error, c.error) << reply.errorText;
        const auto seen = proxy.requests();
        ASSERT_EQ(seen.size(), 1u);
        // Compared as a prefix, so a case can give just the start of the request that matters, as
        // the CONNECT line does.
        EXPECT_EQ(seen[0].substr(0, c.seen.size()), c.seen);
        if (c.url.starts_with("https:")) {
            // "e30=" is the body of the POST. With the tunnel refused, the proxy must have seen
            // the CONNECT alone; the check above already rules out a second request.
            EXPECT_EQ(seen[0].find("e30="), std::string::npos) << "nothing sent in clear";
        }
    }
}

}  // namespace
