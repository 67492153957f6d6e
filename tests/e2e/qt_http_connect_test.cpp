// How the Qt HTTP client connects to a host with an IPv6 and an IPv4
// address: a black-holed first address (its SYNs dropped, as on a broken
// IPv6 network) must not hold a request up, a sound first address is the
// only one tried, and a race nobody wins still ends within the request's
// time-out. The host name comes from a hosts file of the test's own (the
// ctest entry preloads nss_wrapper with it); without it the tests skip.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <httplib.h>

#include <QHostInfo>
#include <QTemporaryDir>

#include "fault_support.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/http_connection.h"
#include "platform/qt/network_http.h"
#include "platform/runtime.h"
#include "qt_e2e.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpReply;
using platform::NetError;

// Resolves to ::1 first, then 127.0.0.1, through the test's hosts file.
constexpr const char* kDualStackName = "dual-stack.telva.test";

// The loopback address of a family, at `port`.
sockaddr_storage loopback(int family, int port, socklen_t& size) {
    sockaddr_storage address{};
    if (family == AF_INET6) {
        auto& a = reinterpret_cast<sockaddr_in6&>(address);
        a.sin6_family = AF_INET6;
        a.sin6_addr = in6addr_loopback;
        a.sin6_port = htons(std::uint16_t(port));
        size = sizeof a;
    } else {
        auto& a = reinterpret_cast<sockaddr_in&>(address);
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(std::uint16_t(port));
        size = sizeof a;
    }
    return address;
}

// A listening TCP socket on ::1 or 127.0.0.1 at `port` (0: any free one,
// stored back); -1 when it cannot be had.
int listenOn(int family, int& port, int backlog) {
    const int fd = ::socket(family, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    socklen_t size = 0;
    auto address = loopback(family, port, size);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if (fd < 0 || ::bind(fd, raw, size) != 0 || ::listen(fd, backlog) != 0 || getsockname(fd, raw, &size) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    port = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                    : reinterpret_cast<sockaddr_in&>(address).sin_port);
    return fd;
}

// Answers every request on every connection with a small kept-alive 200,
// one connection at a time, and counts both.
class AnsweringServer {
public:
    explicit AnsweringServer(int listener) : loop_(listener, [this](int fd) { answer(fd); }) {}

    [[nodiscard]] int connections() const { return connections_; }
    [[nodiscard]] int requests() const { return requests_; }

private:
    void answer(int fd) {
        ++connections_;
        std::string buffer;
        char chunk[4096];
        while (!loop_.stopping()) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, std::size_t(n));
            for (auto end = buffer.find("\r\n\r\n"); end != std::string::npos; end = buffer.find("\r\n\r\n")) {
                buffer.erase(0, end + 4);  // the client's GETs carry no body
                ++requests_;
                if (!e2e::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok")) return;
            }
        }
    }

    std::atomic<int> connections_{0}, requests_{0};
    e2e::AcceptLoop loop_;
};

// A listener whose backlog is full of connections nobody accepts, so the
// system drops any further SYN: a connect to it neither succeeds nor fails.
class BlackHole {
public:
    BlackHole(int family, int port) : family_(family), listener_(listenOn(family, port, 0)), port_(port) {
        for (int i = 0; listener_ >= 0 && i < 8 && !hangs_; ++i) hangs_ = !connectsSoon();
    }
    ~BlackHole() {
        for (const int fd : clients_) ::close(fd);
        if (listener_ >= 0) ::close(listener_);
    }
    BlackHole(const BlackHole&) = delete;
    BlackHole& operator=(const BlackHole&) = delete;

    // A connect to it was seen hanging (checked, not assumed: a system may
    // refuse instead, or keep a longer queue).
    [[nodiscard]] bool hangs() const { return hangs_; }

private:
    bool connectsSoon() {
        const int fd = ::socket(family_, SOCK_STREAM | SOCK_NONBLOCK, 0);
        clients_.push_back(fd);
        socklen_t size = 0;
        auto address = loopback(family_, port_, size);
        (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), size);
        pollfd p{fd, POLLOUT, 0};
        return poll(&p, 1, 500) > 0;
    }

    int family_, listener_, port_;
    bool hangs_ = false;
    std::vector<int> clients_;
};

std::size_t openDescriptors() {
    return std::size_t(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                     std::filesystem::directory_iterator()));
}

class ConnectTest : public ::testing::Test {
protected:
    ConnectTest() : clock(runtime), http(std::make_unique<platform::qt::NetworkHttp>(clock)) {}

    void SetUp() override {
        const auto addresses = QHostInfo::fromName(kDualStackName).addresses();
        if (addresses != QList<QHostAddress>{QHostAddress::LocalHostIPv6, QHostAddress::LocalHost})
            GTEST_SKIP() << kDualStackName << " does not resolve to ::1 then 127.0.0.1 here (the test's hosts "
                         << "file is read through nss_wrapper: is libnss-wrapper installed?)";
        v4_ = listenOn(AF_INET, port_, 16);
        ASSERT_GE(v4_, 0);
    }
    void TearDown() override {
        if (v4_ >= 0) ::close(v4_);
    }
    // Hands the 127.0.0.1 listener to whoever serves it.
    int takeV4() { return std::exchange(v4_, -1); }

    [[nodiscard]] std::string url() const { return "http://" + std::string(kDualStackName) + ":" + std::to_string(port_) + "/x"; }
    // Sends a GET and counts how often its `done` runs.
    void get(std::optional<HttpReply>& reply, int& calls, platform::Millis timeout) {
        (void)http->send({.method = "GET", .url = url(), .timeout = timeout}, [&](HttpReply r) {
            ++calls;
            reply = std::move(r);
        });
    }
    HttpReply roundTrip(platform::Millis timeout) {
        std::optional<HttpReply> reply;
        int calls = 0;
        get(reply, calls, timeout);
        EXPECT_TRUE(e2e::waitUntil([&] { return reply.has_value(); }, timeout + 5s));
        e2e::settle();
        EXPECT_EQ(calls, 1);
        return reply.value_or(HttpReply{.error = NetError::Network, .errorText = "no reply"});
    }
    // Lets the event loop run: long enough for every attempt the race
    // could still start.
    static void runFor(std::chrono::milliseconds time) { (void)e2e::waitUntil([] { return false; }, time); }

    platform::Runtime runtime;
    platform::qt::EventClock clock;
    std::unique_ptr<platform::qt::NetworkHttp> http;
    int port_ = 0, v4_ = -1;
};

TEST_F(ConnectTest, ABlackHoledFirstAddressDoesNotHoldTheRequestUp) {
    const BlackHole v6(AF_INET6, port_);
    if (!v6.hangs()) GTEST_SKIP() << "a connect to a full backlog on ::1 does not hang on this system";
    const AnsweringServer v4(takeV4());
    // The fault this guards against waits the whole time-out and fails.
    for (const int round : {1, 2}) {
        SCOPED_TRACE(round);
        const HttpReply reply = roundTrip(20s);
        EXPECT_EQ(reply.error, NetError::None) << reply.errorText;
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, "ok");
    }
    // The second request went on the connection that won.
    EXPECT_EQ(v4.connections(), 1);
    EXPECT_EQ(v4.requests(), 2);
}

// Over TLS the address that won is connected, but the certificate is
// checked against the host's name: one for the address itself is refused.
TEST_F(ConnectTest, TlsOverTheAddressThatWonIsCheckedAgainstTheHostName) {
    QTemporaryDir dir;
    const auto forName = e2e::selfSignedCertificate(dir.path(), kDualStackName);
    const auto forAddress = e2e::selfSignedCertificate(dir.path(), "127.0.0.1");
    if (!forName || !forAddress) GTEST_SKIP() << "the openssl tool is not available";
    const BlackHole v6(AF_INET6, port_);
    if (!v6.hangs()) GTEST_SKIP() << "a connect to a full backlog on ::1 does not hang on this system";
    ::close(takeV4());
    const struct {
        const char* name;
        e2e::CertFiles served;
        NetError error;
    } cases[] = {
        {"a certificate for the host name", *forName, NetError::None},
        {"a certificate for the address only", *forAddress, NetError::Network},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::SSLServer tls(c.served.cert.c_str(), c.served.key.c_str());
        std::atomic<int> handled{0};
        tls.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
            ++handled;
            res.set_content("ok", "text/plain");
        });
        ASSERT_TRUE(tls.is_valid() && tls.bind_to_port("127.0.0.1", port_));
        std::thread thread([&] { tls.listen_after_bind(); });
        {
            const e2e::ExtraAuthority authority(c.served.cert);
            platform::qt::NetworkHttp client(clock);  // within the server's life: its connections close first
            std::optional<HttpReply> reply;
            (void)client.send({.method = "GET", .url = "https://" + std::string(kDualStackName) + ":" +
                                                      std::to_string(port_) + "/x", .timeout = 20s},
                              [&](HttpReply r) { reply = std::move(r); });
            ASSERT_TRUE(e2e::waitUntil([&] { return reply.has_value(); }, 25s));
            EXPECT_EQ(reply->error, c.error) << reply->errorText;
            EXPECT_EQ(reply->body, c.error == NetError::None ? "ok" : "");
        }
        tls.stop();
        thread.join();
        EXPECT_EQ(handled, c.error == NetError::None ? 1 : 0);
    }
}

TEST_F(ConnectTest, AFirstAddressThatAnswersIsTheOnlyOneTried) {
    int port = port_;
    const int v6Listener = listenOn(AF_INET6, port, 16);
    ASSERT_GE(v6Listener, 0);
    const AnsweringServer v6(v6Listener), v4(takeV4());
    const HttpReply reply = roundTrip(20s);
    EXPECT_EQ(reply.status, 200) << reply.errorText;
    runFor(4 * platform::qt::HttpConnection::kAttemptDelay);
    EXPECT_EQ(v6.connections(), 1);
    EXPECT_EQ(v6.requests(), 1);
    EXPECT_EQ(v4.connections(), 0);
}

TEST_F(ConnectTest, WhenNoAddressCanBeReachedTheRequestFailsOnce) {
    {
        SCOPED_TRACE("both refuse: a network error, not a wait for the time-out");
        ::close(takeV4());
        const HttpReply reply = roundTrip(20s);
        EXPECT_EQ(reply.error, NetError::Network) << reply.errorText;
    }
    {
        SCOPED_TRACE("both swallow every SYN: timed out at the request's own deadline");
        const BlackHole v6(AF_INET6, port_), v4(AF_INET, port_);
        if (!v6.hangs() || !v4.hangs()) GTEST_SKIP() << "a connect to a full loopback backlog does not hang here";
        const HttpReply reply = roundTrip(1500ms);
        EXPECT_EQ(reply.error, NetError::TimedOut) << reply.errorText;
    }
}

TEST_F(ConnectTest, DestroyingTheClientMidRaceClosesEveryAttempt) {
    ::close(takeV4());
    const BlackHole v6(AF_INET6, port_), v4(AF_INET, port_);
    if (!v6.hangs() || !v4.hangs()) GTEST_SKIP() << "a connect to a full loopback backlog does not hang here";
    e2e::settle();
    const auto before = openDescriptors();
    std::optional<HttpReply> reply;
    int calls = 0;
    get(reply, calls, 20s);
    runFor(3 * platform::qt::HttpConnection::kAttemptDelay);  // both addresses are being tried
    EXPECT_GE(openDescriptors(), before + 2);
    http.reset();
    runFor(200ms);  // deferred deletes
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(calls, 0);
}

}  // namespace
