// Whole processes, offscreen, against the demo service on loopback (the
// start-up has its own file, startup_bench.cpp):
//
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
