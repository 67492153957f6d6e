#pragma once

// A scrolling list of fixed-height rows: white rows divided by separator
// lines, a light highlight while a row is pressed, section rows that stay
// pinned at the top while their section scrolls under them, momentum, and a
// scroll bar from a three-frame image sheet (top, middle, bottom) while the
// content is taller than the view.
//
// Rows are realised lazily: a row's content is built the first time it comes
// into view (or rowContent(i) is asked) and then kept until clear(), so nodes
// a screen builds inside a row stay valid until then. Adding rows costs only
// their specs, whatever the count.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/widgets/scroller.h"

namespace platform {

class Runtime;

struct RowSpec {
    double height = 0;     // 0: metrics::kRowHeight (kSectionHeight for sections)
    bool section = false;  // pinned on top while its rows scroll
    // Fills the row; content's origin is the row's top-left, `width` the row width.
    std::function<void(Group& content, double width)> build{};
    std::function<void()> onPress{};  // finger down on the row
    std::function<void()> onTap{};    // released on the same row without a drag
    bool highlights = false;          // highlighted while pressed even without handlers
};

class TableView : public Group {
public:
    TableView(Runtime& runtime, double width, double height);
    ~TableView() override;

    // ---- rows
    void addRow(RowSpec row);
    void clear();  // deletes every row and scrolls back to the top
    [[nodiscard]] std::size_t rowCount() const { return specs_.size(); }
    [[nodiscard]] Group& rowContent(std::size_t index);  // realises the row when needed
    [[nodiscard]] bool realised(std::size_t index) const;
    [[nodiscard]] RectF rowFrame(std::size_t index) const;  // in the table's own units, scrolled
    // A row with a press or tap handler (a focus stop of its own).
    [[nodiscard]] bool rowReacts(std::size_t index) const;
    // The row whose content holds `node`; -1 when none does.
    [[nodiscard]] long rowContaining(const Node& node) const;
    // Scrolls the least distance that shows the whole row (below a pinned
    // section row, when one covers the top).
    void revealRow(std::size_t index);

    // ---- look
    void setScrollBar(std::string sheet = "images/scrollbar.png");
    void setSeparatorColor(Color color);
    void setRowColors(Color fill, Color highlight);
    [[nodiscard]] double contentHeight() const;
    [[nodiscard]] double width() const { return size().width; }
    [[nodiscard]] double height() const { return size().height; }

    // ---- scrolling
    void scrollTo(double offset);
    [[nodiscard]] double contentOffset() const { return scroller_.offset(); }
    [[nodiscard]] double maxOffset() const { return scroller_.maxOffset(); }
    [[nodiscard]] bool scrolling() const { return scroller_.moving(); }
    [[nodiscard]] Scroller& scroller() { return scroller_; }

    // ---- for assistive tools
    [[nodiscard]] const Node* realisedRow(std::size_t index) const;  // the row's node; null until realised
    [[nodiscard]] bool isSection(std::size_t index) const { return specs_[index].section; }

    // ---- introspection (tests)
    [[nodiscard]] long pinnedSection() const { return pinned_; }  // -1: none
    [[nodiscard]] long highlightedRow() const { return highlighted_; }

protected:
    void attachedTo(Stage* stage) override;

private:
    struct Row;
    bool handle(const Touch& touch);
    void layout();
    void realiseRange(std::size_t first, std::size_t last);
    Row& realise(std::size_t index);
    void pinSection();
    void placeScrollBar();
    void setHighlight(long index);
    void showRow(std::size_t index, bool shown);
    [[nodiscard]] long rowAt(Point local) const;
    [[nodiscard]] std::size_t firstRowBelow(double y) const;
    [[nodiscard]] double rowHeight(std::size_t index) const;

    Scroller scroller_;
    std::vector<RowSpec> specs_;
    std::vector<double> tops_;   // prefix sums: tops_[i] = top of row i in content units
    std::vector<Row*> rows_;     // realised row nodes (owned by body_ / heads_), null until built
    std::vector<std::size_t> sections_;  // indices of section rows, ascending
    Group* content_;   // moves by -offset
    Group* body_;      // body rows
    Group* heads_;     // section rows, above the body
    Group* bar_;       // scroll bar pieces
    std::string barSheet_;
    Color fill_, highlight_, separator_;
    std::size_t shownFirst_ = 0, shownLast_ = 0;  // visible body range [first, last)
    long pinned_ = -1, highlighted_ = -1, touchRow_ = -1;
};

}  // namespace platform
