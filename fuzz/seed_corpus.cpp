// Writes the seed corpora from a running demo service: signs each demo
// account in on the simulated platform through the real login screen, then
// opens every registered screen, forwards the requests it sends to the
// service, and saves the first reply each screen received (behind the byte
// that picks that screen in the screen harness). The replies also seed the
// reply check, and the stored record seeds the stored-values target.
//
//   telva_fuzz_seeds http://127.0.0.1:<port> fuzz/corpus

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "core/util/values.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

struct Account {
    const char* user;
    const char* password;
};
constexpr Account kAccounts[] = {{"lmartinez", "Estudiante1*"}, {"cperez", "Docente1*"}};

void writeFile(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sends one recorded request to the service and returns its reply.
platform::HttpReply forward(const std::string& base, const platform::HttpRequest& request) {
    httplib::Client client(base);
    client.set_read_timeout(20, 0);
    const auto at = request.url.find('/', request.url.find("://") + 3);
    const std::string target = at == std::string::npos ? "/" : request.url.substr(at);
    httplib::Headers headers;
    std::string type = "application/json";
    for (const auto& h : request.headers) {
        if (h.name == "Content-Type") type = h.value;
        else headers.emplace(h.name, h.value);
    }
    httplib::Result result = request.method == "GET"      ? client.Get(target, headers)
                             : request.method == "PUT"    ? client.Put(target, headers, request.body, type)
                             : request.method == "DELETE" ? client.Delete(target, headers, request.body, type)
                                                          : client.Post(target, headers, request.body, type);
    if (!result) return {.error = platform::NetError::Network, .errorText = httplib::to_string(result.error())};
    return {.status = result->status, .body = result->body};
}

class Crawl {
public:
    Crawl(std::string base, const Account& account) : base_(std::move(base)) {
        auto db = run_.store.openDatabase();
        (void)run_.store.updateTableConfigurationUrl(db, base_ + "/demo/services");
        db.close();
        run_.store.setJsonUsuario("-1");
        run_.sim.openScreen("ScreenLogin");
        run_.sim.field("Usuario").type(account.user);
        run_.sim.field("Contraseña").type(account.password).submit();
        pump();
    }

    // Answers every request under way from the service, round after round,
    // until nothing new is sent. Returns the first reply of the first round.
    std::optional<platform::HttpReply> pump() {
        std::optional<platform::HttpReply> first;
        for (int round = 0; round < 20 && run_.sim.http.pendingCount() > 0; ++round) {
            while (run_.sim.http.pendingCount() > 0) {
                const auto reply = forward(base_, run_.sim.http.pending().front());
                if (!first) first = reply;
                run_.sim.http.reply("", reply);
            }
            run_.sim.advance(3000);
        }
        return first;
    }

    // Opens `identifier` and returns the first reply it received.
    std::optional<platform::HttpReply> visit(const std::string& identifier) {
        run_.sim.finishTransition();
        if (!run_.sim.openScreen(identifier)) return std::nullopt;
        return pump();
    }

    // Taps the first visible list row; returns the identifier shown after it.
    std::optional<std::string> tapFirstRow() {
        if (!fuzz::tapFirstVisibleRow(run_.sim)) return std::nullopt;
        run_.sim.finishTransition();
        return run_.sim.current();
    }

    [[nodiscard]] std::string current() const { return run_.sim.current(); }
    [[nodiscard]] std::string storedRecord() const {
        const auto& s = run_.store;
        return s.getJsonUsuario().value_or("") + '\0' + "#" + "3A7BD5" + '\0' + s.getCodUsuario().value_or("") + '\0' +
               s.getJsonBodyUsuario().value_or("");
    }

private:
    std::string base_;
    fuzz::SignedIn run_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <demo service base URL> <corpus dir>\n", argv[0]);
        return 2;
    }
    const std::string base = argv[1];
    const fs::path corpus = argv[2];
    const auto& ids = fuzz::screenIdentifiers();
    std::map<std::string, std::string> seeds;  // file name → bytes
    const auto keep = [&](const std::string& identifier, const std::string& who, const platform::HttpReply& reply) {
        const auto index = std::find(ids.begin(), ids.end(), identifier) - ids.begin();
        if (!reply.reached() || reply.body.empty() || std::size_t(index) >= ids.size()) return;
        const std::string name = identifier + "-" + who;
        if (seeds.count("screen_replies/" + name)) return;
        seeds["screen_replies/" + name] = char(index) + reply.body;
        seeds["validate_response/" + name] = char(3) + reply.body;  // both flags, status 200
    };
    for (const auto& account : kAccounts) {
        for (const auto& identifier : ids) {
            Crawl crawl(base, account);
            if (const auto reply = crawl.visit(identifier)) keep(identifier, account.user, *reply);
            if (const auto next = crawl.tapFirstRow(); next && *next != identifier) {
                if (const auto reply = crawl.pump()) keep(*next, account.user, *reply);
            }
            seeds["stored_values/" + std::string(account.user)] = crawl.storedRecord();
        }
    }
    // Replies the demo never gives: the first byte is the reply check's flags
    // and delivery (bit 0 format alert, bit 1 status handling, bits 2–3: 200,
    // 500, network error, time-out).
    const std::pair<const char*, std::string> made[] = {
        {"html-500", std::string("\x07") + "<html><body><h1>500 Internal Server Error</h1></body></html>"},
        {"refusal-br", std::string("\x03") + R"({"status":-7,"errors":{"form":"Primera<br>Segunda"},"totalRows":0})"},
        {"refusal-unhandled", std::string("\x01") + R"({"status":-1,"errors":{"form":"No"}})"},
        {"no-total", std::string("\x03") + R"({"status":0,"response":[{"a":1}]})"},
        {"total-beyond-rows", std::string("\x03") + R"({"status":0,"totalRows":9e300,"response":[{}]})"},
        {"not-an-object", std::string("\x03") + R"([{"status":0}])"},
        {"network", std::string("\x0b")},
        {"timeout", std::string("\x0f")},
    };
    for (const auto& [name, bytes] : made) seeds["validate_response/" + std::string(name)] = bytes;
    for (const auto& [name, bytes] : seeds) writeFile(corpus / name, bytes);
    std::printf("%zu seed files written under %s\n", seeds.size(), corpus.string().c_str());
    return seeds.empty() ? 1 : 0;
}
