// Runs every benchmark, then prints the table of the goals: for each measure
// the figure, the floor measured in the same run, their ratio, the goal and
// whether it was met. A benchmark that belongs to the table reports the
// counters "figure" and "floor" (and any its goal reads); its row names the
// unit. Benchmarks left out of a run (--benchmark_filter) show as "not run".

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "run_end.h"

namespace {

using Counters = std::map<std::string, double>;

// One row of the closing table. The benchmark text is the key into the reporter's runs_, so it
// must equal the name plainName leaves, or the row shows as "not run".
struct Goal {
    const char* benchmark;  // run name, arguments included
    const char* measure;
    const char* unit;
    const char* goal;
    // Whether the goal holds; null: the ratio is only reported.
    std::function<bool(const Counters&)> met;
    // Counters shown after the verdict: "name min-max" of each prefix given.
    std::vector<const char*> spreads = {};
};

// A missing counter becomes NAN, and comparisons such as <, <= and == with NAN are false, so a
// goal that reads it fails instead of passing by accident.
double counter(const Counters& c, const std::string& name) {
    const auto it = c.find(name);
    return it == c.end() ? NAN : it->second;
}
// Not finite when the floor is missing or zero; the idle benchmark reports no floor, so its ratio
// prints as "-".
double ratio(const Counters& c) { return counter(c, "figure") / counter(c, "floor"); }

// Built on the first call and then shared; the order here is the order of the printed rows.
const std::vector<Goal>& goals() {
    static const std::vector<Goal> kGoals = {
        {"BM_StartUp/xvfb_warm", "telva start -> first intro frame, Xvfb, warm data.db (floor: bare Qt window)",
         "ms", "<= 1.3x", [](const Counters& c) { return ratio(c) <= 1.3; }, {"app", "bare"}},
        {"BM_StartUp/xvfb_fresh", "telva start -> first intro frame, Xvfb, fresh data dir (floor: bare window)",
         "ms", "<= 1.3x", [](const Counters& c) { return ratio(c) <= 1.3; }, {"app", "bare"}},
        {"BM_StartUp/offscreen_warm", "telva start -> first intro frame, offscreen, warm (floor: bare window)",
         "ms", "<= 1.3x", [](const Counters& c) { return ratio(c) <= 1.3; }, {"app", "bare"}},
        {"BM_StartUp/offscreen_fresh", "telva start -> first intro frame, offscreen, fresh (floor: bare window)",
         "ms", "<= 1.3x", [](const Counters& c) { return ratio(c) <= 1.3; }, {"app", "bare"}},
        {"BM_StartToLogin/xvfb", "telva start -> login takes input, Xvfb (floor: intro frame + its 2.5 s)", "ms",
         "ratio reported", nullptr, {"login"}},
        {"BM_StartToLogin/offscreen", "telva start -> login takes input, offscreen (floor: same)", "ms",
         "ratio reported", nullptr, {"login"}},
        {"BM_ListScreenFirstPaint", "list screen build + first paint, 1000 rows (floor: 10 rows)", "ms CPU",
         "< 8 ms and <= 3x", [](const Counters& c) { return counter(c, "figure") < 8 && ratio(c) <= 3; }},
        {"BM_ForwardTransitionFrames", "frame CPU p99, forward transition (floor: empty frame)", "ms CPU",
         "p99 < 4 ms", [](const Counters& c) { return counter(c, "figure") < 4; }},
        {"BM_MomentumScrollFrames", "frame CPU p99, momentum scroll of 1000 rows (floor: empty frame)", "ms CPU",
         "p99 < 4 ms", [](const Counters& c) { return counter(c, "figure") < 4; }},
        {"BM_ResidentAfterVisits", "resident memory after 20 visits (floor: after the first menu)", "MiB",
         "< 5 % growth, none 10 -> 20 (< 1 %)",
         [](const Counters& c) {
             // One percent of the resident size after 10 visits, turned from MiB into KiB: 100 MiB
             // allows 1024 KiB.
             const double pageNoiseKib = counter(c, "rss_10_mib") * 1024 * 0.01;
             // The ratio bounds the whole growth since the first menu; the other counters demand a
             // steady state between visits 10 and 20, with node and screen counts exactly
             // unchanged.
             return ratio(c) < 1.05 && counter(c, "growth_10_to_20_kib") < pageNoiseKib &&
                    counter(c, "nodes_10_to_20") == 0 && counter(c, "screens_10_to_20") == 0;
         }},
        {"BM_ConfigurationGetter", "configuration getter: open, read, close (floor: same on the SQLite C API)", "us",
         "<= 1.2x", [](const Counters& c) { return ratio(c) <= 1.2; }},
        {"BM_EncodeLargestBody", "Base64 + JSON encode of the largest body (floor: memcpy)", "us", "ratio reported",
         nullptr},
        {"BM_ValidateResponse1MB", "validateResponse of a 1 MB reply (floor: memcpy)", "ms", "< 20 ms",
         [](const Counters& c) { return counter(c, "figure") < 20; }},
        {"BM_IdleStaticScreen", "idle CPU, static screen shown for 5 s", "ms CPU",
         "~0: < 25 ms, no frame timer, no paint",
         [](const Counters& c) {
             // 25 ms of CPU over the 5 s shown is 0.5 % of one core.
             return counter(c, "figure") < 25 && counter(c, "frames_painted") == 0 && counter(c, "frame_timer_on") == 0;
         }},
    };
    return kGoals;
}

// The console output as usual, and every run's counters kept for the table.
class TableReporter final : public benchmark::ConsoleReporter {
public:
    // Counters are merged by plain name, so a later run with the same name overwrites the values
    // of an earlier one. The base class call keeps the usual console output.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            Counters& c = runs_[plainName(run.benchmark_name())];
            for (const auto& [name, value] : run.counters) c[name] = value.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Walks the goals, not the runs, so a benchmark without a Goal is missing from the table and a
    // goal without a run still gets its row.
    void printTable() const {
        std::printf("\n%-72s %14s %14s %8s  %-38s %-7s%s\n", "measure", "figure", "floor", "ratio", "goal", "met?",
                    "  spread (min-max ms)");
        for (const Goal& g : goals()) {
            const auto it = runs_.find(g.benchmark);
            if (it == runs_.end()) {
                std::printf("%-72s %14s %14s %8s  %-38s %s\n", g.measure, "-", "-", "-", g.goal, "not run");
                continue;
            }
            const Counters& c = it->second;
            const std::string figure = format(counter(c, "figure"), g.unit);
            const std::string floor = format(counter(c, "floor"), g.unit);
            char r[32];
            std::snprintf(r, sizeof r, "%.2fx", ratio(c));
            // A null met must be caught first, since calling an empty std::function throws; such
            // rows show "-" as their verdict.
            const char* verdict = !g.met ? "-" : g.met(c) ? "yes" : "NO";
            std::string spread;
            for (const char* prefix : g.spreads) {
                char range[80];
                const std::string name(prefix);
                // The prefix "app" reads the counters app_min_ms and app_max_ms, so a benchmark
                // with spreads has to report both under these names.
                std::snprintf(range, sizeof range, "  %s %.1f-%.1f", prefix, counter(c, name + "_min_ms"),
                              counter(c, name + "_max_ms"));
                spread += range;
            }
            std::printf("%-72s %14s %14s %8s  %-38s %-7s%s\n", g.measure, figure.c_str(), floor.c_str(),
                        std::isfinite(ratio(c)) ? r : "-", g.goal, verdict, spread.c_str());
        }
    }

private:
    // The name without the run options Google Benchmark appends ("/iterations:1", "/manual_time").
    static std::string plainName(std::string name) {
        // Cuts each option from its slash up to the next slash or the end, and leaves other
        // arguments alone: "BM_StartUp/xvfb_warm/iterations:5/manual_time" loses "/iterations:5",
        // then "/manual_time", and matches its goal. The search for the end starts at at + 1 to
        // step over the option's own slash.
        for (const char* option : {"/iterations:", "/manual_time", "/real_time", "/min_time:", "/repeats:"}) {
            const auto at = name.find(option);
            if (at == std::string::npos) continue;
            const auto end = name.find('/', at + 1);
            name.erase(at, end == std::string::npos ? std::string::npos : end - at);
        }
        return name;
    }

    // Small values keep three decimals and larger ones get one: 4.2 gives "4.200 ms" and 12.34
    // gives "12.3 ms".
    static std::string format(double value, const char* unit) {
        if (!std::isfinite(value)) return "-";
        char text[48];
        std::snprintf(text, sizeof text, value < 10 ? "%.3f %s" : "%.1f %s", value, unit);
        return text;
    }

    // Filled by ReportRuns while the benchmarks run and read by printTable afterwards.
    std::map<std::string, Counters> runs_;
};

}  // namespace

// Initialize takes the library's own flags out of argv, so whatever is left over is unknown and
// ends the program with 1. The table needs the counters of all runs and so comes after them. A
// missed goal shows only in the table; the exit status is still 0.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printTable();
    bench::runEndWork();
    benchmark::Shutdown();
    return 0;
}
