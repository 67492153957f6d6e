#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

// A real headless Chromium (Debian's `chromium`) driven over its DevTools protocol. The protocol runs
// over the pipe Chromium opens with --remote-debugging-pipe (JSON messages ended by a NUL byte on file
// descriptors 3 and 4), so no WebSocket library and no debugging port are needed. Every failure of the
// protocol (a command error, a time-out, a script exception) throws: a test sees it as a failure with the
// message and what the page printed. TELVA_CDP_TRACE=1 in the environment prints every message received.
namespace web {

using Json = nlohmann::json;
using Seconds = std::chrono::duration<double>;

class Browser;

// One tab, attached as a flat session: commands go to it by session id.
class Page {
public:
    Page(Browser& browser, std::string targetId, std::string sessionId);
    ~Page();  // closes the tab
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // ---- protocol
    Json send(const std::string& method, Json params = Json::object());
    [[nodiscard]] std::size_t mark() const;  // events from here on, for waitForEvent
    Json waitForEvent(const std::string& method, std::size_t from, Seconds limit = Seconds(30));
    // The first such event from `from` on whose params `match` accepts.
    Json waitForEvent(const std::string& method, std::size_t from, const std::function<bool(const Json&)>& match,
                      Seconds limit = Seconds(30));

    // ---- script
    // The value of `expression` (promises awaited), or a throw with the exception's text.
    Json evaluate(const std::string& expression);
    // Re-evaluates `condition` until it is truthy; false when `limit` passed first.
    [[nodiscard]] bool waitFor(const std::string& condition, Seconds limit = Seconds(20));

    // ---- loading
    void navigate(const std::string& url);  // returns once the load event fired
    void reload();

    // ---- what a user or a screen reader gets
    void screenshot(const std::filesystem::path& file);
    [[nodiscard]] std::string screenshotPng();  // the PNG's bytes
    Json fullAxTree();  // Accessibility.getFullAXTree's nodes
    // What the page printed and threw, one line each (from an event mark on).
    [[nodiscard]] std::string console(std::size_t from = 0) const;

private:
    Browser& browser_;
    std::string targetId_, sessionId_;
};

class Browser {
public:
    // Starts Chromium with a throw-away profile; `flags` are added to the usual headless ones.
    explicit Browser(std::vector<std::string> flags = {});
    ~Browser();  // closes it, kills what is left of it, removes the profile
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // A browser-level command (session empty) or one for a page's session.
    Json call(const std::string& method, Json params = Json::object(), const std::string& session = {},
              Seconds limit = Seconds(60));
    [[nodiscard]] std::size_t mark() const;
    // The first event `method` (of `session`) at or after `from` for which `match` holds.
    Json waitForEvent(const std::string& method, const std::string& session, std::size_t from, Seconds limit,
                      const std::function<bool(const Json&)>& match = {});

    // A new tab on about:blank, its page and runtime domains enabled.
    std::unique_ptr<Page> newPage();
    [[nodiscard]] std::string console(const std::string& session, std::size_t from = 0) const;
    [[nodiscard]] const std::filesystem::path& profile() const { return profile_; }

private:
    void readLoop();
    void dispatch(const std::string& text);

    std::filesystem::path profile_;
    int pid_ = -1;
    int toBrowser_ = -1, fromBrowser_ = -1;
    std::thread reader_;

    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    int nextId_ = 0;
    std::map<int, Json> replies_;
    std::vector<Json> events_;
    bool closed_ = false;
};

}  // namespace web
