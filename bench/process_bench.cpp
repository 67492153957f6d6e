// Whole processes, offscreen, against the demo service on loopback:
//
// - start-up: spawn → the first painted frame in which `intro` shows, for the
//   app's own start-up chain (probe: start_probe.cpp), against spawn → first
//   paint of a bare Qt Widgets window (bare_start_probe.cpp), alternated in
//   the same run; medians of wall time (goal: at most 1.3×).
// - resident memory: the app signs in, then makes 20 round trips from the
//   menu through the student's screens (memory_probe.cpp); resident size
//   after the first menu against after trip 20 (goal: under 5 % growth, and
//   none from trip 10 to trip 20: within 1 % of resident size, which moves by
//   a few pages with the allocator and Qt's caches; live nodes and screens
//   exactly equal).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "qt_harness.h"

namespace {

using Env = std::map<std::string, std::string>;

Env appEnvironment(const bench::DemoService& demo, const std::string& dataDir) {
    Env env = demo.settings();
    env["QT_QPA_PLATFORM"] = "offscreen";
    env["TELVA_DATA_DIR"] = dataDir + "/documents";
    env["TELVA_TEMP_DIR"] = dataDir + "/temp";
    return env;
}

// Wall seconds from spawn to lines of the probe: "main" (entered main) and
// "painted" always, and for the app the start-up chain's own log lines: the
// project URL stored after the first reply, the intro built.
struct StartTimes {
    double main = -1, projectUrl = -1, introBuilt = -1, painted = -1;
};

StartTimes spawnToPainted(const std::string& probe, const Env& env) {
    bench::ChildProcess child({probe}, env);
    const bool painted = child.waitForLine("painted", 30).has_value();
    (void)child.wait(10);
    if (!painted) return {};
    return {.main = child.lineArrival("main"),
            .projectUrl = child.lineArrival("MAIN: "),
            .introBuilt = child.lineArrival("FILE: intro"),
            .painted = child.lineArrival("painted")};
}

void BM_StartToIntroFrame(benchmark::State& state) {
    const bench::DemoService demo(TELVA_DEMO_SERVICE);
    if (demo.port() == 0) return state.SkipWithError("the demo service did not start");
    const bench::ScratchDir data;
    const Env env = appEnvironment(demo, data.path());
    // Once untimed: data.db is created on the first start only, and the
    // files the probes load come into the page cache.
    (void)spawnToPainted(TELVA_START_PROBE, env);
    (void)spawnToPainted(TELVA_BARE_START_PROBE, env);
    std::vector<double> app, bare, main, bareMain, projectUrl, introBuilt;
    for (auto _ : state) {
        const StartTimes b = spawnToPainted(TELVA_BARE_START_PROBE, env), a = spawnToPainted(TELVA_START_PROBE, env);
        if (a.painted < 0 || b.painted < 0) return state.SkipWithError("a probe never painted");
        bare.push_back(b.painted);
        bareMain.push_back(b.main);
        app.push_back(a.painted);
        main.push_back(a.main);
        projectUrl.push_back(a.projectUrl);
        introBuilt.push_back(a.introBuilt);
    }
    const auto ms = [](const std::vector<double>& v) { return bench::percentile(v, 0.5) * 1e3; };
    state.counters["figure"] = ms(app);
    state.counters["floor"] = ms(bare);
    // Where the app's time goes, medians from the spawn.
    state.counters["main_ms"] = ms(main);
    state.counters["bare_main_ms"] = ms(bareMain);
    state.counters["project_url_ms"] = ms(projectUrl);
    state.counters["intro_built_ms"] = ms(introBuilt);
}
BENCHMARK(BM_StartToIntroFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

double field(const std::string& line) { return std::atof(line.substr(line.rfind(' ') + 1).c_str()); }

void BM_ResidentAfterVisits(benchmark::State& state) {
    const bench::DemoService demo(TELVA_DEMO_SERVICE);
    if (demo.port() == 0) return state.SkipWithError("the demo service did not start");
    for (auto _ : state) {
        const bench::ScratchDir data;
        bench::ChildProcess probe({TELVA_MEMORY_PROBE}, appEnvironment(demo, data.path()));
        const auto menu = probe.waitForLine("rss_menu_kib ", 60);
        const auto tenth = probe.waitForLine("rss_10_kib ", 120);
        const auto last = probe.waitForLine("rss_20_kib ", 120);
        const auto nodes10 = probe.waitForLine("nodes_10 ", 1), nodes20 = probe.waitForLine("nodes_20 ", 1);
        const auto heapMenu = probe.waitForLine("heap_menu_kib ", 1), heap10 = probe.waitForLine("heap_10_kib ", 1),
                   heap20 = probe.waitForLine("heap_20_kib ", 1);
        const auto screens10 = probe.waitForLine("screens_10 ", 1), screens20 = probe.waitForLine("screens_20 ", 1);
        (void)probe.wait(20);
        if (!menu || !tenth || !last) return state.SkipWithError("the memory probe did not finish its trips");
        state.counters["figure"] = field(*last) / 1024;
        state.counters["floor"] = field(*menu) / 1024;
        state.counters["growth_10_to_20_kib"] = field(*last) - field(*tenth);
        state.counters["rss_10_mib"] = field(*tenth) / 1024;
        if (heapMenu && heap10 && heap20) {
            state.counters["heap_menu_mib"] = field(*heapMenu) / 1024;
            state.counters["heap_10_to_20_kib"] = field(*heap20) - field(*heap10);
        }
        if (nodes10 && nodes20) state.counters["nodes_10_to_20"] = field(*nodes20) - field(*nodes10);
        if (screens10 && screens20) state.counters["screens_10_to_20"] = field(*screens20) - field(*screens10);
    }
}
BENCHMARK(BM_ResidentAfterVisits)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
