/*
 * Builds list rows whose strip, arrow, note, extra drawing and touch handling depend on the
 * options given, and can embolden the last text of a drawn row.
 */
#include "screens/grade_entry/grade_list.h"

#include "platform/metrics.h"
#include "platform/widgets/table_view.h"

namespace screens::grade_entry {

void EntryList::addEntryRow(const core::Json& r, std::vector<std::string> lines, EntryRow options) {
    const std::size_t index = table().rowCount();
    // A frame with no positive row height falls back to the common one.
    const double height = frameSpec().rowHeight > 0 ? frameSpec().rowHeight : platform::metrics::kRowHeight;
    platform::RowSpec spec{.height = height};
    spec.build = [this, lines = std::move(lines), options, height](platform::Group& content, double width) {
        drawRowLines(content, width, height, lines, {.strip = options.strip, .opens = options.arrow, .note = options.note});
        if (options.decorate) options.decorate(content, width, height);
    };
    // Otherwise both handlers stay unset.
    if (options.reacts) {
        spec.onPress = [this, index, r] { touchRow(index, r, false); };
        spec.onTap = [this, index, r] { touchRow(index, r, true); };
    }
    addCustomRow(std::move(spec));
}

void EntryList::boldLastLine(platform::Group& content) {
    // Searching from the end skips anything drawn after the last text, such as an image; with no
    // text, nothing changes.
    for (auto it = content.children().rbegin(); it != content.children().rend(); ++it) {
        if ((*it)->kind() != platform::NodeKind::Text) continue;
        auto& text = static_cast<platform::Text&>(**it);
        text.setFont({.size = text.font().size, .bold = true});
        return;
    }
}

}  // namespace screens::grade_entry
