// A list screen on the real Qt backend, the way a user meets it: the course
// list of a program (three text lines, a status strip and an arrow per row)
// is built, its reply with N rows arrives, and the window paints its first
// frame; every round's texts are new, as another student's would be. CPU time of the app's thread, 1000 rows against 10 rows measured in
// the same run (goal: under 8 ms and at most 3× the 10-row case).
//
// Frames while things move: a forward slide from that list to the next
// screen (the frame of the tap that builds it and the frame that handles its
// reply included), and momentum scrolling through the 1000 rows, against an empty
// frame of the same window (goal: p99 under 4 ms per frame).
//
// Idle: the list shown for 5 s with nothing moving (goal: CPU near 0, no
// frame timer, no paint).

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include <QEventLoop>
#include <QTimer>

#include "platform/json.h"
#include "platform/qt/backend.h"
#include "platform/qt/content_window.h"
#include "platform/qt/frame_scheduler.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "qt_harness.h"

namespace {

using platform::Json;
using platform::Millis;

constexpr Millis kFrame{16};

// Rows as the course list receives them, with every status strip in turn.
// Texts carry `round`, so that a round's rows are new to the painter's cache
// of shaped lines, as another student's courses would be.
Json courseRows(int count, int round = 0) {
    Json rows = Json::array();
    const std::string tag = " · " + std::to_string(round);
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"id_grupo", 4100 + i},
                        {"nom_materia_e", "Cálculo diferencial e integral " + std::to_string(i + 1) + tag},
                        {"num_grupo", std::to_string(1 + i % 9)},
                        {"obs_nota", (i % 3 == 0 ? "Aprobada con nota definitiva" : "En curso") + tag},
                        {"fec_matricula", "2024-07-" + std::to_string(10 + i % 18) + " 08:30:00.0"},
                        {"cod_periodo", i % 2 ? "2024-2" : "2024-1"},
                        {"est_matricula", i % 5 == 0 ? 5 : 1},
                        {"ind_operacion", i % 7 == 0 ? 2 : 1},
                        {"est_pago", i % 11 == 0 ? 0 : 1},
                        {"est_sancion", i % 13 == 0},
                        {"tip_nota_materia", "N"},
                        {"not_definitiva", 3.5 + (i % 15) / 10.0},
                        {"ind_val_eva_docente", "S"},
                        {"estado_eva", 1}});
    }
    return {{"status", 0}, {"startRow", 0}, {"endRow", count}, {"totalRows", count}, {"response", rows}};
}

// The grade items of one course.
Json gradeItems(int count) {
    Json rows = Json::array();
    for (int i = 0; i < count; ++i) {
        rows.push_back({{"num_nota", i + 1},
                        {"pes_nota", 100 / count},
                        {"val_nota", 3.0 + (i % 20) / 10.0},
                        {"val_cualitativa", nullptr},
                        {"des_nota", "Parcial " + std::to_string(i + 1) + ": temas de la unidad"},
                        {"fec_ent_notas", "2024-09-" + std::to_string(10 + i) + " 00:00:00.0"}});
    }
    return {{"status", 0}, {"startRow", 0}, {"endRow", count}, {"totalRows", count}, {"response", rows}};
}

// CPU seconds to open the course list, deliver its reply and paint once.
double listFirstPaint(bench::ScreensOnQt& app, const std::string& reply) {
    const double start = bench::threadSeconds();
    const auto sent = app.http().requests().size();
    (void)app.screens().open("notas2", platform::Transition::None);
    app.http().answer(sent, 200, reply);
    app.paint();
    const double spent = bench::threadSeconds() - start;
    // Untimed: the list goes, so the next round builds it afresh.
    app.openAnswered("empty");
    return spent;
}

void BM_ListScreenFirstPaint(benchmark::State& state) {
    bench::ScreensOnQt app;
    // Warm once: images and the font's glyphs stay for the life of the app.
    listFirstPaint(app, courseRows(10).dump());
    std::vector<double> floor, figure;
    int round = 0;
    for (auto _ : state) {
        // Untimed: each round's replies, with texts no earlier round showed.
        state.PauseTiming();
        const std::string few = courseRows(10, ++round).dump(), many = courseRows(1000, ++round).dump();
        state.ResumeTiming();
        floor.push_back(listFirstPaint(app, few));
        figure.push_back(listFirstPaint(app, many));
    }
    const std::string many = courseRows(1000).dump();
    state.counters["figure"] = bench::percentile(figure, 0.5) * 1e3;
    state.counters["floor"] = bench::percentile(floor, 0.5) * 1e3;
    state.counters["p90_1000_ms"] = bench::percentile(figure, 0.9) * 1e3;
    state.counters["reply_kib"] = double(many.size()) / 1024;
}
BENCHMARK(BM_ListScreenFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(40);

// CPU seconds of frames while something moves, and of frames of an empty
// screen (the floor); reported as p99 against p99.
struct FrameTimes {
    std::vector<double> moving, empty;

    // One frame at `ms` after `start`, with the work `first` that the event
    // loop runs in that frame before it paints (a tap, a reply).
    void frame(bench::ScreensOnQt& app, platform::Millis start, long ms, const std::function<void()>& first = {}) {
        const double before = bench::threadSeconds();
        if (first) first();
        app.frameAt(start, ms);
        moving.push_back(bench::threadSeconds() - before);
    }
    void emptyFrames(bench::ScreensOnQt& app, int frames) {
        app.openAnswered("empty");
        const auto start = app.services().runtime.now();
        for (int f = 1; f <= frames; ++f) {
            const double before = bench::threadSeconds();
            app.frameAt(start, f * kFrame.count());
            empty.push_back(bench::threadSeconds() - before);
        }
    }
    void report(benchmark::State& state) const {
        state.counters["figure"] = bench::percentile(moving, 0.99) * 1e3;
        state.counters["floor"] = bench::percentile(empty, 0.99) * 1e3;
        state.counters["p50_ms"] = bench::percentile(moving, 0.5) * 1e3;
        state.counters["frames"] = double(moving.size());
    }
};

void BM_ForwardTransitionFrames(benchmark::State& state) {
    bench::ScreensOnQt app;
    const Json list = courseRows(1000);
    const std::string itemsReply = gradeItems(6).dump();
    FrameTimes times;
    for (auto _ : state) {
        app.openAnswered("notas2", &list);
        app.frameAt(app.services().runtime.now(), 0);
        // The course's grade items slide in from the right. The first frame is
        // the tap's: the screen is built (its request sent) and painted; the
        // reply comes mid-slide and is handled in the frame that shows it.
        const auto sent = app.http().requests().size();
        const auto start = app.services().runtime.now();
        times.frame(app, start, 0, [&] {
            (void)app.screens().open("notas3", platform::Transition::Forward,
                                     {{"id_grupo", 4100}, {"tip_nota_materia", "N"}});
        });
        for (long t = kFrame.count(); t <= 224; t += kFrame.count()) {
            const bool replyNow = t == 112 && sent < app.http().requests().size();
            times.frame(app, start, t, [&] {
                if (replyNow) app.http().answer(sent, 200, itemsReply);
            });
        }
        times.emptyFrames(app, 14);
    }
    times.report(state);
}
BENCHMARK(BM_ForwardTransitionFrames)->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_MomentumScrollFrames(benchmark::State& state) {
    bench::ScreensOnQt app;
    const Json list = courseRows(1000);
    FrameTimes times;
    for (auto _ : state) {
        // A fresh list each round: rows are built as they first scroll into view.
        app.openAnswered("notas2", &list);
        app.frameAt(app.services().runtime.now(), 0);
        // Three quick upward flicks, each followed by its coasting frames.
        for (int flick = 0; flick < 3; ++flick) {
            app.fling({384, 1100}, {384, 500}, 6, 60);
            const auto start = app.services().runtime.now();
            for (int f = 1; f <= 120 && app.services().runtime.wantsFrames(); ++f) times.frame(app, start, f * kFrame.count());
        }
        times.emptyFrames(app, 30);
    }
    times.report(state);
}
BENCHMARK(BM_MomentumScrollFrames)->Unit(benchmark::kMillisecond)->Iterations(10);

// A static screen shown for 5 s: the course list with its rows in, nothing
// moving. The app should not wake: no frame timer, no paint, CPU near 0.
void BM_IdleStaticScreen(benchmark::State& state) {
    bench::ScreensOnQt app;
    const Json list = courseRows(10);
    for (auto _ : state) {
        app.openAnswered("notas2", &list);
        // Whatever the opening left queued (the frame request, deferred deletes).
        (void)bench::runUntil([] { return false; }, 0.5);
        auto& window = app.backend().window();
        const long painted = window.framesPainted();
        const bool timerBefore = app.backend().frames().framesRunning();
        const double start = bench::processSeconds();
        QEventLoop idle;
        QTimer::singleShot(5000, &idle, &QEventLoop::quit);
        idle.exec();
        state.counters["figure"] = (bench::processSeconds() - start) * 1e3;
        state.counters["frames_painted"] = double(window.framesPainted() - painted);
        state.counters["frame_timer_on"] = timerBefore || app.backend().frames().framesRunning() ? 1 : 0;
    }
}
BENCHMARK(BM_IdleStaticScreen)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
