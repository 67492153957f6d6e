/*
 * Shows a long list of rows, building a row's nodes only when it is first shown or asked for.
 * specs_, rows_ and tops_ share one index: what the row is, its node once built, and where it
 * starts. Each offset change from the Scroller moves content_ and runs layout(), which hides rows
 * that left the view, realises those in it, pins the current section header and places the scroll
 * bar. Built rows are hidden, not dropped, until clear(). Touches find their row through the same
 * tops_.
 */
#include "platform/widgets/table_view.h"

#include <algorithm>

#include "platform/metrics.h"
#include "platform/stage.h"

namespace platform {

// A realised row: background, the screen's content, and the line under it.
struct TableView::Row : Group {
    // Both point to children owned by the row. The separator has no pointer of its own and is
    // found as the last child.
    Rect* background = nullptr;
    Group* content = nullptr;
};

// tops_ starts with a single 0, so its last entry is the content height even while there are no
// rows.
TableView::TableView(Runtime& runtime, double width, double height)
    : scroller_(runtime), tops_{0}, fill_(metrics::kWhite), highlight_(metrics::kRowHighlight),
      separator_(metrics::kSeparator) {
    setSize(width, height);
    setClip(true);
    content_ = &add(std::make_unique<Group>());
    // Section rows are drawn after body rows so a pinned header covers the row sliding under it.
    body_ = &content_->add(std::make_unique<Group>());
    heads_ = &content_->add(std::make_unique<Group>());
    bar_ = &add(std::make_unique<Group>());
    content_->setName("table content");
    bar_->setName("scroll bar");
    bar_->setHitEnabled(false);
    scroller_.setExtent(0, height);
    scroller_.onOffset = [this](double offset) {
        content_->setY(-offset);
        layout();
    };
    scroller_.onDragStart = [this] {
        // Forgetting the row here is what keeps the end of a drag from counting as a tap.
        touchRow_ = -1;
        setHighlight(-1);
    };
    onTouch = [this](const Touch& t) { return handle(t); };
    onWheel = [this](double dy, bool glide) { return glide ? scroller_.glideBy(dy) : scroller_.scrollBy(dy); };
}

TableView::~TableView() = default;

// ---- rows -------------------------------------------------------------------------

void TableView::addRow(RowSpec row) {
    if (row.height <= 0) row.height = row.section ? metrics::kSectionHeight : metrics::kRowHeight;
    const std::size_t index = specs_.size();
    const bool section = row.section;
    // tops_ has one entry more than there are rows: heights 40 and 40 give 0, 40, 80. Entry i + 1
    // is the bottom of row i, and the last one is the content height that setExtent() needs below.
    tops_.push_back(tops_.back() + row.height);
    if (section) sections_.push_back(index);
    specs_.push_back(std::move(row));
    rows_.push_back(nullptr);
    scroller_.setExtent(contentHeight(), height());
    // Only a row that lands in the view needs building now.
    if (tops_[index] < contentOffset() + height()) layout();
    else placeScrollBar();
}

void TableView::clear() {
    body_->removeAllChildren();
    heads_->removeAllChildren();
    specs_.clear();
    tops_.assign(1, 0.0);
    rows_.clear();
    sections_.clear();
    shownFirst_ = shownLast_ = 0;
    pinned_ = highlighted_ = touchRow_ = -1;
    // Has to follow the resets above: when the table was scrolled, this moves the offset to 0 and
    // runs layout() at once, which must find an empty table with no old indices.
    scroller_.setExtent(0, height());
    scroller_.scrollTo(0);
    content_->setY(0);
    placeScrollBar();
}

bool TableView::realised(std::size_t index) const { return index < rows_.size() && rows_[index]; }

const Node* TableView::realisedRow(std::size_t index) const { return realised(index) ? rows_[index] : nullptr; }

Group& TableView::rowContent(std::size_t index) { return *realise(index).content; }

RectF TableView::rowFrame(std::size_t index) const {
    // A pinned header's node stands away from its place in tops_, so a built row is asked for its
    // real position. The result is relative to the view, not to the content.
    const double y = realised(index) ? rows_[index]->y() : tops_[index];
    return {0, y - contentOffset(), width(), rowHeight(index)};
}

bool TableView::rowReacts(std::size_t index) const {
    return index < specs_.size() && (specs_[index].onPress || specs_[index].onTap);
}

long TableView::rowContaining(const Node& node) const {
    // Climbs to the direct child of body_ or heads_, which is the row's own node. A node outside
    // both runs out of parents and gives -1.
    const Node* n = &node;
    while (n && n->parent() != body_ && n->parent() != heads_) n = n->parent();
    if (!n) return -1;
    const auto it = std::find(rows_.begin(), rows_.end(), n);
    return it == rows_.end() ? -1 : long(it - rows_.begin());
}

void TableView::revealRow(std::size_t index) {
    if (index >= specs_.size() || specs_[index].section) return;
    const double top = tops_[index], bottom = tops_[index + 1];
    // A pinned section row covers the top of the view.
    double covered = 0;
    // sections_ is in ascending order and index is not a section itself, so the entry before this
    // one is the header the row belongs to.
    const auto after = std::upper_bound(sections_.begin(), sections_.end(), index);
    if (after != sections_.begin()) covered = rowHeight(*(after - 1));
    const double offset = contentOffset();
    // With a header of 20 and a row at 100, an offset of 90 scrolls to 80, which puts the row just
    // under the header.
    if (top - covered < offset) scroller_.scrollTo(top - covered);
    else if (bottom > offset + height()) scroller_.scrollTo(bottom - height());
}

double TableView::rowHeight(std::size_t index) const { return tops_[index + 1] - tops_[index]; }

double TableView::contentHeight() const { return tops_.back(); }

TableView::Row& TableView::realise(std::size_t index) {
    if (rows_[index]) return *rows_[index];
    const RowSpec& spec = specs_[index];
    const double w = width(), h = rowHeight(index);
    auto row = std::make_unique<Row>();
    row->setPosition(0, tops_[index]);
    row->setSize(w, h);
    // A highlighted_ of -1 becomes the largest size_t here and matches no row. A row built while
    // it is highlighted starts in the right colour.
    row->background = &row->add(std::make_unique<Rect>(w, h, index == std::size_t(highlighted_) ? highlight_ : fill_));
    row->content = &row->add(std::make_unique<Group>());
    row->content->setSize(w, h);
    // Raised by half its thickness so the stroke stays inside the row. It must remain the last
    // child, because setSeparatorColor() looks for it there.
    row->add(std::make_unique<Line>(Point{0, h - metrics::kSeparatorWidth / 2}, Point{w, h - metrics::kSeparatorWidth / 2},
                                    separator_, metrics::kSeparatorWidth));
    Row& ref = (spec.section ? heads_ : body_)->add(std::move(row));
    // Recorded before build runs, so a rowContent() call for this index from inside build gets
    // this row instead of making a second one.
    rows_[index] = &ref;
    // Hidden until the layout shows it; built after it is in the tree so texts measure with the stage's metrics.
    ref.setVisible(false);
    if (spec.build) {
        const auto build = spec.build;  // a copy: build may add rows and move the specs
        build(*ref.content, w);
    }
    return ref;
}

// ---- layout ---------------------------------------------------------------------------

std::size_t TableView::firstRowBelow(double y) const {
    // The first row whose bottom edge is below y.
    return std::size_t(std::upper_bound(tops_.begin() + 1, tops_.end(), y) - (tops_.begin() + 1));
}

void TableView::showRow(std::size_t index, bool shown) {
    // Showing a row builds it if needed, while hiding one that was never built does nothing.
    if (shown) realise(index).setVisible(true);
    else if (rows_[index]) rows_[index]->setVisible(false);
}

void TableView::layout() {
    const double top = contentOffset(), bottom = top + height();
    const std::size_t first = firstRowBelow(top);
    // last is exclusive. With rows of 40, an offset of 50 and a view of 100, first is 1 and last
    // is 4, so rows 1 to 3 are shown.
    std::size_t last = first;
    while (last < specs_.size() && tops_[last] < bottom) ++last;
    for (std::size_t i = shownFirst_; i < std::min(shownLast_, specs_.size()); ++i) {
        if (i < first || i >= last) showRow(i, false);
    }
    // Stored before rows are built: a build that calls addRow() can run layout() again inside this
    // one, and that call hides rows by this range. pinSection() reads it too.
    shownFirst_ = first;
    shownLast_ = last;
    // Indexed by position, not iterator: realising runs screen code.
    for (std::size_t i = first; i < last && i < specs_.size(); ++i) showRow(i, true);
    pinSection();
    placeScrollBar();
}

void TableView::pinSection() {
    const double offset = contentOffset();
    // The section whose rows are at the top of the view: the last one starting at or above it.
    const auto after = std::upper_bound(sections_.begin(), sections_.end(), offset,
                                        [this](double y, std::size_t s) { return y < tops_[s]; });
    const long now = after == sections_.begin() ? -1 : long(*(after - 1));
    // The header pinned before goes back to its own place and stays visible only if that lies
    // within the shown range.
    if (pinned_ >= 0 && pinned_ != now && std::size_t(pinned_) < specs_.size() && rows_[std::size_t(pinned_)]) {
        const auto old = std::size_t(pinned_);
        rows_[old]->setY(tops_[old]);
        showRow(old, old >= shownFirst_ && old < shownLast_);
    }
    pinned_ = now;
    if (now < 0) return;
    const auto s = std::size_t(now);
    // With a header of 20, the next section at 200 and an offset of 190, y falls from 190 to 180,
    // so half of the header is pushed out of the view.
    double y = std::max(tops_[s], offset);
    // The next section pushes this one up instead of sliding under it.
    if (after != sections_.end()) y = std::min(y, tops_[*after] - rowHeight(s));
    // layout() hides a header whose own place has left the view, so it is shown again here, and
    // built if the view jumped past it.
    showRow(s, true);
    rows_[s]->setY(y);
}

// The bar's frame size comes from the stage's images, so it is placed again once they can be
// asked.
void TableView::attachedTo(Stage*) { placeScrollBar(); }

void TableView::setScrollBar(std::string sheet) {
    barSheet_ = std::move(sheet);
    bar_->removeAllChildren();
    // The sheet's three frames become the top cap, the stretched middle and the bottom cap, in the
    // order placeScrollBar() expects.
    for (int frame = 0; frame < 3; ++frame) {
        auto& piece = bar_->add(std::make_unique<Image>(barSheet_));
        piece.setSheet(3, frame);
    }
    placeScrollBar();
}

void TableView::placeScrollBar() {
    const bool shown = !barSheet_.empty() && contentHeight() > height();
    bar_->setVisible(shown);
    if (!shown || bar_->children().size() != 3) return;
    Size frame{metrics::kScrollBarWidth, metrics::kScrollBarWidth};
    if (const Stage* s = stage()) {
        const Size file = s->images().imageSize(barSheet_);
        if (file.width > 0 && file.height > 0) frame = {file.width / 3, file.height};
    }
    // At most half the minimum length, so the two caps always fit and the middle piece never gets
    // a negative height.
    const double cap = std::min(frame.height, metrics::kScrollBarMinLength / 2);
    // The bar takes the share of the view that the view takes of the content: 400 of 1600 gives
    // 100, unless the minimum is longer. At offset 600 of 1200 its top is then at 300 / 2 = 150.
    const double length = std::max(metrics::kScrollBarMinLength, height() * height() / contentHeight());
    const double max = scroller_.maxOffset();
    const double top = max > 0 ? (height() - length) * contentOffset() / max : 0;
    const double x = width() - frame.width;
    auto piece = [&](int i) -> Node& { return *bar_->children()[std::size_t(i)]; };
    piece(0).setPosition(x, top);
    piece(0).setSize(frame.width, cap);
    piece(1).setPosition(x, top + cap);
    piece(1).setSize(frame.width, length - 2 * cap);
    piece(2).setPosition(x, top + length - cap);
    piece(2).setSize(frame.width, cap);
}

// ---- look ---------------------------------------------------------------------------------

void TableView::setSeparatorColor(Color color) {
    separator_ = color;
    for (Row* r : rows_) {
        if (r) static_cast<Line&>(*r->children().back()).setColor(color);
    }
}

void TableView::setRowColors(Color fill, Color highlight) {
    fill_ = fill;
    highlight_ = highlight;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i]) rows_[i]->background->setFill(long(i) == highlighted_ ? highlight_ : fill_);
    }
}

void TableView::setHighlight(long index) {
    if (index == highlighted_) return;
    if (highlighted_ >= 0 && realised(std::size_t(highlighted_))) rows_[std::size_t(highlighted_)]->background->setFill(fill_);
    // Kept even if the row is not built yet, since realise() reads it when choosing the
    // background.
    highlighted_ = index;
    if (index >= 0 && realised(std::size_t(index))) rows_[std::size_t(index)]->background->setFill(highlight_);
}

// ---- scrolling and touch --------------------------------------------------------------------

void TableView::scrollTo(double offset) { scroller_.scrollTo(offset); }

long TableView::rowAt(Point local) const {
    // The pinned header is tested first because it is drawn over the body row that tops_ would
    // give for the same point.
    if (pinned_ >= 0) {
        const RectF pinned = rowFrame(std::size_t(pinned_));
        if (local.y >= pinned.y && local.y < pinned.y + pinned.height) return pinned_;
    }
    const double y = local.y + contentOffset();
    if (y < 0 || y >= contentHeight()) return -1;
    // A row owns its top edge but not its bottom one: with tops 0, 40, 80, a y of 40 gives row 1.
    return long(firstRowBelow(y));
}

bool TableView::handle(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began: {
            scroller_.began(touch);
            const long row = rowAt(fromStage(touch.pos));
            const bool reacts = row >= 0 && (specs_[std::size_t(row)].onPress || specs_[std::size_t(row)].onTap);
            // A row that only highlights is remembered too, so it lights up under the finger
            // though it has nothing to call.
            touchRow_ = reacts || (row >= 0 && specs_[std::size_t(row)].highlights) ? row : -1;
            setHighlight(touchRow_);
            // Copied and called last: the handler may clear this table.
            if (auto press = reacts ? specs_[std::size_t(row)].onPress : nullptr) press();
            return true;
        }
        case TouchPhase::Moved: scroller_.moved(touch); return true;
        case TouchPhase::Ended: {
            scroller_.ended(touch);  // may still turn into a drag, which drops touchRow_
            const long row = touchRow_;
            touchRow_ = -1;
            setHighlight(-1);
            // The finger must be released on the row it went down on. A row of 0 or more still
            // indexes specs_, as clear() sets touchRow_ to -1.
            const bool same = row >= 0 && rowAt(fromStage(touch.pos)) == row;
            if (auto tap = same ? specs_[std::size_t(row)].onTap : nullptr) tap();
            return true;
        }
        case TouchPhase::Cancelled:
            scroller_.cancelled();
            touchRow_ = -1;
            setHighlight(-1);
            return true;
    }
    return true;
}

}  // namespace platform
