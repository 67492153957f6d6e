#include "platform/web/canvas_metrics.h"

#include <array>

#include "platform/web/browser.h"

namespace platform::web {

namespace {
constexpr std::size_t kMaxCachedWidths = 8192;  // distinct texts kept before the cache starts over
double perUnit(const Font& font) { return font.size / CanvasMetrics::kReferenceSize; }
}  // namespace

const CanvasMetrics::Facts& CanvasMetrics::facts(bool bold) const {
    auto& known = facts_[bold ? 1 : 0];
    if (!known) {
        std::array<double, 2> out{};
        telva_font_facts(bold ? 1 : 0, out.data());
        known = Facts{out[0], out[1]};
    }
    return *known;
}

double CanvasMetrics::width(std::string_view utf8, const Font& font) const {
    auto& cache = widths_[font.bold ? 1 : 0];
    auto it = cache.find(utf8);
    if (it == cache.end()) {
        if (cache.size() >= kMaxCachedWidths) cache.clear();
        it = cache.emplace(std::string(utf8), telva_measure(utf8.data(), int(utf8.size()), font.bold ? 1 : 0)).first;
    }
    return it->second * perUnit(font);
}

// DejaVu Sans has no gap between lines, so a line is its box, as the
// desktop's font metrics give it.
double CanvasMetrics::lineHeight(const Font& font) const { return lineBox(font); }

double CanvasMetrics::lineBox(const Font& font) const {
    const Facts& f = facts(font.bold);
    return (f.ascent + f.descent) * perUnit(font);
}

double CanvasMetrics::ascent(const Font& font) const { return facts(font.bold).ascent * perUnit(font); }

Size PageImages::imageSize(std::string_view file) const {
    // A resource never changes on disk; a file (a path) may be written again at any time.
    const int writes = file.starts_with('/') ? telva_file_writes() : 0;
    auto it = sizes_.find(file);
    if (it != sizes_.end() && it->second.writes == writes) return it->second.size;
    std::array<double, 2> out{};
    telva_image_size(file.data(), int(file.size()), out.data());
    const Known known{{out[0], out[1]}, writes};
    if (it != sizes_.end()) it->second = known;
    else sizes_.emplace(std::string(file), known);
    return known.size;
}

}  // namespace platform::web
