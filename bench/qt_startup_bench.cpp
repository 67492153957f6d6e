// The Qt backend in this process, offscreen: its construction to the first
// painted frame of a stand-in screen against a bare Qt Widgets window (the
// whole app's start-up, process and start-up chain included, is measured in
// process_bench.cpp), and the CPU time per frame of a 400 ms cross-fade
// against a bare window repainting the same area.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>

#include "platform/qt/backend.h"
#include "platform/qt/content_window.h"
#include "platform/qt/placeholder_screens.h"
#include "platform/runtime.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "bare_window.h"
#include "qt_harness.h"

namespace {

constexpr int kWidth = 432, kHeight = 768;  // a phone-like window at the content aspect

using bench::ensureApplication;
using bench::percentile;
using bench::threadSeconds;
using bench::wallSeconds;

// A wait that reaches bench::runUntil's default limit of 10 s returns just as a finished one does,
// so a time near 10 s means that no paint was seen.
void runUntil(const std::function<bool()>& done) { (void)bench::runUntil(done); }

using bench::BareWindow;

double bareFirstFrame() {
    const double start = wallSeconds();
    BareWindow window;
    window.resize(kWidth, kHeight);
    window.show();
    runUntil([&] { return window.painted; });
    return wallSeconds() - start;
}

// Run after ensureApplication(), so creating the QApplication is not in the time. The registry is
// declared first so that it outlives the backend holding it, and the screen is opened before the
// window is shown, so it is there to be painted.
double backendFirstFrame(int& argc, char** argv) {
    const double start = wallSeconds();
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry);
    platform::qt::registerPlaceholderScreens(registry, backend.services());
    backend.services().screens.open(platform::qt::kPlaceholderScreen, platform::Transition::None);
    backend.window().resize(kWidth, kHeight);
    backend.window().show();
    runUntil([&] { return backend.window().framesPainted() > 0; });
    // Worked out before the locals are destroyed, which keeps the teardown of window and backend
    // out of the figure.
    return wallSeconds() - start;
}

void BM_FirstFrameVsBareWindow(benchmark::State& state) {
    ensureApplication();
    int argc = 1;
    char name[] = "telva";
    char* argv[] = {name, nullptr};
    double bare = 0, app = 0;
    for (auto _ : state) {
        bare += bareFirstFrame();
        const double own = backendFirstFrame(argc, argv);
        app += own;
        state.SetIterationTime(own);
        // Deferred deletes wait for an event loop to take them; sending them here, once the
        // backend is gone, keeps one iteration's leftovers out of the next one's time.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double n = double(state.iterations());
    state.counters["bare_ms"] = bare / n * 1e3;
    // A ratio of sums, since the iteration count cancels: 0.3 s bare and 0.6 s app over 30
    // iterations give a bare_ms of 10 and a ratio of 2.
    state.counters["ratio"] = app / bare;
}
BENCHMARK(BM_FirstFrameVsBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);

void BM_CrossFadeFrameCpu(benchmark::State& state) {
    ensureApplication();
    int argc = 1;
    char name[] = "telva";
    char* argv[] = {name, nullptr};
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry);
    platform::qt::registerPlaceholderScreens(registry, backend.services());
    auto& services = backend.services();
    services.screens.open(platform::qt::kPlaceholderScreen, platform::Transition::None);
    auto& window = backend.window();
    window.resize(kWidth, kHeight);
    window.show();
    // The first paint happens before sampling starts, so its one-off costs stay out of the
    // percentiles.
    runUntil([&] { return window.framesPainted() > 0; });

    BareWindow floor;
    floor.resize(kWidth, kHeight);
    floor.show();
    runUntil([&] { return floor.painted; });

    std::vector<double> frames, bareFrames;
    bool second = false;
    for (auto _ : state) {
        // True on the first pass, because the first placeholder is already showing; each fade thus
        // runs between two different screens.
        second = !second;
        services.screens.open(second ? platform::qt::kPlaceholderSecondScreen : platform::qt::kPlaceholderScreen,
                              platform::Transition::CrossFade);
        // Frames at 60 Hz through the 400 ms fade, on the runtime's clock.
        const auto start = services.runtime.now();
        // Gives 26 frames: t = 400 is the 25th, and 416 falls just past the end of the fade, so
        // the frame after it is sampled too.
        for (int t = 16; t <= 416; t += 16) {
            const double before = threadSeconds();
            services.runtime.advanceTo(start + platform::Millis(t));
            bench::paintOnce(window);
            frames.push_back(threadSeconds() - before);

            const double bareBefore = threadSeconds();
            // Paints at once without the event loop, alternating with the app's frames so both
            // series meet the same machine conditions.
            floor.repaint();
            bareFrames.push_back(threadSeconds() - bareBefore);
        }
    }
    state.counters["p50_ms"] = percentile(frames, 0.5) * 1e3;
    state.counters["p99_ms"] = percentile(frames, 0.99) * 1e3;
    state.counters["bare_p99_ms"] = percentile(bareFrames, 0.99) * 1e3;
    // The lower bound avoids dividing by zero when the bare frames are too short for the clock.
    state.counters["ratio_p99"] = percentile(frames, 0.99) / std::max(1e-9, percentile(bareFrames, 0.99));
}
// The reported time spans a whole fade with both windows' frames; the per-frame figures are in the
// counters.
BENCHMARK(BM_CrossFadeFrameCpu)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
