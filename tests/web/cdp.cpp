#include "web/cdp.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/util/bodies.h"

namespace web {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPoll = std::chrono::milliseconds(20);

std::filesystem::path freshProfile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telva-chromium-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a Chromium profile folder");
    return pattern;
}

std::vector<std::string> commandLine(const std::filesystem::path& profile, std::vector<std::string> flags) {
    std::vector<std::string> args = {
        "chromium", "--headless", "--remote-debugging-pipe", "--user-data-dir=" + profile.string(),
        "--no-first-run", "--no-default-browser-check", "--disable-extensions", "--disable-sync",
        "--disable-background-networking", "--disable-component-update", "--disable-default-apps",
        "--mute-audio", "--hide-scrollbars", "--password-store=basic", "--use-mock-keychain",
        // Tests drive the page while it is not in front; its timers and frames must not be throttled.
        "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
        "--disable-backgrounding-occluded-windows"};
    if (geteuid() == 0) args.push_back("--no-sandbox");  // the sandbox refuses to run as root
    for (auto& flag : flags) args.push_back(std::move(flag));
    args.push_back("about:blank");
    return args;
}

// Puts `fd` at `target` in a child about to exec, whatever numbers the pipes got.
void placeAt(int fd, int target) {
    const int high = fcntl(fd, F_DUPFD, 10);
    dup2(high, target);
    close(high);
}

}  // namespace

// ---- Browser

Browser::Browser(std::vector<std::string> flags) : profile_(freshProfile()) {
    int commands[2], replies[2];
    if (pipe2(commands, O_CLOEXEC) != 0 || pipe2(replies, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const auto args = commandLine(profile_, std::move(flags));
    const auto log = (profile_ / "chromium.log").string();
    pid_ = fork();
    if (pid_ == 0) {
        setpgid(0, 0);  // its helpers (renderer, GPU, utility) go with it when the test ends it
        placeAt(commands[0], 3);
        placeAt(replies[1], 4);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(out, 2);
        std::vector<char*> argv;
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(commands[0]);
    close(replies[1]);
    toBrowser_ = commands[1];
    fromBrowser_ = replies[0];
    if (pid_ < 0) throw std::runtime_error("fork failed");
    reader_ = std::thread([this] { readLoop(); });
    call("Target.setDiscoverTargets", {{"discover", true}});
}

Browser::~Browser() {
    try {
        call("Browser.close", Json::object(), {}, Seconds(5));
    } catch (const std::exception&) {
        // It may be gone already; what is left is killed below.
    }
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0 && Clock::now() < deadline) std::this_thread::sleep_for(kPoll);
    kill(-pid_, SIGKILL);
    waitpid(pid_, &status, WNOHANG);
    close(toBrowser_);
    if (reader_.joinable()) reader_.join();
    close(fromBrowser_);
    std::error_code ignored;
    std::filesystem::remove_all(profile_, ignored);
}

void Browser::readLoop() {
    std::string pending;
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(fromBrowser_, chunk, sizeof chunk);
        if (got <= 0) break;
        pending.append(chunk, std::size_t(got));
        std::size_t end;
        while ((end = pending.find('\0')) != std::string::npos) {
            dispatch(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    std::lock_guard lock(mutex_);
    closed_ = true;
    arrived_.notify_all();
}

void Browser::dispatch(const std::string& text) {
    if (std::getenv("TELVA_CDP_TRACE")) {
        const double at = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        std::fprintf(stderr, "%.3f << %.300s\n", at, text.c_str());
    }
    auto message = Json::parse(text, nullptr, false);
    if (message.is_discarded()) return;
    std::lock_guard lock(mutex_);
    if (const auto id = message.find("id"); id != message.end() && id->is_number_integer()) {
        const int number = id->get<int>();  // before the move below: an assignment moves its right side first
        replies_[number] = std::move(message);
    } else {
        events_.push_back(std::move(message));
    }
    arrived_.notify_all();
}

Json Browser::call(const std::string& method, Json params, const std::string& session, Seconds limit) {
    std::unique_lock lock(mutex_);
    const int id = ++nextId_;
    Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
    if (!session.empty()) message["sessionId"] = session;
    const std::string text = message.dump() + '\0';
    for (std::size_t sent = 0; sent < text.size();) {
        const ssize_t wrote = write(toBrowser_, text.data() + sent, text.size() - sent);
        if (wrote <= 0) throw std::runtime_error(method + ": the browser is gone");
        sent += std::size_t(wrote);
    }
    const bool answered = arrived_.wait_for(lock, limit, [&] { return closed_ || replies_.count(id) > 0; });
    if (!answered || !replies_.count(id)) {
        throw std::runtime_error(method + (answered ? ": the browser closed" : ": no reply in time"));
    }
    Json reply = std::move(replies_[id]);
    replies_.erase(id);
    if (reply.contains("error")) throw std::runtime_error(method + ": " + reply["error"].dump());
    return reply.value("result", Json::object());
}

std::size_t Browser::mark() const {
    std::lock_guard lock(mutex_);
    return events_.size();
}

Json Browser::waitForEvent(const std::string& method, const std::string& session, std::size_t from, Seconds limit,
                           const std::function<bool(const Json&)>& match) {
    std::unique_lock lock(mutex_);
    std::size_t next = from;
    Json found;
    const auto seen = [&] {
        for (; next < events_.size(); ++next) {
            const auto& event = events_[next];
            if (event.value("method", "") != method || event.value("sessionId", "") != session) continue;
            if (!match || match(event["params"])) {
                found = event["params"];
                return true;
            }
        }
        return closed_;
    };
    if (!arrived_.wait_for(lock, limit, seen) || found.is_null()) {
        throw std::runtime_error("no " + method + " event in time");
    }
    return found;
}

std::unique_ptr<Page> Browser::newPage() {
    const auto target = call("Target.createTarget", {{"url", "about:blank"}})["targetId"].get<std::string>();
    const auto session =
        call("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})["sessionId"].get<std::string>();
    auto page = std::make_unique<Page>(*this, target, session);
    page->send("Page.enable");
    page->send("Runtime.enable");
    return page;
}

std::string Browser::console(const std::string& session, std::size_t from) const {
    std::lock_guard lock(mutex_);
    std::string lines;
    for (std::size_t i = from; i < events_.size(); ++i) {
        const auto& event = events_[i];
        if (event.value("sessionId", "") != session) continue;
        const auto method = event.value("method", "");
        const auto& params = event["params"];
        if (method == "Runtime.consoleAPICalled") {
            lines += params.value("type", "log") + ":";
            for (const auto& arg : params["args"]) {
                lines += " " + (arg.contains("value") ? arg["value"].dump() : arg.value("description", ""));
            }
            lines += "\n";
        } else if (method == "Runtime.exceptionThrown") {
            const auto& details = params["exceptionDetails"];
            lines += "exception: " + details.value("text", "") + " " +
                     (details.contains("exception") ? details["exception"].value("description", "") : "") + "\n";
        }
    }
    return lines;
}

// ---- Page

Page::Page(Browser& browser, std::string targetId, std::string sessionId)
    : browser_(browser), targetId_(std::move(targetId)), sessionId_(std::move(sessionId)) {}

Page::~Page() {
    try {
        browser_.call("Target.closeTarget", {{"targetId", targetId_}}, {}, Seconds(10));
    } catch (const std::exception&) {
        // The browser went first.
    }
}

Json Page::send(const std::string& method, Json params) { return browser_.call(method, std::move(params), sessionId_); }

std::size_t Page::mark() const { return browser_.mark(); }

Json Page::waitForEvent(const std::string& method, std::size_t from, Seconds limit) {
    return browser_.waitForEvent(method, sessionId_, from, limit);
}

Json Page::waitForEvent(const std::string& method, std::size_t from, const std::function<bool(const Json&)>& match,
                        Seconds limit) {
    return browser_.waitForEvent(method, sessionId_, from, limit, match);
}

Json Page::evaluate(const std::string& expression) {
    const auto result = send("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true},
                                                  {"awaitPromise", true}, {"userGesture", true}});
    if (result.contains("exceptionDetails")) {
        const auto& details = result["exceptionDetails"];
        throw std::runtime_error("script failed: " + expression + "\n" +
                                 (details.contains("exception") ? details["exception"].value("description", "")
                                                                : details.value("text", "")));
    }
    return result["result"].value("value", Json());
}

bool Page::waitFor(const std::string& condition, Seconds limit) {
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
    const auto test = "(async () => !!(" + condition + "))().catch(() => false)";
    do {
        try {
            if (evaluate(test).get<bool>()) return true;
        } catch (const std::runtime_error& e) {
            // The page navigated (a reload, the app leaving it) while the condition was asked: its
            // context went away under the script. That is a "not yet", not a failure.
            const std::string what = e.what();
            const bool refused = what.starts_with("Runtime.evaluate: ");  // the protocol's error, not the script's
            if (!refused || (what.find("context") == std::string::npos && what.find("navigated") == std::string::npos)) throw;
        }
        std::this_thread::sleep_for(kPoll);
    } while (Clock::now() < deadline);
    return false;
}

void Page::navigate(const std::string& url) {
    const auto from = mark();
    const auto result = send("Page.navigate", {{"url", url}});
    if (result.contains("errorText")) throw std::runtime_error(url + ": " + result["errorText"].get<std::string>());
    waitForEvent("Page.loadEventFired", from);
}

void Page::reload() {
    const auto from = mark();
    send("Page.reload", {{"ignoreCache", false}});
    waitForEvent("Page.loadEventFired", from);
}

std::string Page::screenshotPng() {
    const auto data = send("Page.captureScreenshot", {{"format", "png"}})["data"].get<std::string>();
    std::string png;
    if (!core::util::base64Decode(data, png)) throw std::runtime_error("screenshot: not Base64");
    return png;
}

void Page::screenshot(const std::filesystem::path& file) {
    const std::string png = screenshotPng();
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << png;
}

Json Page::fullAxTree() {
    send("Accessibility.enable");
    return send("Accessibility.getFullAXTree")["nodes"];
}

std::string Page::console(std::size_t from) const { return browser_.console(sessionId_, from); }

}  // namespace web
