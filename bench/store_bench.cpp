// The configuration record has no cache: every getter opens data.db, reads
// and closes it, and every identity setter runs three statements over its
// own connection. The table's row (BM_ConfigurationGetter) measures a getter
// on a real file against the same work written directly against SQLite's C
// API on the same file, alternated in the same run: open, prepare the
// SELECT, step, copy the text, finalise, close. Goal: at most 1.2× that.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include "core/util/database.h"
#include "core/util/store.h"

namespace {

namespace util = core::util;
using Clock = std::chrono::steady_clock;

double gBaselineUs = 0;  // µs per in-memory SELECT, from the baseline's run

// Runs `body` per iteration and reports µs per call and the ratio to the floor.
template <class Body>
void measure(benchmark::State& state, Body body) {
    const auto start = Clock::now();
    for (auto _ : state) body();
    const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                      double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["us_per_call"] = us;
    if (gBaselineUs > 0) state.counters["vs_in_memory"] = us / gBaselineUs;
}

// A prepared data.db in a fresh directory, removed afterwards.
struct StoreFile {
    StoreFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "telva-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data());
        store.emplace(dir, "https://status.example.test");
        util::Database db = store->openDatabase();
        (void)store->createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png");
        store->setCodPerfil("1");
        store->setCodUsuario("ana");
    }
    ~StoreFile() {
        store.reset();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
    std::optional<util::Store> store;
};

void InMemorySelectBaseline(benchmark::State& state) {
    util::Database db = util::Database::open(":memory:");
    (void)db.exec("CREATE TABLE configuration (id INTEGER PRIMARY KEY, cod_perfil);"
                  "INSERT INTO configuration VALUES (1, '1');");
    const auto start = Clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(db.query("SELECT cod_perfil FROM configuration"));
    gBaselineUs = std::chrono::duration<double, std::micro>(Clock::now() - start).count() /
                  double(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.counters["us_per_call"] = gBaselineUs;
}
BENCHMARK(InMemorySelectBaseline)->Unit(benchmark::kMicrosecond);

void GetterOnFile(benchmark::State& state) {
    StoreFile file;
    measure(state, [&] { benchmark::DoNotOptimize(file.store->getCodPerfil()); });
}
BENCHMARK(GetterOnFile)->Unit(benchmark::kMicrosecond);

void IdentitySetterOnFile(benchmark::State& state) {
    StoreFile file;
    int i = 0;
    measure(state, [&] { file.store->setCodPeriodo(std::to_string(++i)); });
}
BENCHMARK(IdentitySetterOnFile)->Unit(benchmark::kMicrosecond);

// The least a getter can do, straight on SQLite: nullopt when there is no
// row or no value.
std::optional<std::string> bareGetter(const std::string& path) {
    sqlite3* db = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(path.c_str(), &db, util::Database::kOpenFlags, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT cod_perfil FROM configuration", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                if (text) value.emplace(text, std::size_t(sqlite3_column_bytes(stmt, 0)));
                else value.reset();
            }
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// The table's measure: the getter and the bare C API floor alternated in
// rounds of the same run, medians of µs per call.
void BM_ConfigurationGetter(benchmark::State& state) {
    StoreFile file;
    const std::string path = file.dir + "/data.db";
    if (bareGetter(path) != file.store->getCodPerfil()) return state.SkipWithError("the floor reads another value");
    std::vector<double> figure, floor;
    const auto usPerCall = [](int calls, auto&& call) {
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) call();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / calls;
    };
    for (auto _ : state) {
        figure.push_back(usPerCall(200, [&] { benchmark::DoNotOptimize(file.store->getCodPerfil()); }));
        floor.push_back(usPerCall(200, [&] { benchmark::DoNotOptimize(bareGetter(path)); }));
    }
    std::sort(figure.begin(), figure.end());
    std::sort(floor.begin(), floor.end());
    state.counters["figure"] = figure[figure.size() / 2];
    state.counters["floor"] = floor[floor.size() / 2];
}
BENCHMARK(BM_ConfigurationGetter)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
