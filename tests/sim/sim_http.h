#pragma once

// Scripted HTTP for tests: records every request byte-exactly, in order, and
// answers only when the test says so (or from a queue of expectations). A
// reply is always delivered as its own event, never inside send().

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces.h"
#include "platform/json.h"

namespace platform {
class Runtime;
}

namespace sim {

class ScriptedHttp final : public platform::Http {
public:
    explicit ScriptedHttp(platform::Runtime& runtime);
    ~ScriptedHttp() override;

    // ---- platform::Http
    [[nodiscard]] platform::RequestHandle send(platform::HttpRequest request,
                                               std::function<void(platform::HttpReply)> done) override;
    [[nodiscard]] platform::RequestHandle download(platform::HttpRequest request, std::string targetPath,
                                                   std::function<void(platform::HttpReply)> done) override;

    // ---- what was sent
    [[nodiscard]] const std::vector<platform::HttpRequest>& requests() const { return requests_; }
    [[nodiscard]] std::vector<platform::HttpRequest> pending() const;  // not answered yet, in order
    [[nodiscard]] std::size_t pendingCount() const;
    // The last request whose URL contains `urlPart` (null when none: adds a failure).
    [[nodiscard]] const platform::HttpRequest* find(std::string_view urlPart) const;
    [[nodiscard]] const platform::HttpRequest& last() const;  // adds a failure when nothing was sent

    // ---- answering: by index into requests(), or the first pending request
    // whose URL contains `urlPart`. Nothing to answer adds a test failure.
    void answer(std::size_t index, int status, std::string body);
    void answer(std::string_view urlPart, int status, std::string body);
    void answerJson(std::string_view urlPart, const platform::Json& body, int status = 200);
    void fail(std::string_view urlPart, platform::NetError error = platform::NetError::Network);
    void reply(std::string_view urlPart, platform::HttpReply reply);
    void reply(std::size_t index, platform::HttpReply reply);

    // ---- scripted answers: the next request whose URL contains `urlPart`
    // gets `reply` (each expectation serves once, first match first).
    void expect(std::string urlPart, platform::HttpReply reply);
    void expectJson(std::string urlPart, const platform::Json& body, int status = 200);
    [[nodiscard]] std::size_t unmetExpectations() const { return expectations_.size(); }

    // Forgets the callbacks of pending requests (they hold screens).
    void dropPending();
    std::function<void()> afterEvent;  // the Sim settles zero-delay work here

private:
    struct Exchange {
        std::optional<std::string> downloadTo;
        std::function<void(platform::HttpReply)> done;
        bool answered = false;
    };
    platform::RequestHandle record(platform::HttpRequest request, std::optional<std::string> target,
                                   std::function<void(platform::HttpReply)> done);
    [[nodiscard]] std::optional<std::size_t> firstPending(std::string_view urlPart) const;
    void deliver(std::size_t index, platform::HttpReply reply);
    [[nodiscard]] std::string describePending() const;

    platform::Runtime& runtime_;
    std::vector<platform::HttpRequest> requests_;
    std::vector<Exchange> exchanges_;  // parallel to requests_
    std::deque<std::pair<std::string, platform::HttpReply>> expectations_;
};

// ---- URL helpers for asserting requests
[[nodiscard]] std::string pathOf(std::string_view url);  // "/notf81/srcalumnos/fetch"
// Percent-decoded value of a query parameter; nullopt when absent.
[[nodiscard]] std::optional<std::string> queryParam(std::string_view url, std::string_view key);
[[nodiscard]] std::string percentDecode(std::string_view text);
[[nodiscard]] std::optional<std::string> header(const platform::HttpRequest& request, std::string_view name);

}  // namespace sim
