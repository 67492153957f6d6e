#pragma once

// The list frame with the two row forms grade entry needs beyond the common
// ones: a row that reacts to touches without showing the arrow (an item
// closed to the teacher), and a row with extra marks or a bold value line
// drawn after its text lines. Rows are still built lazily, when they come
// into view.

#include <functional>
#include <string>
#include <vector>

#include "core/list_screen.h"

namespace screens::grade_entry {

struct EntryRow {
    bool arrow = false;   // the row arrow at the right end
    bool reacts = false;  // press / tap call tapped(row)
    std::string strip{};  // status strip at the left edge
    std::string note{};   // read by assistive tools after the lines: what only the strip shows
    // Runs after the text lines are drawn, with the row's content, width and height.
    std::function<void(platform::Group& content, double width, double height)> decorate{};
};

class EntryList : public core::ListScreen {
public:
    using ListScreen::ListScreen;

protected:
    void addEntryRow(const core::Json& r, std::vector<std::string> lines, EntryRow options);
    // Turns the last text line of a row's content bold.
    static void boldLastLine(platform::Group& content);
};

}  // namespace screens::grade_entry
