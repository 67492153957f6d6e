// The service client's own work on the bytes of a call, against a memcpy of
// the same bytes measured in the same run:
// - Base64 + JSON encode of the largest body the app sends (the personal
//   data update: every field of the form, new and old values); ratio reported.
// - validateResponse of a 1 MB reply: logged, parsed, status and row count
//   checked (goal: under 20 ms).

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "clocks.h"
#include "core/util/bodies.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "platform/json.h"
#include "sim/sim.h"

namespace {

namespace util = core::util;
using platform::Json;

// The personal data update, shaped as the form sends it, with long values.
util::OrderedJson personalDataUpdate() {
    const auto values = [](bool typed) {
        util::OrderedJson v = {{"num_criteria", 1}, {"id_tercero", "100245"}};
        v["nom_tercero"] = "María Fernanda";
        v["seg_nombre"] = "de los Ángeles";
        v["pri_apellido"] = "Rodríguez";
        v["seg_apellido"] = "Castañeda Villamizar";
        v["num_identificacion"] = "1032456789";
        v["dir_email"] = "maria.fernanda.rodriguez@correo.vostra.test";
        for (const char* key : {"dir_residencia", "tel_residencia", "tel_celular", "dir_email_per", "barrio", "ciudad"}) {
            v[key] = typed ? "Carrera 45 # 26-85, apartamento 1203, torre 4, conjunto Los Almendros " + std::string(key)
                           : std::string();
        }
        return v;
    };
    return core::util::jsonBodyActualizarTercero(values(true), values(false));
}

// Mean seconds per call of `work` over `rounds` calls, thread CPU time.
template <class Work>
double perCall(int rounds, Work work) {
    const double start = bench::threadSeconds();
    for (int i = 0; i < rounds; ++i) work();
    return (bench::threadSeconds() - start) / rounds;
}

void BM_EncodeLargestBody(benchmark::State& state) {
    const util::OrderedJson body = personalDataUpdate();
    const std::string text = util::jsonText(body);
    std::vector<char> copy(text.size());
    std::vector<double> figure, floor;
    for (auto _ : state) {
        figure.push_back(perCall(200, [&] { benchmark::DoNotOptimize(util::encoded(body)); }));
        floor.push_back(perCall(200, [&] {
            std::memcpy(copy.data(), text.data(), text.size());
            benchmark::ClobberMemory();
        }));
    }
    state.counters["figure"] = bench::percentile(figure, 0.5) * 1e6;
    state.counters["floor"] = bench::percentile(floor, 0.5) * 1e6;
    state.counters["json_bytes"] = double(text.size());
}
BENCHMARK(BM_EncodeLargestBody)->Unit(benchmark::kMillisecond)->Iterations(50);

// A reply of about `bytes` bytes: the envelope and course rows.
std::string replyOf(std::size_t bytes) {
    Json rows = Json::array();
    std::size_t size = 0;
    for (int i = 0; size < bytes; ++i) {
        Json row = {{"id_grupo", 4100 + i},
                    {"nom_materia_e", "Ecuaciones diferenciales y álgebra lineal " + std::to_string(i)},
                    {"num_grupo", std::to_string(1 + i % 9)},
                    {"obs_nota", "Aprobada"},
                    {"fec_matricula", "2024-07-15 08:30:00.0"},
                    {"cod_periodo", "2024-2"},
                    {"est_matricula", 1},
                    {"not_definitiva", 4.2}};
        size += row.dump().size() + 1;
        rows.push_back(std::move(row));
    }
    return Json{{"status", 0}, {"startRow", 0}, {"totalRows", rows.size()}, {"response", std::move(rows)}}.dump();
}

void BM_ValidateResponse1MB(benchmark::State& state) {
    sim::Sim sim;
    util::Store store(sim.dirs.documentsDir(), "https://estado.vostra.test");
    util::Client client(sim.services(), store);
    const platform::HttpReply reply{.error = platform::NetError::None, .status = 200, .body = replyOf(1 << 20), .errorText = {}};
    std::vector<char> copy(reply.body.size());
    std::vector<double> figure, floor;
    for (auto _ : state) {
        const double start = bench::threadSeconds();
        const util::Outcome outcome = client.validateResponse(reply);
        figure.push_back(bench::threadSeconds() - start);
        if (!outcome) return state.SkipWithError("the reply did not validate");
        sim.log.clear();  // the recorder keeps what a console would not
        floor.push_back(perCall(20, [&] {
            std::memcpy(copy.data(), reply.body.data(), reply.body.size());
            benchmark::ClobberMemory();
        }));
    }
    state.counters["figure"] = bench::percentile(figure, 0.5) * 1e3;
    state.counters["floor"] = bench::percentile(floor, 0.5) * 1e3;
    state.counters["reply_bytes"] = double(reply.body.size());
}
BENCHMARK(BM_ValidateResponse1MB)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
