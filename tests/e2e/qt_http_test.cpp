// The Qt HTTP client and reachability test against a loopback server.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <set>

#include "platform/qt/event_clock.h"
#include "platform/qt/network_http.h"
#include "platform/qt/tcp_reachability.h"
#include "platform/runtime.h"
#include "qt_e2e.h"

namespace {

using namespace std::chrono_literals;
using platform::HttpReply;
using platform::HttpRequest;
using platform::NetError;

const std::vector<platform::HttpHeader> kHeaders = {{"Content-Type", "application/json;charset=UTF-8"},
                                                    {"Accept-Language", "es-CO"}};

// Every route records what arrived; the path picks the answer.
void routes(httplib::Server& server, e2e::LoopbackServer& self) {
    const auto answer = [&self](const httplib::Request& req, httplib::Response& res) {
        self.record(req);
        if (req.path == "/missing") {
            res.status = 404;
            res.set_content("<html>no existe</html>", "text/html");
        } else if (req.path == "/boom") {
            res.status = 500;
            res.set_content(R"({"status":-1})", "application/json");
        } else if (req.path == "/slow") {
            self.waitForRelease(10s);
            res.set_content("late", "text/plain");
        } else if (req.path == "/photo.jpg") {
            res.set_content(std::string("\xFF\xD8\0photo\xFF\xD9", 10), "image/jpeg");
        } else if (req.path == "/mebibyte-and-a-half") {
            res.set_content(std::string(3u << 19, '['), "application/json");
        } else if (req.path == "/huge.jpg") {
            res.set_content(std::string(std::size_t(platform::qt::NetworkHttp::kMaxDownloadBytes) + 1, 'J'), "image/jpeg");
        } else if (req.path == "/stalls") {
            res.set_chunked_content_provider("image/jpeg", [&self](std::size_t offset, httplib::DataSink& sink) {
                if (offset > 0) {
                    self.waitForRelease(10s);
                    return false;  // never finishes the body
                }
                sink.write("half a photo", 12);
                return true;
            });
        } else {
            res.set_content(R"({"status":0,"totalRows":0})", "application/json");
        }
    };
    server.Get(".*", answer);
    server.Post(".*", answer);
    server.Put(".*", answer);
    server.Delete(".*", answer);
}

HttpRequest request(std::string method, std::string url, std::string body = "", platform::Millis timeout = 0ms) {
    return HttpRequest{.method = std::move(method), .url = std::move(url), .headers = kHeaders, .body = std::move(body),
                       .timeout = timeout};
}

class HttpTest : public ::testing::Test {
protected:
    HttpTest() : server(routes), clock(runtime), http(clock) {}

    // Sends and waits for the reply; checks it did not come inside send().
    HttpReply roundTrip(HttpRequest request, std::optional<std::string> downloadTo = std::nullopt) {
        std::optional<HttpReply> reply;
        bool returned = false;
        auto done = [&](HttpReply r) {
            EXPECT_TRUE(returned) << "done ran inside send()";
            reply = std::move(r);
        };
        const auto handle = downloadTo ? http.download(std::move(request), *downloadTo, done)
                                       : http.send(std::move(request), done);
        returned = true;
        EXPECT_NE(handle.id, 0u);
        EXPECT_TRUE(e2e::waitUntil([&] { return reply.has_value(); }));
        return reply.value_or(HttpReply{});
    }

    e2e::LoopbackServer server;  // outlives the client, whose kept-alive connections close first
    platform::Runtime runtime;
    platform::qt::EventClock clock;
    platform::qt::NetworkHttp http;
};

TEST_F(HttpTest, RequestGoesOutExactlyAndTheReplyComesBackWithItsStatus) {
    const struct {
        const char* name;
        std::string method, target, body;
        int status;
        std::string replyBody;
    } cases[] = {
        {"POST read with a Base64 body and the token's + / =", "POST",
         "/notf81/srcalumnos/fetch?usuario=eyJh+Yi/Mw==&id=7", "eyJvcGVyYXRpb25UeXBlIjoiZmV0Y2gifQ==", 200,
         R"({"status":0,"totalRows":0})"},
        {"PUT update", "PUT", "/basf00/profile/update?usuario=abc", "eyJjb2QiOjF9", 200, R"({"status":0,"totalRows":0})"},
        {"DELETE with a body", "DELETE", "/core/user/remove?usuario=abc", "e30=", 200, R"({"status":0,"totalRows":0})"},
        {"GET without a body", "GET", "/status?x=1", "", 200, R"({"status":0,"totalRows":0})"},
        {"404 is the service answering, not a network error", "POST", "/missing", "e30=", 404, "<html>no existe</html>"},
        {"500 likewise", "POST", "/boom", "e30=", 500, R"({"status":-1})"},
    };
    std::size_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = roundTrip(request(c.method, server.url(c.target), c.body));
        EXPECT_EQ(reply.error, NetError::None) << reply.errorText;
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(reply.body, c.replyBody);
        const auto seen = server.seen();
        ASSERT_EQ(seen.size(), ++index);
        EXPECT_EQ(seen.back().method, c.method);
        EXPECT_EQ(seen.back().target, c.target);
        EXPECT_EQ(seen.back().body, c.body);
        const auto header = [&](const char* name) {
            const auto it = seen.back().headers.find(name);
            return it == seen.back().headers.end() ? std::string("(none)") : it->second;
        };
        EXPECT_EQ(header("Content-Type"), "application/json;charset=UTF-8");
        EXPECT_EQ(header("Accept-Language"), "es-CO");
    }
}

TEST_F(HttpTest, FailuresAreNetworkErrorsOrTimeOuts) {
    const struct {
        const char* name;
        std::string url;
        platform::Millis timeout;
        NetError error;
    } cases[] = {
        {"stalled past its time-out", server.url("/slow"), 300ms, NetError::TimedOut},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(e2e::closedPort()) + "/x", 0ms, NetError::Network},
        {"not a URL at all", "nada", 0ms, NetError::Network},
        {"TLS that cannot be verified (here: no TLS at all)", "https://127.0.0.1:" + std::to_string(server.port()) + "/x",
         3000ms, NetError::Network},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = roundTrip(request("POST", c.url, "e30=", c.timeout));
        EXPECT_EQ(reply.error, c.error);
        EXPECT_FALSE(reply.reached());
        EXPECT_EQ(reply.status, 0);
        EXPECT_TRUE(reply.body.empty());
    }
}

// URL parsers resolve "." and ".." segments, escaped or not, so
// "/basf00/login/fetch/%2E%2E" would reach "/basf00/login" with the password:
// such a request is not sent at all.
// TELVA_MAX_REPLY_MB, from the environment or telva.conf.
TEST_F(HttpTest, TheReplyLimitIsSetInWholeMebibytesAndAnythingElseKeepsIt) {
    constexpr std::int64_t kMiB = 1024 * 1024;
    const struct {
        const char* value;
        bool taken;
    } cases[] = {{"1", true},       {"4096", true},  {"0", false},    {"-1", false}, {"1.5", false},
                 {"16MB", false},   {" 2", false},   {"", false},     {"4097", false},
                 {"99999999999999999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        http.setMaxReplyBytes(7 * kMiB);
        EXPECT_EQ(http.setMaxReplyMegabytes(c.value), c.taken);
        EXPECT_EQ(http.maxReplyBytes(), c.taken ? std::stoll(c.value) * kMiB : 7 * kMiB);
    }
    ASSERT_TRUE(http.setMaxReplyMegabytes("1"));
    const auto cut = roundTrip(request("GET", server.url("/mebibyte-and-a-half")));
    EXPECT_EQ(cut.error, NetError::Network) << "a reply past the limit is a lost connection";
    ASSERT_TRUE(http.setMaxReplyMegabytes("2"));
    const auto whole = roundTrip(request("GET", server.url("/mebibyte-and-a-half")));
    EXPECT_EQ(whole.error, NetError::None) << whole.errorText;
    EXPECT_EQ(whole.body.size(), 3u << 19);
}

TEST_F(HttpTest, PathWithADotSegmentIsNeverSentElsewhere) {
    for (const char* target : {"/basf00/login/fetch/%2E%2E", "/basf00/login/fetch/%2e", "/a/%2E%2e/b", "/a/../b"}) {
        SCOPED_TRACE(target);
        const HttpReply reply = roundTrip(request("POST", server.url(target), "c2VjcmV0bw=="));
        EXPECT_EQ(reply.error, NetError::Network);
    }
    EXPECT_TRUE(server.seen().empty());
    const HttpReply dotsInAName = roundTrip(request("POST", server.url("/basf00/login/fetch/a..b"), "e30="));
    EXPECT_EQ(dotsInAName.status, 200) << "dots inside a segment are just characters";
    ASSERT_EQ(server.seen().size(), 1u);
    EXPECT_EQ(server.seen()[0].target, "/basf00/login/fetch/a..b");
}

class DownloadTest : public HttpTest {
protected:
    DownloadTest() {
        dir = QDir::tempPath().toStdString() + "/telva-download-" + std::to_string(QCoreApplication::applicationPid());
        QDir(QString::fromStdString(dir)).removeRecursively();
        QDir().mkpath(QString::fromStdString(dir));
        target = dir + "/imaTercero.jpg";
    }
    ~DownloadTest() override { QDir(QString::fromStdString(dir)).removeRecursively(); }
    QByteArray contents() const {
        QFile file(QString::fromStdString(target));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    QStringList files() const { return QDir(QString::fromStdString(dir)).entryList(QDir::Files | QDir::Hidden); }
    void writeOld() {
        QFile file(QString::fromStdString(target));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old photo");
    }

    std::string dir, target;
};

TEST_F(DownloadTest, CompleteBodyReplacesTheFile) {
    writeOld();
    const HttpReply reply = roundTrip(request("GET", server.url("/photo.jpg?width=150")), target);
    EXPECT_TRUE(reply.success()) << reply.errorText;
    EXPECT_TRUE(reply.body.empty());
    EXPECT_EQ(contents(), QByteArray("\xFF\xD8\0photo\xFF\xD9", 10));
    EXPECT_EQ(files(), QStringList{"imaTercero.jpg"});
}

TEST_F(DownloadTest, FailedDownloadLeavesTheOldFileAndNoScraps) {
    const struct {
        const char* name;
        std::string target;
        platform::Millis timeout;
        NetError error;
        int status;
    } cases[] = {
        {"error status", "/missing", 0ms, NetError::None, 404},
        {"body stalls halfway", "/stalls", 300ms, NetError::TimedOut, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeOld();
        const HttpReply reply = roundTrip(request("GET", server.url(c.target), "", c.timeout), target);
        EXPECT_EQ(reply.error, c.error);
        EXPECT_EQ(reply.status, c.status);
        EXPECT_EQ(contents(), QByteArray("old photo"));
        EXPECT_EQ(files(), QStringList{"imaTercero.jpg"});
    }
}

TEST_F(HttpTest, ReachabilityAnswersLaterWhetherTheHostAcceptsConnections) {
    platform::qt::TcpReachability reachability(clock);
    const struct {
        const char* name;
        std::string url;
        bool reachable;
    } cases[] = {
        {"listening", server.url("/services"), true},
        {"nothing listening", "http://127.0.0.1:" + std::to_string(e2e::closedPort()) + "/services", false},
        {"no host", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> answer;
        bool returned = false;
        reachability.test(c.url, [&](bool reachable) {
            EXPECT_TRUE(returned) << "answered inside test()";
            answer = reachable;
        });
        returned = true;
        ASSERT_TRUE(e2e::waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, c.reachable);
    }
}

TEST_F(HttpTest, DestroyingTheClientDropsPendingRequestsSilently) {
    bool called = false;
    {
        platform::qt::NetworkHttp shortLived(clock);
        (void)shortLived.send(request("POST", server.url("/slow"), "e30="), [&](HttpReply) { called = true; });
        e2e::waitUntil([&] { return !server.seen().empty(); });
    }
    e2e::settle();
    EXPECT_FALSE(called);
}

}  // namespace

namespace {

// The service answered; only our side could not keep the file. That is no
// network error (the connectivity alert would be a lie), and nothing is left
// under the target name.
TEST_F(DownloadTest, AnAnswerThatCannotBeWrittenIsReportedAsSuch) {
    // A directory in the way: the finished file cannot be renamed into place.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(target)));
    const HttpReply reply = roundTrip(request("GET", server.url("/photo.jpg?width=150")), target);
    EXPECT_EQ(reply.error, NetError::None) << reply.errorText;
    EXPECT_EQ(reply.status, 200);
    EXPECT_TRUE(reply.saveFailed);
    EXPECT_TRUE(QFileInfo(QString::fromStdString(target)).isDir()) << "nothing replaced it";
    EXPECT_EQ(files(), QStringList{}) << "no scraps beside it";
}

// On the wire a request carries the headers its caller gave, what HTTP itself
// needs (Host; Content-Length with a body) and our one User-Agent, and nothing
// else: no language or compression of a toolkit's choosing. The intro's colour
// fetch names its three headers, the photo download none.
TEST_F(DownloadTest, EveryRequestCarriesItsOwnHeadersAndOurUserAgentOnly) {
    http.setUserAgent("TELVA/3.1.31");
    const std::vector<platform::HttpHeader> intro = {{"Content-Type", "application/json"},
                                                     {"dataType", "json"},
                                                     {"Authorization", "Bearer 0123456789abcdef0123456789abcdef"}};
    const struct {
        const char* name;
        HttpRequest request;
        bool download;
    } cases[] = {
        {"standard call", request("POST", server.url("/notf81/srcalumnos/fetch?usuario=abc"), "e30="), false},
        {"intro colour fetch", {.method = "POST", .url = server.url("/pacf1a/srccolorapp/fetch?app_key=1&json=e30="),
                                .headers = intro, .body = "e30="}, false},
        {"photo download", {.method = "GET", .url = server.url("/photo.jpg?width=150")}, true},
        {"sign-out with a body", request("DELETE", server.url("/core/user/remove?usuario=abc"), "e30="), false},
    };
    // Not on the wire: the test server adds these for its handlers.
    const std::set<std::string> serverSide = {"remote_addr", "remote_port", "local_addr", "local_port"};
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpReply reply = c.download ? roundTrip(c.request, target) : roundTrip(c.request);
        ASSERT_TRUE(reply.reached()) << reply.errorText;
        const auto seen = server.seen().back();
        std::multimap<std::string, std::string> expected = {{"host", "127.0.0.1:" + std::to_string(server.port())},
                                                            {"user-agent", "TELVA/3.1.31 (Linux)"}};
        if (!c.request.body.empty()) expected.emplace("content-length", std::to_string(c.request.body.size()));
        for (const auto& header : c.request.headers) expected.emplace(lower(header.name), header.value);
        std::multimap<std::string, std::string> sent;
        for (const auto& [name, value] : seen.headers)
            if (!serverSide.count(lower(name))) sent.emplace(lower(name), value);
        EXPECT_EQ(sent, expected);
    }
}

// In a shared temporary directory anyone may plant a link at the photo's
// name: the download must replace the link, never write through it.
TEST_F(DownloadTest, ALinkPlantedAtThePhotoIsReplacedNotWrittenThrough) {
    const std::string victim = dir + "/victim";
    {
        QFile file(QString::fromStdString(victim));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    ASSERT_TRUE(QFile::link(QString::fromStdString(victim), QString::fromStdString(target)));
    const HttpReply reply = roundTrip(request("GET", server.url("/photo.jpg?width=150")), target);
    EXPECT_TRUE(reply.success()) << reply.errorText;
    EXPECT_FALSE(reply.saveFailed);
    QFile kept(QString::fromStdString(victim));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me")) << "the link's target is untouched";
    EXPECT_FALSE(QFileInfo(QString::fromStdString(target)).isSymLink());
    EXPECT_EQ(contents(), QByteArray("\xFF\xD8\0photo\xFF\xD9", 10));
    EXPECT_EQ(files(), (QStringList{"imaTercero.jpg", "victim"})) << "no scraps";
}

// A photo past the download bound is an answer we cannot keep, not a lost
// connection: the sign-in goes on without a photo.
TEST_F(DownloadTest, OversizedPhotoIsNotKeptAndIsNoNetworkError) {
    writeOld();
    const HttpReply reply = roundTrip(request("GET", server.url("/huge.jpg")), target);
    EXPECT_EQ(reply.error, NetError::None) << reply.errorText;
    EXPECT_TRUE(reply.saveFailed);
    EXPECT_EQ(contents(), QByteArray("old photo")) << "nothing half-written replaced it";
    EXPECT_EQ(files(), QStringList{"imaTercero.jpg"}) << "no scraps";
}

}  // namespace
