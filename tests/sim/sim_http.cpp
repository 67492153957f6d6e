/*
 * Stands in for the network: each request is stored with its callback under one index, and a reply
 * finds its way back by that index. Sends and downloads both go through record(), which also
 * checks the new request against the queued expectations. Answers given directly by the test pass
 * through reply() and then afterEvent, while scripted ones are posted to the runtime as events.
 * Both routes end in deliver(), which lets a request be answered once. The free functions at the
 * end take URLs and headers apart for assertions.
 */
#include "sim/sim_http.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "platform/runtime.h"

namespace sim {

using platform::HttpReply;
using platform::HttpRequest;
using platform::NetError;

ScriptedHttp::ScriptedHttp(platform::Runtime& runtime) : runtime_(runtime) {}

ScriptedHttp::~ScriptedHttp() { dropPending(); }

platform::RequestHandle ScriptedHttp::send(HttpRequest request, std::function<void(HttpReply)> done) {
    return record(std::move(request), std::nullopt, std::move(done));
}

platform::RequestHandle ScriptedHttp::download(HttpRequest request, std::string targetPath,
                                               std::function<void(HttpReply)> done) {
    return record(std::move(request), std::move(targetPath), std::move(done));
}

// The request and its exchange are pushed as a pair and neither vector shrinks, so one index names
// both for good. An empty target marks a plain send, a path marks a download.
platform::RequestHandle ScriptedHttp::record(HttpRequest request, std::optional<std::string> target,
                                             std::function<void(HttpReply)> done) {
    const std::size_t index = requests_.size();
    const std::string url = request.url;
    requests_.push_back(std::move(request));
    exchanges_.push_back({std::move(target), std::move(done), false});
    // Expectations are tried in the order they were added. With "/a" queued before "/a/b", a
    // request to "/a/b" takes the "/a" reply.
    for (auto it = expectations_.begin(); it != expectations_.end(); ++it) {
        if (url.find(it->first) == std::string::npos) continue;
        // As an event of its own, like a real network completion.
        runtime_.post(platform::Millis{0}, [this, index, r = std::move(it->second)]() mutable { deliver(index, std::move(r)); });
        // The reply now lives in the posted event. The loop must stop here, because erasing from a
        // deque invalidates its iterators.
        expectations_.erase(it);
        break;
    }
    // Handles count from 1: the request at index 0 gets handle 1.
    return {index + 1};
}

std::vector<HttpRequest> ScriptedHttp::pending() const {
    std::vector<HttpRequest> out;
    for (std::size_t i = 0; i < requests_.size(); ++i) {
        if (!exchanges_[i].answered) out.push_back(requests_[i]);
    }
    return out;
}

std::size_t ScriptedHttp::pendingCount() const {
    std::size_t n = 0;
    for (const auto& e : exchanges_) n += e.answered ? 0 : 1;
    return n;
}

// Searches newest first, unlike firstPending(). The pointer leads into requests_, so use it before
// another request is recorded.
const HttpRequest* ScriptedHttp::find(std::string_view urlPart) const {
    for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
        if (it->url.find(urlPart) != std::string::npos) return &*it;
    }
    ADD_FAILURE() << "no request to a URL containing \"" << urlPart << "\" was sent";
    return nullptr;
}

const HttpRequest& ScriptedHttp::last() const {
    // The result is a reference, so the empty case needs an object that outlives the call.
    static const HttpRequest kNone;
    if (requests_.empty()) {
        ADD_FAILURE() << "no request was sent";
        return kNone;
    }
    return requests_.back();
}

std::optional<std::size_t> ScriptedHttp::firstPending(std::string_view urlPart) const {
    for (std::size_t i = 0; i < requests_.size(); ++i) {
        if (!exchanges_[i].answered && requests_[i].url.find(urlPart) != std::string::npos) return i;
    }
    return std::nullopt;
}

std::string ScriptedHttp::describePending() const {
    std::ostringstream os;
    os << "pending requests:";
    for (const auto& r : pending()) os << "\n  " << r.method << ' ' << r.url;
    return os.str();
}

// A 404 or 500 still counts as a completed exchange, with error left at None; a broken connection
// is reported through fail().
void ScriptedHttp::answer(std::size_t index, int status, std::string body) {
    reply(index, HttpReply{.error = NetError::None, .status = status, .body = std::move(body), .errorText = {}});
}

void ScriptedHttp::answer(std::string_view urlPart, int status, std::string body) {
    reply(urlPart, HttpReply{.error = NetError::None, .status = status, .body = std::move(body), .errorText = {}});
}

void ScriptedHttp::answerJson(std::string_view urlPart, const platform::Json& body, int status) {
    answer(urlPart, status, body.dump());
}

void ScriptedHttp::fail(std::string_view urlPart, NetError error) {
    const char* text = error == NetError::TimedOut ? "timed out" : "connection refused";
    reply(urlPart, HttpReply{.error = error, .status = 0, .body = {}, .errorText = text});
}

// Calls repeated with the same part answer the matching requests oldest first, one per call.
void ScriptedHttp::reply(std::string_view urlPart, HttpReply r) {
    const auto index = firstPending(urlPart);
    if (!index) {
        ADD_FAILURE() << "nothing pending to a URL containing \"" << urlPart << "\"; " << describePending();
        return;
    }
    deliver(*index, std::move(r));
    if (afterEvent) afterEvent();
}

void ScriptedHttp::reply(std::size_t index, HttpReply r) {
    if (index >= requests_.size() || exchanges_[index].answered) {
        ADD_FAILURE() << "request #" << index << " is not pending; " << describePending();
        return;
    }
    deliver(index, std::move(r));
    if (afterEvent) afterEvent();
}

// Expectations are matched only while a request is being recorded, so queue them before the send;
// a request already pending does not pick one up.
void ScriptedHttp::expect(std::string urlPart, HttpReply r) { expectations_.emplace_back(std::move(urlPart), std::move(r)); }

void ScriptedHttp::expectJson(std::string urlPart, const platform::Json& body, int status) {
    expect(std::move(urlPart), HttpReply{.error = NetError::None, .status = status, .body = body.dump(), .errorText = {}});
}

void ScriptedHttp::deliver(std::size_t index, HttpReply r) {
    Exchange& e = exchanges_[index];
    // The test may have answered the request by hand before its scripted reply came due; the later
    // reply is dropped.
    if (e.answered) return;
    e.answered = true;
    if (e.downloadTo && r.success() && !r.saveFailed) {
        // Written aside and renamed, as the real backend does.
        const std::string part = *e.downloadTo + ".part";
        {
            // The inner scope closes the stream, so the bytes are written out before the rename.
            // An unsuccessful reply, or one with saveFailed set, skips this block and keeps its
            // body.
            std::ofstream out(part, std::ios::binary | std::ios::trunc);
            out << r.body;
        }
        std::filesystem::rename(part, *e.downloadTo);
        r.body.clear();
    }
    // Taken out first: the handler may send requests and grow exchanges_.
    // Exchanged, not moved: a moved-from std::function may keep its callable.
    auto done = std::exchange(e.done, nullptr);
    if (done) done(std::move(r));
}

// The requests still count as pending. Answering one afterwards marks it answered but calls
// nothing.
void ScriptedHttp::dropPending() {
    for (auto& e : exchanges_) e.done = nullptr;
}

// ---- URL helpers ------------------------------------------------------------------

std::string pathOf(std::string_view url) {
    auto start = url.find("://");
    start = start == std::string_view::npos ? 0 : url.find('/', start + 3);
    if (start == std::string_view::npos) return "/";
    const auto end = url.find_first_of("?#", start);
    return std::string(url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::string percentDecode(std::string_view text) {
    // Only %XX: a '+' stays a '+', since Base64 tokens travel in queries.
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "%C3%B3" becomes the two bytes of "ó". An incomplete or non-hex escape such as "%4" or
        // "%zz" is copied through unchanged.
        if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> queryParam(std::string_view url, std::string_view key) {
    const auto q = url.find('?');
    if (q == std::string_view::npos) return std::nullopt;
    std::string_view rest = url.substr(q + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const std::string_view pair = rest.substr(0, amp);
        const auto eq = pair.find('=');
        // The key is compared as written in the URL and only the value is decoded. In
        // "?a&b=x%20y", "a" gives an empty string and "b" gives "x y"; the first of several equal
        // keys wins.
        if (pair.substr(0, eq) == key) return eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        rest = rest.substr(amp + 1);
    }
    return std::nullopt;
}

std::optional<std::string> header(const HttpRequest& request, std::string_view name) {
    for (const auto& h : request.headers) {
        // Names must match exactly, letter case included, and the first match wins.
        if (h.name == name) return h.value;
    }
    return std::nullopt;
}

}  // namespace sim
