/*
 * Draws a filled band with centred text lines straight into a screen's root group, and shortens a
 * list so that it begins where such a band ends.
 */
#include "screens/grade_entry/grade_look.h"

#include <memory>

#include "platform/widgets/table_view.h"

namespace screens::grade_entry {

platform::Rect& addBand(platform::Group& root, const platform::RectF& area, const Band& band) {
    auto& rect = root.add(std::make_unique<platform::Rect>(area.width, band.height, band.fill));
    rect.setPosition(area.x, band.top);
    // One gap more than there are lines: two lines in a height of 110 sit about 36.7 and 73.3
    // below the top.
    const double step = band.height / double(band.lines.size() + 1);
    for (std::size_t i = 0; i < band.lines.size(); ++i) {
        auto& text = root.add(std::make_unique<platform::Text>(
            band.lines[i].text, platform::Font{.size = band.fontSize, .bold = band.lines[i].bold}, band.textColour,
            platform::Align::Center));
        text.setAnchor(0.5, 0.5);
        text.setPosition(area.x + area.width / 2, band.top + step * double(i + 1));
    }
    return rect;
}

void startListAt(platform::TableView& table, double top) {
    // Read before the resize, since it depends on the old height; a top below it gives height
    // zero.
    const double bottom = table.y() + table.height();
    table.setSize(table.width(), std::max(0.0, bottom - top));
    table.setY(top);
}

}  // namespace screens::grade_entry
