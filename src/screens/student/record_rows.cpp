/*
 * Builds row specs whose closures draw into the group they are given, with drawLines() placing the
 * text for both kinds of row.
 */
#include "screens/student/record_rows.h"

#include <memory>
#include <utility>

#include "platform/metrics.h"

namespace screens {

namespace m = platform::metrics;

platform::RowSpec linesRow(std::vector<StyledLine> lines, double height) {
    // The lines move into the closure, so the row does not depend on the caller's vector.
    return {.height = height, .build = [lines = std::move(lines), height](platform::Group& content, double) {
                drawLines(content, lines, height);
            }};
}

void drawLines(platform::Group& content, const std::vector<StyledLine>& lines, double height) {
    // Dividing by one more than the line count keeps text off both edges and avoids a zero divisor
    // for an empty list. Two lines in 100 units are centred at about 33 and 67.
    const double step = height / double(lines.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto& text = content.add(std::make_unique<platform::Text>(lines[i].text, lines[i].font, lines[i].colour));
        text.setAnchor(0, 0.5);
        text.setPosition(m::kRowPaddingX, step * double(i + 1));
    }
}

platform::RowSpec titledRow(std::string title, double height,
                            std::function<void(platform::Group& content, double width)> draw) {
    constexpr double kTitleBand = 52;  // the title is centred in this band at the top
    return {.height = height,
            .build = [title = std::move(title), height, draw = std::move(draw)](platform::Group& content, double width) {
                // A single line in the 52-unit band is centred at 26.
                drawLines(content, {{title, {.size = m::kFontRow, .bold = true}, m::kTextDark}}, kTitleBand);
                draw(content, width);
                closeRow(content, width, height);
            }};
}

void closeRow(platform::Group& content, double width, double height) {
    constexpr double kWidth = 2;
    // Raising the line by half its width keeps it inside the row: at height 190 it covers 188 to
    // 190.
    content.add(std::make_unique<platform::Line>(platform::Point{0, height - kWidth / 2},
                                                 platform::Point{width, height - kWidth / 2}, m::kDarkGrey, kWidth));
}

}  // namespace screens
