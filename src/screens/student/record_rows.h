#pragma once

// Row pieces the student record screens draw themselves (the common text row
// does not cover styled lines, icons, charts or badges).

#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/widgets/table_view.h"

namespace screens {

struct StyledLine {
    std::string text;
    platform::Font font;
    platform::Color colour;
};

// A row of lines spread evenly over its height, inset like the common rows;
// it reacts to no touch.
[[nodiscard]] platform::RowSpec linesRow(std::vector<StyledLine> lines, double height);

// Draws `lines` into `content`, spread evenly over `height`, from the left inset.
void drawLines(platform::Group& content, const std::vector<StyledLine>& lines, double height);

// A row with a bold title at its top, what `draw` puts under it, and a dark
// line closing it (the averages chart, the summary badges).
[[nodiscard]] platform::RowSpec titledRow(std::string title, double height,
                                          std::function<void(platform::Group& content, double width)> draw);

// A dark line along the bottom edge of a row `width` × `height`.
void closeRow(platform::Group& content, double width, double height);

}  // namespace screens
