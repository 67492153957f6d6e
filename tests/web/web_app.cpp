#include "web/web_app.h"

#include <cstdio>
#include <stdexcept>
#include <thread>

#include <unistd.h>

#include "demo/demo_process.h"

namespace web {

namespace {

namespace fs = std::filesystem;

constexpr auto kPoll = std::chrono::milliseconds(20);

// What the app shows (null until the app runs), moved from the canvas's pixels to the viewport's, where
// the finger touches: the canvas sits inside the safe area.
constexpr const char* kProbe = R"((() => {
  const p = typeof Module !== 'undefined' && Module.telvaProbe ? Module.telvaProbe() : null;
  const c = document.getElementById('telva-canvas');
  if (!p || !c) return p;
  const r = c.getBoundingClientRect();
  for (const list of [p.texts, p.images, p.fields]) for (const e of list || []) { e.x += r.left; e.y += r.top; }
  return p;
})())";

using Clock = std::chrono::steady_clock;

Clock::time_point deadlineAfter(Seconds limit) {
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(limit);
}

constexpr const char* kAlertScript = R"((() => {
  const d = document.querySelector('dialog.telva-alert[open]');
  return d ? d.querySelector('h2').textContent + '|' + d.querySelector('p').textContent : '';
})())";

std::string quoted(const std::string& text) { return Json(text).dump(); }

fs::path scratchDir() {
    std::string pattern = (fs::temp_directory_path() / "telva-webapp-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder");
    return pattern;
}

}  // namespace

WebApp::WebApp(const fs::path& webDir, Device device, fs::path screenshots)
    : scratch_(scratchDir()), screenshots_(std::move(screenshots)), device_(std::move(device)) {
    service_ = std::make_unique<DemoProcess>((scratch_ / "demo.db").string(), false,
                                             std::vector<std::string>{"--web", webDir.string()});
    browser_ = std::make_unique<Browser>();
    page_ = browser_->newPage();
    emulate(*page_, device_);
    finger_ = std::make_unique<Finger>(*page_);
    fs::remove_all(screenshots_);
    fs::create_directories(screenshots_);
}

WebApp::~WebApp() {
    finger_.reset();
    page_.reset();
    browser_.reset();
    service_.reset();
    std::error_code ignored;
    fs::remove_all(scratch_, ignored);
}

std::string WebApp::url() const { return "http://127.0.0.1:" + std::to_string(service_->port()) + "/"; }

void WebApp::open() {
    logFrom_ = page_->mark();
    page_->navigate(url());
}

void WebApp::reload() {
    logFrom_ = page_->mark();
    page_->reload();
}

void WebApp::cutService() { service_->stop(); }

std::string WebApp::log() const { return page_->console(logFrom_); }

bool WebApp::waitForScreen(const std::string& screen, Seconds limit, bool still) {
    return page_->waitFor("(() => { const p = " + std::string(kProbe) + "; return p && p.screen === " + quoted(screen) +
                              (still ? " && !p.moving" : "") + "; })()",
                          limit);
}

bool WebApp::waitSettled(Seconds limit) {
    return page_->waitFor("(() => { const p = " + std::string(kProbe) + "; return p && !p.moving; })()", limit);
}

long WebApp::framesPainted() {
    const auto probe = page_->evaluate(kProbe);
    return probe.is_object() ? probe.value("frames", 0L) : 0;
}

long WebApp::partFramesPainted() {
    const auto probe = page_->evaluate(kProbe);
    return probe.is_object() ? probe.value("partFrames", 0L) : 0;
}

bool WebApp::repaintWhole() {
    const long before = framesPainted();
    page_->evaluate("window.dispatchEvent(new Event('resize'))");
    return page_->waitFor("(() => { const p = " + std::string(kProbe) + "; return p && p.frames > " +
                          std::to_string(before) + "; })()") &&
           waitSettled();
}

std::string WebApp::screen() {
    const auto probe = page_->evaluate(kProbe);
    return probe.is_object() ? probe.value("screen", "") : "";
}

std::vector<Shown> WebApp::shown() {
    std::vector<Shown> out;
    const auto probe = page_->evaluate(kProbe);
    if (!probe.is_object()) return out;
    const struct { const char* list; const char* key; Shown::Kind kind; } kinds[] = {
        {"texts", "text", Shown::Kind::Text}, {"images", "file", Shown::Kind::Image},
        {"fields", "placeholder", Shown::Kind::Field}};
    for (const auto& k : kinds) {
        for (const auto& e : probe.value(k.list, Json::array())) {
            out.push_back({k.kind, e.value(k.key, ""), e.value("x", 0.0), e.value("y", 0.0), e.value("w", 0.0),
                           e.value("h", 0.0)});
        }
    }
    return out;
}

std::vector<std::string> WebApp::texts() {
    std::vector<std::string> out;
    for (const auto& s : shown()) {
        if (s.kind == Shown::Kind::Text) out.push_back(s.name);
    }
    return out;
}

std::optional<Shown> WebApp::find(Shown::Kind kind, const std::string& name, bool first) {
    std::optional<Shown> found;
    for (auto& s : shown()) {
        if (s.kind != kind || s.name != name) continue;
        found = s;
        if (first) break;
    }
    return found;
}

bool WebApp::waitForText(const std::string& text, Seconds limit) {
    const auto deadline = deadlineAfter(limit);
    while (!shows(text)) {
        if (Clock::now() > deadline) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return true;
}

bool WebApp::tapShown(Shown::Kind kind, const std::string& name, bool first) {
    if (!waitSettled()) return false;
    const auto target = find(kind, name, first);
    if (!target) return false;
    finger_->tap(target->x + target->width / 2, target->y + target->height / 2);
    return true;
}

bool WebApp::tapText(const std::string& text, bool first) { return tapShown(Shown::Kind::Text, text, first); }

bool WebApp::tapImage(const std::string& file, bool first) { return tapShown(Shown::Kind::Image, file, first); }

std::optional<Shown> WebApp::field(const std::string& label) {
    const auto all = shown();
    std::optional<Shown> best, caption;
    for (const auto& s : all) {
        if (s.kind == Shown::Kind::Field && s.name == label) return s;
        if (s.kind == Shown::Kind::Text && s.name == label) caption = s;
    }
    if (!caption) return std::nullopt;
    for (const auto& s : all) {
        const bool under = s.y >= caption->y + caption->height / 2 && s.x < caption->x + caption->width &&
                           s.x + s.width > caption->x;
        if (s.kind == Shown::Kind::Field && under && (!best || s.y < best->y)) best = s;
    }
    return best;
}

Json WebApp::inputAttribute(const std::string& label, const std::string& attribute) {
    const auto at = field(label);
    if (!at) return nullptr;
    return page_->evaluate("(() => { const e = document.elementFromPoint(" + std::to_string(at->x + at->width / 2) + ", " +
                           std::to_string(at->y + at->height / 2) + "); return e && e.tagName === 'INPUT' ? e[" +
                           quoted(attribute) + "] : null; })()");
}

bool WebApp::type(const std::string& label, const std::string& text) {
    if (!waitSettled()) return false;
    const auto at = field(label);
    if (!at) return false;
    finger_->tap(at->x + at->width / 2, at->y + at->height / 2);
    if (!page_->waitFor("document.activeElement && document.activeElement.tagName === 'INPUT'")) return false;
    page_->send("Input.insertText", {{"text", text}});
    return true;
}

std::string WebApp::describe() {
    static const char* const kKinds[] = {"text", "image", "field"};
    std::string lines = "screen " + screen() + "\n";
    for (const auto& s : shown()) {
        char box[96];
        std::snprintf(box, sizeof box, " @%.0f,%.0f %.0fx%.0f", s.x, s.y, s.width, s.height);
        lines += std::string(kKinds[int(s.kind)]) + " \"" + s.name + "\"" + box + "\n";
    }
    return lines + "alert: " + alertText() + "\n";
}

bool WebApp::waitForAlert(Seconds limit) {
    return page_->waitFor("document.querySelector('dialog.telva-alert[open]')", limit);
}

std::string WebApp::alertText() { return page_->evaluate(kAlertScript).get<std::string>(); }

bool WebApp::answerAlert(const std::string& button) {
    const auto box = page_->evaluate(
        "(() => { const b = [...document.querySelectorAll('dialog.telva-alert[open] button')]"
        ".find((e) => e.textContent === " + quoted(button) + ");"
        " if (!b) return null; const r = b.getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()");
    if (!box.is_array()) return false;
    finger_->tap(box[0].get<double>(), box[1].get<double>());
    return true;
}

void WebApp::signIn(const Account& account) {
    if (!type("Usuario", account.user) || !type("Contraseña", account.password)) {
        throw std::runtime_error("no sign-in fields\n" + describe());
    }
    // With the keyboard still up (the form lifted above it), as a user does.
    if (!tapImage("images/buttonE.png")) throw std::runtime_error("no sign-in button\n" + describe());
}

void WebApp::firstLaunchInto(const Account& account, const std::string& menu) {
    open();
    if (!waitForScreen("ScreenLogin", Seconds(40))) throw std::runtime_error("no login screen\n" + log());
    signIn(account);
    if (!waitForScreen(menu, Seconds(40))) throw std::runtime_error("no " + menu + "\n" + log() + describe());
}

void WebApp::back() { page_->evaluate("history.back()"); }

void WebApp::pressKey(const std::string& key, bool shift) {
    const struct { const char* key; const char* code; int keyCode; const char* text; } kKeys[] = {
        {"Enter", "Enter", 13, "\r"}, {"Tab", "Tab", 9, ""}, {" ", "Space", 32, " "}};
    for (const auto& k : kKeys) {
        if (key != k.key) continue;
        Json down = {{"type", std::string(k.text).empty() ? "rawKeyDown" : "keyDown"}, {"key", k.key}, {"code", k.code},
                     {"windowsVirtualKeyCode", k.keyCode}, {"modifiers", shift ? 8 : 0}};
        if (!std::string(k.text).empty()) down["text"] = k.text;
        page_->send("Input.dispatchKeyEvent", down);
        page_->send("Input.dispatchKeyEvent", {{"type", "keyUp"}, {"key", k.key}, {"code", k.code},
                                               {"windowsVirtualKeyCode", k.keyCode}, {"modifiers", shift ? 8 : 0}});
        return;
    }
    throw std::invalid_argument("no such key: " + key);
}

void WebApp::snap(const std::string& step) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-", ++shots_);
    page_->screenshot(screenshots_ / (name + step + ".png"));
}

}  // namespace web
