// The start-up of the real `telva` binary (the release build, unchanged)
// against the demo service on loopback, seen from outside the app:
//
// - under Xvfb, the first frame with content is found by reading the
//   window's pixels back from the X server on every damage event
//   (x_display.cpp);
// - offscreen there is no server to ask, so a preloaded hook takes the place
//   of Qt's end-of-paint and reads the frame just painted (frame_hook.cpp);
//   the app's own code is not touched and does no extra work.
//
// The floor is a bare Qt Widgets window of the same size (bare_start_probe),
// detected the same way, spawned alternately with the app in the same run.
// With a warm data directory (data.db already made by an earlier start) and
// with a fresh one per start. A frame "with content" is one whose middle is
// not one plain colour: the app's window is white until the intro shows.
//
// Time to an interactive login: the hook clicks the text field shown on the
// login screen and types a key until the key shows in the field.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "clocks.h"
#include "x_display.h"

namespace {

using Env = std::map<std::string, std::string>;

enum class Shown { Xvfb, Offscreen };
enum class Data { Warm, Fresh };

constexpr int kRuns = 20, kLoginRuns = 5;
// The app's window takes 92 % of the screen's height at the content aspect:
// 432 x 768 on this screen, the size the bare window is given too.
constexpr int kScreenWidth = 600, kScreenHeight = 835;
constexpr double kSecondsToWait = 20;
// The intro waits this long after its colour reply before it opens the login.
constexpr double kIntroWait = 2.5;

// One start, in seconds from the spawn; negative where it never came.
struct Start {
    double frame = -1;       // first frame with content
    double qapp = -1;        // application object made (hook only)
    double projectUrl = -1;  // "MAIN: " logged: the first reply handled, the URL stored
    double introBuilt = -1;  // "FILE: intro" logged
    double interactive = -1;
    std::string size;  // of the frame, "W x H" (hook only)
};

struct Target {
    Shown shown;
    const bench::VirtualDisplay* display;  // Xvfb only
    std::string hookSize;                  // offscreen: the app's window size, for the bare window
};

std::vector<double> fields(const std::string& line) {
    std::vector<double> out;
    const char* p = line.c_str();
    while (*p) {
        char* end = nullptr;
        const double v = std::strtod(p, &end);
        if (end == p) {
            ++p;
            continue;
        }
        out.push_back(v);
        p = end;
    }
    return out;
}

Env environment(const bench::DemoService& demo, const Target& target, const std::string& dataDir) {
    Env env = demo.settings();
    env["TELVA_DATA_DIR"] = dataDir + "/documents";
    env["TELVA_TEMP_DIR"] = dataDir + "/temp";
    if (target.shown == Shown::Xvfb) {
        env["QT_QPA_PLATFORM"] = "xcb";
        env["DISPLAY"] = target.display->name();
    } else {
        env["QT_QPA_PLATFORM"] = "offscreen";
    }
    return env;
}

// Spawns `argv` once and waits for its first frame with content (and, when
// asked, for the login to take input). The child is ended on return.
Start startOnce(const std::vector<std::string>& argv, Env env, const Target& target, bool login) {
    const bool hooked = target.shown == Shown::Offscreen || login;
    if (hooked) env["LD_PRELOAD"] = TELVA_FRAME_HOOK;
    if (login) env["TELVA_HOOK_LOGIN"] = "1";
    std::optional<bench::FrameWatcher> watcher;
    if (!hooked) watcher.emplace(target.display->name());
    if (watcher && !watcher->ready()) return {};
    bench::ChildProcess child(argv, env);
    const double spawned = child.spawnedAt();
    Start s;
    if (watcher) {
        const double at = watcher->waitForContent(kSecondsToWait);
        if (at > 0) s.frame = at - spawned;
    } else if (const auto line = child.waitForLine("HOOK frame ", kSecondsToWait)) {
        const auto v = fields(*line);
        if (v.size() >= 3) {
            s.frame = v[0] - spawned;
            char size[32];
            std::snprintf(size, sizeof size, "%d %d", int(v[1]), int(v[2]));
            s.size = size;
        }
    }
    if (login) {
        if (const auto line = child.waitForLine("HOOK interactive ", kSecondsToWait)) s.interactive = fields(*line)[0] - spawned;
    }
    if (const auto line = child.waitForLine("HOOK qapp ", 0)) s.qapp = fields(*line)[0] - spawned;
    s.projectUrl = child.lineArrival("MAIN: ");
    s.introBuilt = child.lineArrival("FILE: intro");
    return s;
}

std::vector<std::string> bareWindow(const Target& target) {
    if (target.shown == Shown::Xvfb) return {TELVA_BARE_START_PROBE};
    const auto v = fields(target.hookSize);
    return {TELVA_BARE_START_PROBE, std::to_string(int(v.at(0))), std::to_string(int(v.at(1)))};
}

double ms(const std::vector<double>& v, double p) { return bench::percentile(v, p) * 1e3; }

void report(benchmark::State& state, const std::string& prefix, const std::vector<double>& v) {
    state.counters[prefix + "_min_ms"] = ms(v, 0);
    state.counters[prefix + "_max_ms"] = ms(v, 1);
}

struct Session {
    bench::DemoService demo{TELVA_DEMO_SERVICE};
    std::unique_ptr<bench::VirtualDisplay> display;
    Target target;

    explicit Session(Shown shown) {
        target.shown = shown;
        if (shown == Shown::Xvfb) display = std::make_unique<bench::VirtualDisplay>(kScreenWidth, kScreenHeight);
        target.display = display.get();
    }
    [[nodiscard]] std::string fault() const {
        if (demo.port() == 0) return "the demo service did not start";
        if (display && !display->ready()) return "Xvfb did not start";
        return {};
    }
};

void BM_StartUp(benchmark::State& state, Shown shown, Data data) {
    Session session(shown);
    if (const auto fault = session.fault(); !fault.empty()) return state.SkipWithError(fault.c_str());
    Target& target = session.target;
    const bench::ScratchDir warm;
    // Untimed: the warm data.db is made, the files both programs load come
    // into the page cache, and offscreen the app's window size is learnt.
    const Start first = startOnce({TELVA_APP_BINARY}, environment(session.demo, target, warm.path()), target, false);
    if (first.frame < 0) return state.SkipWithError("the app showed no frame with content");
    target.hookSize = first.size;
    (void)startOnce(bareWindow(target), environment(session.demo, target, warm.path()), target, false);

    std::vector<double> app, bare, qapp, bareQapp, projectUrl, introBuilt;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            const Start b = startOnce(bareWindow(target), environment(session.demo, target, warm.path()), target, false);
            std::optional<bench::ScratchDir> fresh;
            if (data == Data::Fresh) fresh.emplace();
            const std::string dir = fresh ? fresh->path() : warm.path();
            const Start a = startOnce({TELVA_APP_BINARY}, environment(session.demo, target, dir), target, false);
            if (a.frame < 0 || b.frame < 0) return state.SkipWithError("a start showed no frame with content");
            app.push_back(a.frame);
            bare.push_back(b.frame);
            projectUrl.push_back(a.projectUrl);
            introBuilt.push_back(a.introBuilt);
            if (a.qapp > 0) qapp.push_back(a.qapp);
            if (b.qapp > 0) bareQapp.push_back(b.qapp);
        }
    }
    state.counters["figure"] = ms(app, 0.5);
    state.counters["floor"] = ms(bare, 0.5);
    report(state, "app", app);
    report(state, "bare", bare);
    // Where the app's time goes, medians from the spawn.
    state.counters["project_url_ms"] = ms(projectUrl, 0.5);
    state.counters["intro_built_ms"] = ms(introBuilt, 0.5);
    if (!qapp.empty()) state.counters["qapp_ms"] = ms(qapp, 0.5);
    if (!bareQapp.empty()) state.counters["bare_qapp_ms"] = ms(bareQapp, 0.5);
}
BENCHMARK_CAPTURE(BM_StartUp, xvfb_warm, Shown::Xvfb, Data::Warm)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_StartUp, xvfb_fresh, Shown::Xvfb, Data::Fresh)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_StartUp, offscreen_warm, Shown::Offscreen, Data::Warm)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StartUp, offscreen_fresh, Shown::Offscreen, Data::Fresh)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Spawn → the login's field takes a key, against the intro's own wait: its
// first frame with content plus the 2.5 s it waits after its colour reply.
void BM_StartToLogin(benchmark::State& state, Shown shown) {
    Session session(shown);
    if (const auto fault = session.fault(); !fault.empty()) return state.SkipWithError(fault.c_str());
    const bench::ScratchDir warm;
    std::vector<double> interactive, wait;
    for (auto _ : state) {
        for (int run = 0; run < kLoginRuns; ++run) {
            const Start s = startOnce({TELVA_APP_BINARY}, environment(session.demo, session.target, warm.path()),
                                      session.target, true);
            if (s.interactive < 0) return state.SkipWithError("the login never took input");
            interactive.push_back(s.interactive);
            wait.push_back(s.frame + kIntroWait);
        }
    }
    state.counters["figure"] = ms(interactive, 0.5);
    state.counters["floor"] = ms(wait, 0.5);
    report(state, "login", interactive);
}
BENCHMARK_CAPTURE(BM_StartToLogin, xvfb, Shown::Xvfb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_StartToLogin, offscreen, Shown::Offscreen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
