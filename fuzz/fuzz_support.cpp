/*
 * Builds signed-in app runs for the fuzz targets and helps them drive and measure what results.
 * Two things outlive a single run, held in function-local statics: the bytes of the signed-in
 * record and the list of screen identifiers. Whichever SignedIn is constructed first fills the
 * record, and that may be the probe that screenIdentifiers() builds.
 */
#include "fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/node.h"
#include "platform/widgets/table_view.h"
#include "screens/register.h"

namespace fuzz {

void check(bool ok, std::string_view what) {
    if (ok) return;
    // A string_view need not end in NUL, so the length is passed as the precision.
    std::fprintf(stderr, "invariant broken: %.*s\n", int(what.size()), what.data());
    std::abort();
}

std::string_view asText(std::span<const std::uint8_t> bytes) {
    // The view borrows the input, so it must not outlive it.
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

namespace {

// The signed-in record is written once per process through the setters and
// then copied byte for byte: the setters open the file a dozen times, which
// would cost more than the input being tried.
void writeSignedInRecord(sim::AppHarness& app) {
    app.writeRecord();
    app.signIn(sim::kStudent);
    app.store.setJsonBody("eyJkYXRhIjp7ImlkX3RlcmNlcm8iOjY1fX0=");
    app.store.setIdAlumPrograma("901");
    app.store.setCodUnidad("12");
}

// Depth first, a node before its children, so the first table in tree order wins.
platform::TableView* findTable(platform::Node& node) {
    if (auto* table = dynamic_cast<platform::TableView*>(&node)) return table;
    for (const auto& child : node.children()) {
        if (auto* table = findTable(*child)) return table;
    }
    return nullptr;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

SignedIn::SignedIn() {
    static std::string record;
    if (record.empty()) {
        writeSignedInRecord(*this);
        record = readFile(store.path());
        check(!record.empty(), "the signed-in record was written");
    } else {
        // The temporary stream closes at the end of this statement, so the record is on disk
        // before the screens are registered.
        std::ofstream(store.path(), std::ios::binary | std::ios::trunc) << record;
    }
    screens::registerAllScreens(sim.registry(), context);
}

bool tapFirstVisibleRow(sim::Sim& sim) {
    auto* screen = sim.screens().current();
    auto* table = screen ? findTable(screen->root()) : nullptr;
    if (!table) return false;
    for (std::size_t i = 0; i < table->rowCount(); ++i) {
        if (const auto rect = sim.visibleRect(table->rowContent(i))) {
            // The middle of the part in view, not of the whole row: x 10 and width 100 tap at 60.
            sim.tapAt({rect->x + rect->width / 2, rect->y + rect->height / 2});
            return true;
        }
    }
    return false;
}

std::size_t depthOf(const platform::Json& value) {
    std::size_t deepest = 0;
    std::vector<std::pair<const platform::Json*, std::size_t>> open{{&value, 1}};
    while (!open.empty()) {
        // Copied, not referenced: pop_back destroys the entry.
        const auto [node, depth] = open.back();
        open.pop_back();
        // Scalars add no depth: in [[1], 2] the 1 is queued at 3 but skipped, giving 2.
        if (!node->is_structured()) continue;
        deepest = std::max(deepest, depth);
        for (const auto& child : *node) open.emplace_back(&child, depth + 1);
    }
    return deepest;
}

const std::vector<std::string>& screenIdentifiers() {
    static const std::vector<std::string> ids = [] {
        SignedIn probe;
        return probe.sim.registry().identifiers();
    }();
    return ids;
}

}  // namespace fuzz
