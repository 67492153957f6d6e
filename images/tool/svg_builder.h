#pragma once

// Turns a job of the catalog into SVG text: fills the template's ${name}
// slots from the job's values (a value "@name" is the glyph file
// glyphs/name.svg, itself filled in turn), lays out the caption, and gives
// every template the size values w, h, wi, hi (inset by 4), wi2, hi2 (inset
// by 14), r, ri, ri2 (half heights), sx, sy (size / 100, for glyphs drawn in
// a 100 × 100 box).

#include <cstddef>
#include <map>
#include <string>

#include "catalog.h"

namespace art {

class SvgBuilder {
public:
    explicit SvgBuilder(const Catalog& catalog) : catalog_(catalog) {}

    // Throws std::runtime_error naming the file and the missing value or the caption that does not fit.
    [[nodiscard]] std::string frameSvg(const Job& job, std::size_t frame);

private:
    [[nodiscard]] std::string expand(const std::string& text, const Vars& vars, const std::string& file, int depth);
    [[nodiscard]] const std::string& glyph(const std::string& name);
    void layoutCaption(const Job& job, Vars& vars);

    const Catalog& catalog_;
    std::map<std::string, std::string> glyphs_;
};

}  // namespace art
