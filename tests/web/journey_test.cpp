// The web app's journeys on a phone and on a tablet: a real headless Chromium in device emulation
// (touch events, an Android browser's user agent) on the demo service, which serves the web build on
// its own origin. Every step is touched as a finger would and pictured under the build folder
// (build/web-journeys/<device>/<journey>/).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "demo/demo_process.h"
#include "web/web_app.h"

namespace {

namespace fs = std::filesystem;
using web::Json;
using web::Shown;
using web::WebApp;

const fs::path kWebDir = std::getenv("TELVA_WEB_DIR") ? fs::path(std::getenv("TELVA_WEB_DIR")) : fs::path(TELVA_WEB_DIR);
const fs::path kShots = fs::path(TELVA_BINARY_DIR) / "web-journeys";

constexpr const char* kExitQuestion = "Veskora|Seguro que desea salir?";

std::string testName() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

// What Chromium's accessibility tree (the one TalkBack reads) holds: role, name and description of
// every node that is not ignored, in the order a reader walks it (depth first from the page).
struct AxNode {
    std::string role, name, description;
};
using AxNodes = std::vector<AxNode>;

AxNodes axNodes(web::Page& page) {
    const auto all = page.fullAxTree();
    std::map<std::string, const Json*> byId;
    const Json* root = nullptr;
    for (const auto& node : all) {
        byId[node.value("nodeId", "")] = &node;
        if (!node.contains("parentId")) root = &node;
    }
    const auto value = [](const Json& node, const char* key) {
        return node.contains(key) ? node[key].value("value", "") : std::string();
    };
    AxNodes out;
    const auto walk = [&](auto&& self, const Json& node) -> void {
        if (!node.value("ignored", false)) out.push_back({value(node, "role"), value(node, "name"), value(node, "description")});
        for (const auto& child : node.value("childIds", Json::array())) {
            if (const auto it = byId.find(child.get<std::string>()); it != byId.end()) self(self, *it->second);
        }
    };
    if (root) walk(walk, *root);
    return out;
}

// The names of the nodes of `role`, in reading order.
std::vector<std::string> named(const AxNodes& nodes, const std::string& role) {
    std::vector<std::string> out;
    for (const auto& node : nodes) {
        if (node.role == role) out.push_back(node.name);
    }
    return out;
}

// The roles and names of the nodes a user operates (fields, buttons), in reading order.
std::vector<std::string> controls(const AxNodes& nodes) {
    std::vector<std::string> out;
    for (const auto& node : nodes) {
        if (node.role == "textbox" || node.role == "button" || node.role == "checkbox") out.push_back(node.role + " " + node.name);
    }
    return out;
}

const AxNode* findAx(const AxNodes& nodes, const std::string& role, const std::string& name) {
    const auto it = std::find_if(nodes.begin(), nodes.end(), [&](const AxNode& n) { return n.role == role && n.name == name; });
    return it == nodes.end() ? nullptr : &*it;
}

bool hasAx(const AxNodes& nodes, const std::string& role, const std::string& name) { return findAx(nodes, role, name); }

std::string dumpAx(const AxNodes& nodes) {
    std::string out;
    for (const auto& node : nodes) out += node.role + " \"" + node.name + "\"" + (node.description.empty() ? "" : " (" + node.description + ")") + "\n";
    return out;
}

// The mirror has caught up with a screen that stands still.
constexpr const char* kMirrorSettled = "document.querySelector('#telva-a11y[aria-busy=false] [role=button]')";

// The mirror's element named `name`, as a script expression.
std::string mirrorElement(const std::string& name) {
    return "[...document.querySelectorAll('#telva-a11y [aria-label]')].find((e) => e.getAttribute('aria-label') === " +
           Json(name).dump() + ")";
}

// The name of the element holding the page's focus: a mirror element's label, an input's.
constexpr const char* kFocusedName = "document.activeElement ? document.activeElement.getAttribute('aria-label') : null";

// The colour a user sees at CSS pixel (x, y) of a screenshot taken at the device's pixel ratio, "r,g,b".
std::string seenAt(const fs::path& shot, double x, double y, double ratio) {
    const std::string at = "p{" + std::to_string(int(x * ratio)) + "," + std::to_string(int(y * ratio)) + "}";
    const std::string command = "convert '" + shot.string() + "' -format '%[fx:round(255*" + at + ".r)],%[fx:round(255*" +
                                at + ".g)],%[fx:round(255*" + at + ".b)]' info: 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Asks `condition` again every 50 ms until it holds, or `limit` has passed (false): what the app shows may
// lag a step behind what the test did (a sheet still loading, a frame still to come).
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class WebJourney : public ::testing::TestWithParam<web::Device> {
protected:
    void SetUp() override {
        if (!fs::exists(kWebDir / "index.html")) {
            if (std::getenv("TELVA_WEB_REQUIRED")) FAIL() << "no web build in " << kWebDir;
            GTEST_SKIP() << "no web build in " << kWebDir << " (scripts/web.sh makes it)";
        }
        const auto name = testName();
        app_ = std::make_unique<WebApp>(kWebDir, GetParam(), kShots / GetParam().name / name.substr(0, name.find('/')));
    }
    void TearDown() override {
        if (HasFailure() && app_) {
            app_->snap("failure");
            std::cerr << app_->describe() << "\n--- page console\n" << app_->log();
        }
    }
    WebApp& app() { return *app_; }

    // Whether the checkbox image at `box` shows its "on" frame: the box is filled in the app colour there,
    // where the "off" frame is white (read from the canvas, as the user sees it).
    bool checkedAt(const Shown& box) {
        const auto pixel = app().page().evaluate(
            "(() => { const c = document.getElementById('telva-canvas'); const r = c.getBoundingClientRect();"
            " const k = c.width / r.width; const d = c.getContext('2d').getImageData(Math.round((" +
            std::to_string(box.x + box.width * 0.22) + " - r.left) * k), Math.round((" +
            std::to_string(box.y + box.height * 0.22) + " - r.top) * k), 1, 1).data; return [d[0], d[1], d[2]]; })()");
        return pixel[0].get<int>() > 150 && pixel[1].get<int>() < 100 && pixel[2].get<int>() < 100;
    }

    // Waits (the sheet may still be loading) until the `index`th checkbox shows its "on" frame.
    bool turnsChecked(std::size_t index) {
        return eventually([&] {
            const auto boxes = checkboxes();
            return index < boxes.size() && checkedAt(boxes[index]);
        });
    }

    // The checkboxes shown, once at least `count` are (their sheet may still be loading).
    std::vector<Shown> checkboxesOnceShown(std::size_t count) {
        std::vector<Shown> boxes;
        eventually([&] {
            boxes = checkboxes();
            return boxes.size() >= count;
        });
        return boxes;
    }

    std::vector<Shown> checkboxes() {
        std::vector<Shown> out;
        for (const auto& s : app().shown()) {
            if (s.kind == Shown::Kind::Image && s.name == "images/checkbox-custom.png") out.push_back(s);
        }
        return out;
    }

    // The screens' own back buttons, up to the teacher's menu.
    void backToMenu() {
        for (int level = 0; level < 5 && app().screen() != "ScreenMenuDocente"; ++level) {
            ASSERT_TRUE(app().tapImage("images/volver.png")) << app().describe();
            ASSERT_TRUE(app().waitSettled());
        }
        ASSERT_EQ(app().screen(), "ScreenMenuDocente");
    }

    std::unique_ptr<WebApp> app_;
};

// Until the first screen comes the display is empty: dark bars round a white content area, as every
// later frame paints them. The page shows them itself while the start-up waits for its first reply
// (held here), and the intro then comes on the canvas.
TEST_P(WebJourney, BeforeTheFirstScreenThePageShowsTheEmptyDisplay) {
    auto& page = app().page();
    const auto& device = GetParam();
    page.send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*mantisbug/app_url*"}, {"requestStage", "Request"}}})}});
    const auto from = page.mark();
    app().open();
    const auto held = page.waitForEvent("Fetch.requestPaused", from);
    const auto name = testName();
    const auto shot = kShots / device.name / name.substr(0, name.find('/')) / "empty-display.png";
    const std::string white = "255,255,255", bars = "18,18,20";
    std::string content, corner;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        page.screenshot(shot);
        content = seenAt(shot, device.width / 2.0, device.height / 2.0, device.scale);
        corner = seenAt(shot, 2, 2, device.scale);
    } while ((content != white || corner != bars) && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(content, white) << "the content area";
    EXPECT_EQ(corner, bars) << "outside it";
    EXPECT_EQ(app().screen(), "") << "no screen yet";

    page.send("Fetch.continueRequest", {{"requestId", held["requestId"]}});
    page.send("Fetch.disable");
    ASSERT_TRUE(app().waitForScreen("intro", web::Seconds(40), false)) << app().log();
}

TEST_P(WebJourney, StudentSignsInIsSignedStraightInAfterAReloadAndWalksBackByHistory) {
    app().open();
    ASSERT_TRUE(app().waitForScreen("intro", web::Seconds(40), false)) << app().log();
    app().snap("intro");
    // The back gesture on the intro: the exit question, and "No" keeps the app.
    app().back();
    ASSERT_TRUE(app().waitForAlert());
    EXPECT_EQ(app().alertText(), kExitQuestion);
    app().snap("exit-question");
    ASSERT_TRUE(app().answerAlert("No"));

    ASSERT_TRUE(app().waitForScreen("ScreenLogin", web::Seconds(40)));
    app().snap("login");
    // A phone has an on-screen keyboard: the form lifts above it while a field is edited.
    const auto firstField = [&] {
        for (const auto& s : app().shown()) {
            if (s.kind == Shown::Kind::Field) return s.y;
        }
        return -1.0;
    };
    const double resting = firstField();
    ASSERT_TRUE(app().type("Usuario", web::kStudent.user));
    ASSERT_TRUE(app().waitSettled());
    EXPECT_NEAR(resting - firstField(), 320 * web::Letterbox::of(GetParam()).scale, 1) << app().describe();
    app().snap("keyboard-up");
    ASSERT_TRUE(app().type("Contraseña", web::kStudent.password));
    ASSERT_TRUE(app().tapImage("images/buttonE.png"));
    ASSERT_TRUE(app().waitForScreen("ScreenMenu", web::Seconds(40))) << app().describe();
    EXPECT_TRUE(app().shows("lmartinez")) << app().describe();
    app().snap("menu");

    // The store lives in the browser: a reload goes straight to the menu, with no intro and no login.
    app().reload();
    ASSERT_TRUE(app().waitForScreen("ScreenMenu", web::Seconds(40))) << app().describe();
    EXPECT_EQ(app().log().find("FILE: intro"), std::string::npos);
    EXPECT_EQ(app().log().find("FILE: ScreenLogin"), std::string::npos);
    app().snap("menu-after-reload");

    ASSERT_TRUE(app().tapImage("images/notas.png"));
    ASSERT_TRUE(app().waitForScreen("notas")) << app().describe();
    EXPECT_TRUE(app().shows("Tecnología en Gestión Ambiental")) << app().describe();
    app().snap("grades");
    ASSERT_TRUE(app().tapText("Ingeniería de Sistemas"));
    ASSERT_TRUE(app().waitForScreen("notas2")) << app().describe();
    EXPECT_TRUE(app().shows("Redes de Computadores")) << app().describe();
    app().snap("program");
    ASSERT_TRUE(app().tapText("Ingeniería de Software"));
    ASSERT_TRUE(app().waitForScreen("notas3")) << app().describe();
    EXPECT_TRUE(app().shows("Nota definitiva: 4.33")) << app().describe();
    app().snap("course");

    // Without the intro no exit question is installed: the back gesture goes back a screen.
    for (const char* screen : {"notas2", "notas", "ScreenMenu"}) {
        app().back();
        ASSERT_TRUE(app().waitForScreen(screen)) << screen << "\n" << app().describe();
        EXPECT_EQ(app().alertText(), "");
        app().snap(std::string("back-to-") + screen);
    }
}

TEST_P(WebJourney, TeacherEntersAGradeAndAnAttendanceThatReachTheServiceAndStay) {
    app().firstLaunchInto(web::kTeacher, "ScreenMenuDocente");
    app().snap("menu");
    const auto toStudentList = [&] {
        ASSERT_TRUE(app().tapImage("images/not_docente.png"));
        ASSERT_TRUE(app().waitForScreen("ing_notas"));
        ASSERT_TRUE(app().tapText("Administración de Empresas"));
        ASSERT_TRUE(app().waitForScreen("ing_notas2"));
        ASSERT_TRUE(app().tapText("Estadística Empresarial"));
        ASSERT_TRUE(app().waitForScreen("ing_notas3"));
        ASSERT_TRUE(app().tapText("Taller 1"));
        ASSERT_TRUE(app().waitForScreen("ing_notas4"));
    };
    ASSERT_NO_FATAL_FAILURE(toStudentList());
    app().snap("students");
    ASSERT_TRUE(app().tapText("Valeria Moreno Suárez"));
    ASSERT_TRUE(app().waitForScreen("ing_notas5"));
    // The absences bring up the number keypad; a grade may be a letter, so it gets the whole keyboard.
    EXPECT_EQ(app().inputAttribute("Fallas", "inputMode"), "decimal") << app().describe();
    EXPECT_EQ(app().inputAttribute("Nota", "inputMode"), "text");
    // Fields without a placeholder are named by the caption over them, for a screen reader as for the eye.
    ASSERT_TRUE(app().page().waitFor(kMirrorSettled));
    EXPECT_EQ(app().inputAttribute("Fallas", "ariaLabel"), "Fallas");
    const auto form = axNodes(app().page());
    EXPECT_EQ(named(form, "textbox"), (std::vector<std::string>{"Nota", "Fallas", "Observación"})) << dumpAx(form);
    ASSERT_TRUE(app().type("Nota", "4"));
    ASSERT_TRUE(app().type("Fallas", "1"));
    app().snap("grade-typed");
    ASSERT_TRUE(app().page().waitFor("document.activeElement && (document.activeElement.blur(), true)"));
    ASSERT_TRUE(app().tapImage("images/registrar.png"));
    ASSERT_TRUE(app().waitForScreen("ing_notas4")) << app().describe();
    ASSERT_TRUE(app().service().waitForOutput("PUT /demo/services/notf10/srcalumprograma/update 200"))
        << app().service().output();
    app().snap("grade-stored");

    ASSERT_NO_FATAL_FAILURE(backToMenu());
    ASSERT_TRUE(app().tapImage("images/asi_docente.png"));
    ASSERT_TRUE(app().waitForScreen("asi_docente"));
    ASSERT_TRUE(app().tapImage("images/rowArrow.png", true));
    ASSERT_TRUE(app().waitForScreen("asi_docente2"));
    auto boxes = checkboxesOnceShown(3);
    ASSERT_GE(boxes.size(), 3u) << app().describe();
    EXPECT_FALSE(checkedAt(boxes[0])) << "nobody marked yet";
    app().snap("attendance");
    app().finger().tap(boxes[0].x + boxes[0].width / 2, boxes[0].y + boxes[0].height / 2);
    ASSERT_TRUE(app().service().waitForOutput("PUT /demo/services/notf18/srcalumprograma/update 200"))
        << app().service().output();
    EXPECT_TRUE(turnsChecked(0));
    app().snap("attendance-marked");

    // Both came back from the service in a new run of the page.
    app().reload();
    ASSERT_TRUE(app().waitForScreen("ScreenMenuDocente", web::Seconds(40)));
    ASSERT_NO_FATAL_FAILURE(toStudentList());
    bool graded = false;
    for (const auto& text : app().texts()) graded = graded || text.starts_with("Nota: 4   Fallas: 1");
    EXPECT_TRUE(graded) << app().describe();
    ASSERT_NO_FATAL_FAILURE(backToMenu());
    ASSERT_TRUE(app().tapImage("images/asi_docente.png"));
    ASSERT_TRUE(app().waitForScreen("asi_docente"));
    ASSERT_TRUE(app().tapImage("images/rowArrow.png", true));
    ASSERT_TRUE(app().waitForScreen("asi_docente2"));
    boxes = checkboxesOnceShown(3);
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_TRUE(turnsChecked(0)) << "the mark came back from the service";
    EXPECT_FALSE(checkedAt(checkboxes()[1]));
    app().snap("attendance-after-reload");
}

INSTANTIATE_TEST_SUITE_P(Devices, WebJourney, ::testing::Values(web::Device::phone(), web::Device::tablet()),
                         [](const auto& info) { return info.param.name; });

}  // namespace

namespace {

// The middle piece of the list's scroll bar (page pixels from the top): it moves with the list.
double thumbOf(WebApp& app) {
    int piece = 0;
    for (const auto& s : app.shown()) {
        if (s.kind == Shown::Kind::Image && s.name == "images/scrollbar.png" && ++piece == 2) return s.y;
    }
    return -1;
}

TEST_P(WebJourney, AListScrollsByATouchDragAndGoesOnWithMomentum) {
    app().firstLaunchInto(web::kStudent, "ScreenMenu");
    ASSERT_TRUE(app().tapImage("images/semaforo.png"));
    ASSERT_TRUE(app().waitForScreen("semaforo"));
    ASSERT_TRUE(app().tapText("Ingeniería de Sistemas"));
    ASSERT_TRUE(app().waitForScreen("semaforo2"));
    ASSERT_FALSE(app().shows("Ingeniería de Software")) << "the course starts below the screen";
    app().snap("list");
    const long partsBefore = app().partFramesPainted();
    const auto& device = GetParam();
    const double x = device.width / 2.0, from = device.height * 0.7, distance = device.height * 0.08;
    const double top = thumbOf(app());
    ASSERT_GE(top, 0) << app().describe();

    // Both gestures are ten moves, handed over as fast as the page takes them: only their time stamps
    // tell the slow drag from the flick, as on a busy phone whose events arrive late and bunched.
    // A drag that stops before the finger lifts moves the list with the finger, and no further.
    app().finger().drag(x, from, x, from - distance, 10, 80, 400);
    ASSERT_TRUE(app().waitSettled());
    const double slow = thumbOf(app()) - top;
    EXPECT_GT(slow, 0) << "the list followed the finger";
    app().snap("dragged");

    // A flick of the same length: the list goes on after the finger has left, and slows to a stop.
    app().finger().drag(x, from, x, from - distance, 10, 10);
    ASSERT_TRUE(app().waitSettled());
    const double flick = thumbOf(app()) - top - slow;
    EXPECT_GT(flick, 1.3 * slow) << "momentum carries a flick further than the same drag held still";
    EXPECT_TRUE(app().shows("Ingeniería de Software")) << app().describe();
    app().snap("flicked");

    // On the phone the frames of the scroll painted the list's box alone, over what the canvas kept from
    // the frame before (on the tablet the content area's sides fall between pixels, and a list as wide as
    // it is painted whole): the picture they left is, to the pixel, the one a whole frame paints.
    if (device.name == "phone") {
        EXPECT_GT(app().partFramesPainted(), partsBefore + 5) << "the scroll painted the list alone";
    }
    const std::string scrolled = app().page().screenshotPng();
    ASSERT_TRUE(app().repaintWhole());
    EXPECT_TRUE(scrolled == app().page().screenshotPng()) << "some of the canvas was left as an earlier frame drew it";

    // While the finger holds the list its rows move under it: a screen reader is told to wait, and the
    // mirror is not rebuilt after every frame of the drag. Once the finger has left a list that stands
    // still, with no frame to come, the mirror reads the rows where they now are.
    ASSERT_TRUE(app().page().waitFor(kMirrorSettled));
    const std::string topRow = "document.querySelector('#telva-a11y [role=listitem][aria-label]')";
    const auto row = app().page().evaluate(topRow + ".getAttribute('aria-label')");
    ASSERT_TRUE(row.is_string()) << dumpAx(axNodes(app().page()));
    const std::string rowTop = "(" + mirrorElement(row.get<std::string>()) + ").getBoundingClientRect().top";
    const double before = app().page().evaluate(rowTop).get<double>();
    const double thumb = thumbOf(app());
    app().finger().press(x, from - distance);
    for (int i = 1; i <= 10; ++i) app().finger().moveTo(x, from - distance + distance * i / 10, 40);
    ASSERT_TRUE(eventually([&] { return thumbOf(app()) < thumb; }, std::chrono::seconds(10)))
        << "the list follows the finger back up";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // time for an update the page has asked for
    EXPECT_EQ(app().page().evaluate("document.getElementById('telva-a11y').getAttribute('aria-busy')"), "true");
    EXPECT_EQ(app().page().evaluate(rowTop).get<double>(), before) << "the mirror waits for the finger";
    app().finger().moveTo(x, from, 400);
    app().finger().lift(x, from);
    ASSERT_TRUE(app().page().waitFor(kMirrorSettled)) << "the lift alone brings the mirror up to date";
    EXPECT_NEAR(app().page().evaluate(rowTop).get<double>(), before + distance, distance / 4)
        << "the row's element stands where the row is drawn";
}

TEST_P(WebJourney, AfterOneVisitTheShellOpensWithTheServiceCutAndSaysSo) {
    // Keeping the shell fetches all of it once more: on a first visit, not before the first screen is up,
    // so that it does not slow the start-up down.
    auto& page = app().page();
    page.send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*mantisbug/app_url*"}, {"requestStage", "Request"}}})}});
    const auto from = page.mark();
    app().open();
    const auto held = page.waitForEvent("Fetch.requestPaused", from);
    EXPECT_EQ(page.evaluate("navigator.serviceWorker.getRegistration().then((r) => r === undefined)"), true);
    page.send("Fetch.continueRequest", {{"requestId", held["requestId"]}});
    page.send("Fetch.disable");
    ASSERT_TRUE(app().waitForScreen("intro", web::Seconds(40), false)) << app().log();
    ASSERT_TRUE(page.waitFor("navigator.serviceWorker.controller")) << app().log();
    ASSERT_TRUE(app().waitForScreen("ScreenLogin", web::Seconds(40)));

    app().cutService();
    app().reload();
    // Not the browser's error page: the app itself, from the kept shell, telling the user in its own words.
    ASSERT_TRUE(app().waitForAlert(web::Seconds(40))) << app().log();
    EXPECT_EQ(app().alertText(), "Alerta!|Valide su conexión a internet");
    EXPECT_EQ(app().page().evaluate("location.href"), app().url());
    EXPECT_EQ(app().page().evaluate("!!document.getElementById('telva-canvas')"), true);
    app().snap("offline");
}

// Nothing behind the canvas moves or zooms, nothing is selected: what a page would do with a finger.
constexpr const char* kPageAtRest =
    "visualViewport.scale === 1 && scrollX === 0 && scrollY === 0 && visualViewport.offsetTop === 0 &&"
    " getSelection().toString() === ''";

TEST_P(WebJourney, KeepsToTheSafeAreaAndLongPressDoubleTapPinchAndDragsLeaveThePageAlone) {
    // A notch and a home bar.
    const double top = 47, bottom = 34;
    app().page().send("Emulation.setSafeAreaInsetsOverride", {{"insets", {{"top", top}, {"bottom", bottom}}}});
    app().open();
    ASSERT_TRUE(app().waitForScreen("ScreenLogin", web::Seconds(40)));
    const auto& device = GetParam();
    for (const auto& s : app().shown()) {
        SCOPED_TRACE(s.name);
        EXPECT_GE(s.y, top - 0.5);
        EXPECT_LE(s.y + s.height, device.height - bottom + 0.5);
    }
    // The inputs moved with the canvas: each lies where its field is drawn.
    EXPECT_EQ(app().inputAttribute("Usuario", "placeholder"), "Usuario");
    EXPECT_EQ(app().inputAttribute("Contraseña", "type"), "password");
    app().snap("login-with-notch");

    const double x = device.width / 2.0, y = device.height * 0.8;  // under the form, on the screen itself
    app().finger().hold(x, y, 900);
    app().finger().doubleTap(x, y);
    app().finger().drag(x, y, x, y - device.height * 0.3, 6, 16);
    app().finger().drag(x, device.height * 0.3, x, device.height * 0.9, 6, 16);
    // Two fingers spreading: a pinch.
    const auto pinch = [&](double spread) {
        return Json::array({{{"x", x - spread}, {"y", y}, {"id", 1}}, {{"x", x + spread}, {"y", y}, {"id", 2}}});
    };
    app().page().send("Input.dispatchTouchEvent", {{"type", "touchStart"}, {"touchPoints", pinch(20)}});
    for (double spread = 40; spread <= 160; spread += 40) {
        app().page().send("Input.dispatchTouchEvent", {{"type", "touchMove"}, {"touchPoints", pinch(spread)}});
    }
    app().page().send("Input.dispatchTouchEvent", {{"type", "touchEnd"}, {"touchPoints", Json::array()}});
    ASSERT_TRUE(app().waitSettled());
    EXPECT_TRUE(app().page().evaluate(kPageAtRest).get<bool>())
        << app().page().evaluate("[visualViewport.scale, scrollX, scrollY, visualViewport.offsetTop, getSelection().toString()]").dump();
    EXPECT_EQ(app().screen(), "ScreenLogin") << "none of it was a tap on anything";
    EXPECT_EQ(app().alertText(), "");
    app().snap("after-gestures");
}

TEST_P(WebJourney, ScreenReadersReadNamedFieldsButtonsAndTheEightOptions) {
    app().open();
    ASSERT_TRUE(app().waitForScreen("intro", web::Seconds(40), false)) << app().log();
    // An alert is read as one, with its buttons.
    app().back();
    ASSERT_TRUE(app().waitForAlert());
    const auto question = axNodes(app().page());
    const AxNode* dialog = findAx(question, "alertdialog", "Veskora");
    ASSERT_TRUE(dialog) << dumpAx(question);
    EXPECT_EQ(dialog->description, "Seguro que desea salir?");
    EXPECT_EQ(controls(question), (std::vector<std::string>{"button Si", "button No"}))
        << "the screen behind is out of reach\n" << dumpAx(question);
    ASSERT_TRUE(app().answerAlert("No"));

    ASSERT_TRUE(app().waitForScreen("ScreenLogin", web::Seconds(40)));
    ASSERT_TRUE(app().page().waitFor(kMirrorSettled)) << app().log();
    const auto login = axNodes(app().page());
    EXPECT_EQ(controls(login), (std::vector<std::string>{"textbox Usuario", "textbox Contraseña", "button Ingresar",
                                                         "button Cambiar clave", "button Olvidé mi clave"}))
        << "in reading order\n" << dumpAx(login);
    // The inputs themselves carry the names, not only their placeholders: an empty field and a typed one
    // read alike.
    EXPECT_EQ(app().inputAttribute("Usuario", "ariaLabel"), "Usuario");
    EXPECT_EQ(app().inputAttribute("Contraseña", "ariaLabel"), "Contraseña");
    app().snap("login");

    app().signIn(web::kStudent);
    ASSERT_TRUE(app().waitForScreen("ScreenMenu", web::Seconds(40))) << app().describe();
    ASSERT_TRUE(app().page().waitFor(kMirrorSettled));
    const auto menu = axNodes(app().page());
    for (const char* option : {"Horario de clases", "Semáforo académico", "Promedios", "Resumen académico",
                               "Actualizar datos", "Pagos", "Notas", "Matrícula"}) {
        EXPECT_TRUE(hasAx(menu, "button", option)) << option << "\n" << dumpAx(menu);
    }
    app().snap("menu");

    // A screen reader's cursor on "Notas" is the app's one focus: the keyboard goes on from there and
    // comes back, the page's focus following, and Enter opens what the reader is on.
    const auto objectId = app().page().send("Runtime.evaluate", {{"expression", mirrorElement("Notas")}})["result"];
    ASSERT_TRUE(objectId.contains("objectId")) << dumpAx(menu);
    app().page().send("DOM.focus", {{"objectId", objectId["objectId"]}});
    ASSERT_EQ(app().page().evaluate(kFocusedName), "Notas");
    app().pressKey("Tab");
    ASSERT_TRUE(app().page().waitFor(std::string(kFocusedName) + " !== 'Notas'"));
    const auto next = app().page().evaluate(kFocusedName);
    EXPECT_TRUE(next.is_string() && hasAx(menu, "button", next.get<std::string>())) << next.dump();
    app().pressKey("Tab", true);
    ASSERT_TRUE(app().page().waitFor(std::string(kFocusedName) + " === 'Notas'")) << app().page().evaluate(kFocusedName);
    EXPECT_EQ(app().screen(), "ScreenMenu") << "moving the focus opens nothing";
    app().pressKey("Enter");
    ASSERT_TRUE(app().waitForScreen("notas")) << app().describe();
    ASSERT_TRUE(app().page().waitFor(kMirrorSettled));
    const auto grades = axNodes(app().page());
    EXPECT_TRUE(hasAx(grades, "list", "")) << dumpAx(grades);
    bool program = false;
    for (const auto& name : named(grades, "listitem")) program = program || name.starts_with("Ingeniería de Sistemas");
    EXPECT_TRUE(program) << dumpAx(grades);
    app().snap("grades");

    // A reader's double tap is a click on the element: the screen's back button takes the user back.
    ASSERT_TRUE(app().page().evaluate("(() => { const b = " + mirrorElement("Volver") + "; if (b) b.click(); return !!b; })()")
                    .get<bool>())
        << dumpAx(grades);
    ASSERT_TRUE(app().waitForScreen("ScreenMenu")) << app().describe();
}

}  // namespace
