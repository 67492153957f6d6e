// Replies built to bring the app down: a value nested 200,000 levels deep
// (which overflowed the stack wherever a row was copied) and a refusal text
// of a million "<br>" (which froze the UI thread and filled the screen with
// its alert). Each runs in a child process with a time bound, so a crash or a
// freeze fails the test instead of the run.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/util/client.h"
#include "screens/register.h"
#include "sim/app_harness.h"
#include "unit/fault_child.h"

namespace {

using platform::Json;

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A signed-in student with a program and a unit chosen and every screen
// registered, so every screen has what it reads before its first request.
// The record is written through the setters once, then copied byte for byte.
struct SignedIn : sim::AppHarness {
    SignedIn() {
        static std::string record;
        if (record.empty()) {
            writeRecord();
            signIn(sim::kStudent);
            store.setJsonBody("eyJkYXRhIjp7ImlkX3RlcmNlcm8iOjY1fX0=");
            store.setIdAlumPrograma("901");
            store.setCodUnidad("12");
            record = readFile(store.path());
        } else {
            std::ofstream(store.path(), std::ios::binary | std::ios::trunc) << record;
        }
        screens::registerAllScreens(sim.registry(), context);
    }
};

// A list reply whose one row carries, beside the fields a menu reads, a
// field nested `depth` levels deep.
std::string deepRowReply(std::size_t depth) {
    return R"({"status":0,"totalRows":1,"response":[{"cod_perfil":"1","nom_perfil":"Estudiante","ind_defecto":true,"x":)" +
           std::string(depth, '[') + std::string(depth, ']') + "}]}";
}

std::string oneLine(const std::string& text) {
    std::string out;
    for (const char c : text) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// Opens `identifier` on a fresh platform, answers its first request with
// `body`, lets the clock run and reports the alerts shown, one
// "title|text" per line (line breaks of the text written "\n").
std::string alertsAfter(const std::string& identifier, const std::string& body) {
    SignedIn run;
    if (!run.sim.openScreen(identifier)) return "";
    if (run.sim.http.pendingCount() > 0) run.sim.http.answer("", 200, body);
    run.sim.advance(3000);
    std::string out;
    for (const auto& alert : run.sim.alerts.shown()) out += alert.title + "|" + oneLine(alert.text) + "\n";
    return out;
}

TEST(HostileReplyTest, DeeplyNestedReplyIsTheFormatAlertOnEveryScreen) {
    if (!fault_child::childProcesses()) GTEST_SKIP() << "no child processes here (WebAssembly)";
    const std::string formatAlert =
        "Mensaje|" + oneLine(std::string(core::util::kTextBadFormat) + sim::kProjectUrl) + "\n";
    const auto run = fault_child::inChildWithin(120, [&] {
        std::string out;
        for (const auto& identifier : SignedIn().sim.registry().identifiers())
            out += identifier + "\n" + alertsAfter(identifier, deepRowReply(200000)) + "--\n";
        return out;
    });
    ASSERT_TRUE(run.ran) << "the child " << fault_child::howItEnded(run) << "; it had got through:\n" << run.output;

    // The menu fetches the profiles at every launch: a crash there would meet
    // a signed-in user at every start.
    EXPECT_NE(run.output.find("ScreenMenu\n" + formatAlert + "--\n"), std::string::npos) << run.output;
    // No screen shows anything but the format alert (a screen that checks
    // its first reply without it shows nothing).
    std::istringstream lines(run.output);
    std::size_t formatAlerts = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find('|') == std::string::npos) continue;
        EXPECT_EQ(line + "\n", formatAlert);
        ++formatAlerts;
    }
    EXPECT_GE(formatAlerts, 15u) << "every screen that fetches with the format alert raised it";
}

TEST(HostileReplyTest, MillionLineBreakRefusalIsShownBoundedWithoutFreezing) {
    if (!fault_child::childProcesses()) GTEST_SKIP() << "no child processes here (WebAssembly)";
    std::string form = "Su sesión<br>ha vencido";
    for (int i = 0; i < 1000000; ++i) form += "<br>";
    const std::string body = Json{{"status", -1}, {"errors", {{"form", form}}}}.dump();
    const auto run = fault_child::inChildWithin(20, [&] { return alertsAfter("ScreenMenu", body); });
    ASSERT_TRUE(run.ran) << "the child " << fault_child::howItEnded(run);

    ASSERT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << "one alert: " << run.output.substr(0, 300);
    const std::string shown = run.output.substr(0, run.output.size() - 1);
    EXPECT_TRUE(shown.starts_with("Aviso|Su sesión\\nha vencido\\n")) << shown;
    EXPECT_TRUE(shown.ends_with(std::string(core::util::kEllipsis))) << "cut visibly: " << shown;
    std::size_t lines = 1;
    for (auto at = shown.find("\\n"); at != std::string::npos; at = shown.find("\\n", at + 2)) ++lines;
    EXPECT_LE(lines, core::util::kAlertLineLimit);
}

}  // namespace
