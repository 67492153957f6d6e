// Filling a list: a table view of three-line rows built and laid out on a
// stage, as a list screen does when its reply arrives. The 10-row table is the
// floor measured in the same run; "vs_10_rows" is the ratio against it.
// Goal: 1000 rows under 8 ms.

#include <chrono>
#include <string>

#include <benchmark/benchmark.h>

#include "platform/metrics.h"
#include "platform/widgets/table_view.h"
#include "sim/sim.h"

namespace {

namespace m = platform::metrics;

double gBaselineMs = 0;  // ms per 10-row table, from the run of Arg(10)

void addThreeLineRow(platform::TableView& table, int i) {
    table.addRow({.height = 0,
                  .section = i % 25 == 0,
                  .build = [i](platform::Group& row, double width) {
                      const auto line = [&](std::string text, double size, bool bold, double y) {
                          row.add(std::make_unique<platform::Text>(std::move(text), platform::Font{size, bold}, m::kTextDark,
                                                                   platform::Align::Left, width - 2 * m::kRowPaddingX))
                              .setPosition(m::kRowPaddingX, y);
                      };
                      line("Asignatura número " + std::to_string(i), m::kFontRowFirst, true, 10);
                      line("Grupo 0" + std::to_string(i % 7) + " · Créditos 4", m::kFontRow, false, 44);
                      line("Docente: Nombre Apellido " + std::to_string(i), m::kFontRow, false, 74);
                      row.add(std::make_unique<platform::Image>("images/rowArrow.png", 20, 30)).setPosition(width - 40, 40);
                  },
                  .onPress = [] {},
                  .onTap = [] {}});
}

void fillTable(benchmark::State& state, bool realiseAll) {
    sim::Sim sim;
    const int rows = int(state.range(0));
    double totalMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto& table = sim.stage().screenLayer().add(std::make_unique<platform::TableView>(sim.runtime(), 768, 1000));
        table.setScrollBar();
        for (int i = 0; i < rows; ++i) addThreeLineRow(table, i);
        if (realiseAll) {
            for (int i = 0; i < rows; ++i) benchmark::DoNotOptimize(&table.rowContent(std::size_t(i)));
        }
        benchmark::DoNotOptimize(sim.stage().dirty());
        totalMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        sim.stage().screenLayer().removeAllChildren();
        state.ResumeTiming();
    }
    const double perTable = totalMs / double(state.iterations());
    state.counters["ms_per_table"] = perTable;
    if (rows == 10 && !realiseAll) gBaselineMs = perTable;
    if (gBaselineMs > 0) state.counters["vs_10_rows"] = perTable / gBaselineMs;
}

void BM_TableViewFill(benchmark::State& state) { fillTable(state, false); }
// Every row's nodes built, as if the user scrolled through the whole list.
void BM_TableViewFillAllRealised(benchmark::State& state) { fillTable(state, true); }

}  // namespace

BENCHMARK(BM_TableViewFill)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableViewFillAllRealised)->Arg(1000)->Unit(benchmark::kMillisecond);
