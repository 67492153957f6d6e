// The web app (build/web, made by scripts/web.sh) in a real headless Chromium, served by the real demo
// service with its own config.json: the demo student signs in by typing into the page's inputs and
// tapping "Ingresar", the menu shows, a list and a detail open, and a reload signs the student straight
// back in from the data.db kept in IndexedDB. On a phone, the history back is the back key: it asks
// before leaving, and "Si" leaves the page with nothing of the app left on it. Screenshots go to
// <build>/web-shots/ (at the desktop tour's window size, for side-by-side pictures).
//
// Without a web build the tests are skipped, unless TELVA_WEB_REQUIRED is set (the test command sets it).

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "core/util/bodies.h"
#include "web/cdp.h"
#include "web/phone.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using web::Json;

const fs::path kWebDir = TELVA_WEB_DIR;
const fs::path kDemoService = TELVA_DEMO_SERVICE;
const fs::path kShots = TELVA_WEB_SHOTS;

// The demo service serving the web app from kWebDir on a free loopback port.
class WebDemo {
public:
    WebDemo() : folder_(fs::temp_directory_path() / ("telva-web-demo-" + std::to_string(getpid()))) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const std::string log = (folder_ / "demo.log").string(), db = (folder_ / "demo.db").string();
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        const std::string binary = kDemoService.string(), web = kWebDir.string();
        const char* argv[] = {binary.c_str(), "--port", "0", "--db", db.c_str(), "--web", web.c_str(), nullptr};
        if (posix_spawn(&pid_, binary.c_str(), &io, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&io);
        const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
        for (int i = 0; i < 300 && pid_ > 0 && port_ == 0; ++i) {
            std::smatch found;
            const std::string text = log_();
            if (std::regex_search(text, found, listening)) port_ = std::stoi(found[1]);
            else std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~WebDemo() {
        stop();
        fs::remove_all(folder_);
    }
    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    WebDemo(const WebDemo&) = delete;
    WebDemo& operator=(const WebDemo&) = delete;

    [[nodiscard]] bool running() const { return port_ > 0; }
    [[nodiscard]] std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
    [[nodiscard]] std::string log_() const {
        std::ifstream in(folder_ / "demo.log");
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The app on the page as a user meets it: what it shows (its probe, in page pixels), taps where
// something is shown, typing into the input that is there.
class WebAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kWebDir / "index.html") || !fs::exists(kWebDir / "telva.wasm")) {
            if (std::getenv("TELVA_WEB_REQUIRED")) FAIL() << "no web build in " << kWebDir << ": scripts/web.sh";
            GTEST_SKIP() << "no web build in " << kWebDir << " (scripts/web.sh makes it)";
        }
        ASSERT_TRUE(demo_.running()) << demo_.log_();
        page_ = browser_.newPage();
    }

    void TearDown() override {
        if (HasFailure() && page_) std::cerr << "page console:\n" << page_->console() << "\ndemo:\n" << demo_.log_();
    }

    // The desktop tour's window: 768 × 1366 CSS pixels, one per content unit, a touch screen.
    void desktopSize() {
        page_->send("Emulation.setDeviceMetricsOverride",
                    {{"width", 768}, {"height", 1366}, {"deviceScaleFactor", 1}, {"mobile", false}});
        page_->send("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 1}});
    }

    Json shown() { return page_->evaluate("typeof Module !== 'undefined' && Module.telvaProbe ? Module.telvaProbe() : null"); }

    // The screen is current, nothing moves, and at least one frame of it is painted.
    [[nodiscard]] bool settledOn(const std::string& screen) {
        return page_->waitFor("(function () { var s = typeof Module !== 'undefined' && Module.telvaProbe && "
                              "Module.telvaProbe(); return !!s && s.screen === '" + screen + "' && !s.moving; })()");
    }

    [[nodiscard]] bool shows(const std::string& kind, const std::string& key, const std::string& value) {
        return !find(kind, key, value).is_null();
    }

    // The last one drawn (it is on top), or with `first` the first one; null when none is shown.
    Json find(const std::string& kind, const std::string& key, const std::string& value, bool first = false) {
        Json hit;
        const Json all = shown();
        if (!all.is_object() || !all.contains(kind)) return hit;
        for (const auto& item : all[kind]) {
            if (item.value(key, std::string()) != value) continue;
            hit = item;
            if (first) break;
        }
        return hit;
    }

    // A finger's tap in the middle of what shows `value`, once nothing moves.
    [[nodiscard]] bool tap(const std::string& kind, const std::string& key, const std::string& value,
                           bool first = false) {
        if (!page_->waitFor("!Module.telvaProbe().moving")) return false;
        const Json item = find(kind, key, value, first);
        if (item.is_null()) return false;
        const double x = item["x"].get<double>() + item["w"].get<double>() / 2;
        const double y = item["y"].get<double>() + item["h"].get<double>() / 2;
        page_->send("Input.dispatchTouchEvent", {{"type", "touchStart"}, {"touchPoints", {{{"x", x}, {"y", y}}}}});
        page_->send("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", Json::array()}});
        return true;
    }

    // Clicks into the field's input, as a user puts the cursor there, then types.
    [[nodiscard]] bool type(const std::string& placeholder, const std::string& text) {
        if (!page_->waitFor("!Module.telvaProbe().moving")) return false;
        const Json field = find("fields", "placeholder", placeholder);
        if (field.is_null()) return false;
        const double x = field["x"].get<double>() + field["w"].get<double>() / 2;
        const double y = field["y"].get<double>() + field["h"].get<double>() / 2;
        for (const char* kind : {"mousePressed", "mouseReleased"}) {
            page_->send("Input.dispatchMouseEvent",
                        {{"type", kind}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}});
        }
        if (!page_->waitFor("document.activeElement && document.activeElement.placeholder === " +
                            Json(placeholder).dump())) {
            return false;
        }
        page_->send("Input.insertText", {{"text", text}});
        return true;
    }

    [[nodiscard]] std::string openAlertText() {
        const Json text = page_->evaluate(
            "(function () { var d = document.querySelector('dialog.telva-alert[open]'); "
            "return d ? d.querySelector('p').textContent : ''; })()");
        return text.is_string() ? text.get<std::string>() : std::string();
    }

    [[nodiscard]] bool answerAlert(const std::string& button) {
        return page_->evaluate("(function () { var d = document.querySelector('dialog.telva-alert[open]'); if (!d) "
                               "return false; var b = Array.from(d.querySelectorAll('button')).find(function (b) { "
                               "return b.textContent === " + Json(button).dump() + "; }); if (!b) return false; "
                               "b.click(); return true; })()")
            .get<bool>();
    }

    void shot(const std::string& name) { page_->screenshot(kShots / (name + ".png")); }

    // The app ended: the page went back past the app's entries (here, to the blank page the tab opened
    // with), or where there is nothing to go back to it stays empty. Never a frozen frame of the app.
    [[nodiscard]] bool pageLeft() {
        return page_->waitFor("location.href === 'about:blank' || (document.body.className === 'telva-ended' && "
                              "document.body.childElementCount === 0)");
    }

    WebDemo demo_;
    web::Browser browser_;
    std::unique_ptr<web::Page> page_;
};

TEST_F(WebAppTest, StudentSignsInThroughThePageAndAReloadKeepsTheSignIn) {
    desktopSize();
    page_->navigate(demo_.url());
    ASSERT_TRUE(settledOn("ScreenLogin"));
    EXPECT_EQ(shown()["fields"].size(), 2U);
    shot("web-login");

    ASSERT_TRUE(type("Usuario", "lmartinez"));
    ASSERT_TRUE(type("Contraseña", "Estudiante1*"));
    // The password went into a masked input.
    EXPECT_EQ(page_->evaluate("document.querySelector('input[type=password]').value"), "Estudiante1*");
    ASSERT_TRUE(tap("images", "file", "images/buttonE.png"));
    ASSERT_TRUE(settledOn("ScreenMenu"));
    // The menu's footer names the signed-in user.
    ASSERT_TRUE(page_->waitFor("Module.telvaProbe().texts.some(function (t) { return t.text === 'lmartinez'; })"));
    shot("web-menu");

    // A list, then one of its rows' detail.
    ASSERT_TRUE(tap("images", "file", "images/notas.png"));
    ASSERT_TRUE(settledOn("notas"));
    ASSERT_TRUE(page_->waitFor("Module.telvaProbe().texts.some(function (t) { return t.text === 'Ingeniería de Sistemas'; })"));
    ASSERT_TRUE(tap("texts", "text", "Ingeniería de Sistemas"));
    ASSERT_TRUE(settledOn("notas2"));
    ASSERT_TRUE(page_->waitFor("Module.telvaProbe().images.some(function (i) { return i.file === 'images/rowArrow.png'; })"));
    shot("web-notas2");
    ASSERT_TRUE(tap("images", "file", "images/rowArrow.png", true));
    ASSERT_TRUE(settledOn("notas3"));
    shot("web-notas3");

    // The stored user is in IndexedDB: a reload goes straight to the menu, no sign-in on the way.
    page_->reload();
    ASSERT_TRUE(settledOn("ScreenMenu"));
    const std::string console = page_->console();
    const auto reloaded = console.rfind("FILE: ScreenMenu");
    const auto lastLogin = console.rfind("FILE: ScreenLogin");
    EXPECT_TRUE(lastLogin == std::string::npos || lastLogin < console.rfind("FILE: ScreenMenu", reloaded - 1));

    // A long list scrolls with the wheel, and with a finger's drag, which opens nothing on its way.
    ASSERT_TRUE(tap("images", "file", "images/semaforo.png"));
    ASSERT_TRUE(settledOn("semaforo"));
    ASSERT_TRUE(page_->waitFor("Module.telvaProbe().texts.some(function (t) { return t.text === 'Ingeniería de Sistemas'; })"));
    ASSERT_TRUE(tap("texts", "text", "Ingeniería de Sistemas"));
    ASSERT_TRUE(settledOn("semaforo2"));
    ASSERT_TRUE(page_->waitFor("Module.telvaProbe().texts.some(function (t) { return t.text === 'Cálculo Diferencial'; })"));
    // Where a row near the bottom is; above the list (-1e9) once scrolled out of sight.
    const auto topOf = [&](const char* text) {
        const Json item = find("texts", "text", text);
        return item.is_null() ? -1e9 : item["y"].get<double>();
    };
    const char* row = "Probabilidad y Estadística";
    const double before = topOf(row);
    ASSERT_GT(before, 900);
    page_->send("Input.dispatchMouseEvent",
                {{"type", "mouseWheel"}, {"x", 384}, {"y", 700}, {"deltaX", 0}, {"deltaY", 120}});
    ASSERT_TRUE(settledOn("semaforo2"));
    const double wheeled = topOf(row);
    EXPECT_NEAR(wheeled, before - 120, 2);  // 120 CSS pixels, one per content unit here
    const auto touch = [&](const char* type, double y) {
        page_->send("Input.dispatchTouchEvent",
                    {{"type", type}, {"touchPoints", std::string(type) == "touchEnd" ? Json::array()
                                                                                       : Json::array({{{"x", 384}, {"y", y}}})}});
    };
    touch("touchStart", 900);
    for (int step = 1; step <= 8; ++step) touch("touchMove", 900 - step * 30);
    touch("touchEnd", 660);
    ASSERT_TRUE(settledOn("semaforo2"));
    EXPECT_LT(topOf(row), wheeled - 200);
}

TEST_F(WebAppTest, OnAPhoneHistoryBackAsksBeforeLeavingAndSiLeavesThePage) {
    web::emulate(*page_, web::Device::phone());
    page_->navigate(demo_.url());
    ASSERT_TRUE(settledOn("ScreenLogin"));
    EXPECT_EQ(page_->evaluate("Module.telvaProbe() && navigator.userAgent.indexOf('Android') >= 0"), true);

    // The back gesture is a history back; the page keeps an entry of its own, so it stays.
    page_->evaluate("history.back(), 0");
    ASSERT_TRUE(page_->waitFor("!!document.querySelector('dialog.telva-alert[open]')"));
    EXPECT_EQ(openAlertText(), "Seguro que desea salir?");
    ASSERT_TRUE(answerAlert("No"));
    EXPECT_TRUE(page_->waitFor("!document.querySelector('dialog.telva-alert[open]')"));
    EXPECT_TRUE(settledOn("ScreenLogin"));

    page_->evaluate("history.back(), 0");
    ASSERT_TRUE(page_->waitFor("!!document.querySelector('dialog.telva-alert[open]')"));
    ASSERT_TRUE(answerAlert("Si"));
    EXPECT_TRUE(pageLeft());
}

TEST_F(WebAppTest, WithTheServiceGoneTheAlertIsAModalPlainTextDialogAndSalirLeavesThePage) {
    desktopSize();
    page_->navigate(demo_.url());
    ASSERT_TRUE(settledOn("ScreenLogin"));
    demo_.stop();
    ASSERT_TRUE(type("Usuario", "lmartinez"));
    ASSERT_TRUE(type("Contraseña", "Estudiante1*"));
    ASSERT_TRUE(tap("images", "file", "images/buttonE.png"));
    // The fetch fails and the service's origin does not answer either: no connection.
    ASSERT_TRUE(page_->waitFor("!!document.querySelector('dialog.telva-alert[open]')"));
    EXPECT_EQ(openAlertText(), "Valide su conexión a internet");
    EXPECT_EQ(page_->evaluate("Array.from(document.querySelectorAll('dialog.telva-alert[open] button'))"
                              ".map(function (b) { return b.textContent; })"),
              Json::array({"Continuar", "Salir"}));
    EXPECT_EQ(page_->evaluate("document.querySelector('dialog.telva-alert[open]').matches(':modal')"), true);
    EXPECT_EQ(page_->evaluate("document.querySelector('dialog.telva-alert[open] p').childElementCount"), 0);
    shot("web-alert");

    ASSERT_TRUE(answerAlert("Continuar"));
    EXPECT_TRUE(settledOn("ScreenLogin"));
    ASSERT_TRUE(tap("images", "file", "images/buttonE.png"));
    ASSERT_TRUE(page_->waitFor("!!document.querySelector('dialog.telva-alert[open]')"));
    ASSERT_TRUE(answerAlert("Salir"));
    EXPECT_TRUE(pageLeft());
}

// A reply past the page's bound (16 MiB, as on the desktop) is read no further and counts as a lost
// connection, whether or not it says its length first: the alert, then the start-up goes on without it,
// through the intro to the login.
TEST_F(WebAppTest, AReplyPastTheBoundIsALostConnectionAndTheStartUpGoesOn) {
    desktopSize();
    const std::string huge = "{\"endRow\":1,\"response\":[],\"pad\":\"" + std::string(17 << 20, 'x') + "\"}";
    const std::string encoded = core::util::base64(huge);
    for (const bool declared : {true, false}) {
        SCOPED_TRACE(declared ? "its length declared" : "its length not declared");
        page_->send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*mantisbug/app_url*"},
                                                                 {"requestStage", "Response"}}})}});
        const auto from = page_->mark();
        page_->navigate(demo_.url());
        const auto held = page_->waitForEvent("Fetch.requestPaused", from);
        Json headers = Json::array({{{"name", "Content-Type"}, {"value", "application/json"}}});
        if (declared) headers.push_back({{"name", "Content-Length"}, {"value", std::to_string(huge.size())}});
        page_->send("Fetch.fulfillRequest", {{"requestId", held["requestId"]}, {"responseCode", 200},
                                             {"responseHeaders", headers}, {"body", encoded}});
        page_->send("Fetch.disable");
        ASSERT_TRUE(page_->waitFor("!!document.querySelector('dialog.telva-alert[open]')", web::Seconds(60)));
        EXPECT_EQ(openAlertText(), "Se ha perdido la conexión con el servicio. Por favor, intente nuevamente o "
                                   "revise su conexión a internet.");
        ASSERT_TRUE(answerAlert("Continuar"));
        EXPECT_TRUE(settledOn("ScreenLogin"));
        EXPECT_LT(page_->evaluate("HEAPU8.length").get<double>(), 64.0 * (1 << 20)) << "the reply never reached the module";
    }
}

}  // namespace
