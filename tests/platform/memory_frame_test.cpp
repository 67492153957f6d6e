// While something moves, each frame must run without allocating: a tween
// sliding a screen, a spinner turning, momentum carrying a list over rows
// already built. Allocations are counted by replacing the global operator
// new for this test program; the count only runs inside a measured frame.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "platform/animation.h"
#include "platform/node.h"
#include "platform/runtime.h"
#include "platform/stage.h"
#include "platform/widgets/activity_indicator.h"
#include "platform/widgets/table_view.h"
#include "sim/sim_fixture.h"

namespace {
bool gCounting = false;
long gAllocations = 0;
}  // namespace

// GCC sees these replacements inlined next to the malloc/free they wrap and
// flags a mismatch that is the point of the exercise.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
    if (gCounting) ++gAllocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The sanitizers intercept the nothrow form on their own; it must come from the
// same malloc as the forms above, or its delete looks mismatched to them.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (gCounting) ++gAllocations;
    return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using platform::Millis;

class FrameAllocationTest : public sim::SimFixture {
protected:
    // Allocations made by the frames from now to now + frames × 16 ms.
    long allocationsOver(int frames) {
        gAllocations = 0;
        for (int f = 0; f < frames; ++f) {
            gCounting = true;
            sim.runtime().advanceTo(sim.runtime().now() + Millis{16});
            gCounting = false;
        }
        return gAllocations;
    }
};

TEST_F(FrameAllocationTest, FramesOfMovingThingsAllocateNothing) {
    const struct {
        const char* name;
        std::function<void(sim::Sim&)> start;
    } cases[] = {
        {"a screen sliding in",
         [](sim::Sim& sim) {
             auto& screen = sim.stage().screenLayer().add(std::make_unique<platform::Group>());
             screen.add(std::make_unique<platform::Rect>(768, 1366, platform::Color::rgb(255, 255, 255)));
             screen.setX(768);
             (void)platform::tween(sim.runtime(), screen, {.duration = Millis{2000}, .moveTo = platform::Point{0, 0}});
         }},
        {"a spinner turning",
         [](sim::Sim& sim) {
             sim.stage().screenLayer().add(std::make_unique<platform::ActivityIndicator>(sim.runtime(), 40, platform::Color::rgb(0, 0, 0)))
                 .start();
         }},
        {"momentum over rows already built",
         [](sim::Sim& sim) {
             auto& table = sim.stage().screenLayer().add(std::make_unique<platform::TableView>(sim.runtime(), 768, 1000));
             for (int i = 0; i < 40; ++i) {
                 table.addRow({.height = 100, .build = [i](platform::Group& row, double) {
                                   row.add(std::make_unique<platform::Text>("Fila " + std::to_string(i),
                                                                            platform::Font{24, false},
                                                                            platform::Color::rgb(0, 0, 0)));
                               }});
             }
             for (std::size_t i = 0; i < table.rowCount(); ++i) (void)table.rowContent(i);  // every row built
             sim.drag({384, 900}, {384, 300}, 6, 60);  // a flick up: momentum follows
             ASSERT_TRUE(table.scrolling());
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim.stage().screenLayer().removeAllChildren();
        c.start(sim);
        (void)allocationsOver(2);  // the first frames may settle buffers
        ASSERT_TRUE(sim.runtime().wantsFrames());
        EXPECT_EQ(allocationsOver(20), 0);
    }
}

}  // namespace
