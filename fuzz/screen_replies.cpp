// Every registered screen's reply handling fed arbitrary bytes. The first
// byte picks the screen (in the registry's sorted order); the screen is opened
// for a signed-in person, its first request is answered with the rest of the
// input, the clock runs on, and the first visible list row, if any, is
// tapped. Nothing may crash, throw or leak, whatever the reply holds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/node.h"
#include "platform/widgets/table_view.h"

namespace {

platform::TableView* findTable(platform::Node& node) {
    if (auto* table = dynamic_cast<platform::TableView*>(&node)) return table;
    for (const auto& child : node.children()) {
        if (auto* table = findTable(*child)) return table;
    }
    return nullptr;
}

void tapFirstVisibleRow(sim::Sim& sim) {
    auto* screen = sim.screens().current();
    auto* table = screen ? findTable(screen->root()) : nullptr;
    if (!table) return;
    for (std::size_t i = 0; i < table->rowCount(); ++i) {
        if (const auto rect = sim.visibleRect(table->rowContent(i))) {
            sim.tapAt({rect->x + rect->width / 2, rect->y + rect->height / 2});
            return;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& ids = fuzz::screenIdentifiers();
    const std::string& identifier = ids[data[0] % ids.size()];
    const std::string body(fuzz::asText({data + 1, size - 1}));

    fuzz::SignedIn run;
    if (!run.sim.openScreen(identifier)) return 0;
    if (run.sim.http.pendingCount() > 0) run.sim.http.answer("", 200, body);
    run.sim.advance(3000);
    tapFirstVisibleRow(run.sim);
    run.sim.advance(3000);
    return 0;
}
