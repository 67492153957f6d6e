// The configuration record has no cache: every getter opens data.db, reads
// and closes it, and every identity setter runs three statements over its
// own connection. This measures both on a real file against a floor measured
// in the same run: the same SELECT on an in-memory database kept open.
// Goal: a getter under 50 µs.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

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

}  // namespace
