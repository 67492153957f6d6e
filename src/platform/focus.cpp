/*
 * Keeps one focused place per stage and turns keyboard actions into touches on it. Each move
 * gathers the reachable places afresh from the node tree, sorts them by reading key, picks one,
 * scrolls it into view and then records it. The stored place is checked again on every read,
 * because nodes, rows and screens can change between calls. A focused node points back here
 * through focusedBy_, so code that replaces the stored place must also keep that link right.
 * Handlers are told after the new state is in place.
 */
#include "platform/focus.h"

#include <algorithm>

#include "platform/node.h"
#include "platform/reading_order.h"
#include "platform/screen.h"
#include "platform/stage.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/table_view.h"

namespace platform {

namespace {

Point centre(const RectF& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

// Boxes that do not overlap give a zero size, never a negative one: spans 0 to 10 and 20 to 30
// give right - x = -10, clamped to 0. Callers test for an empty box with width or height <= 0.
RectF intersect(const RectF& a, const RectF& b) {
    const double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const double right = std::min(a.x + a.width, b.x + b.width), bottom = std::min(a.y + a.height, b.y + b.height);
    return {x, y, std::max(0.0, right - x), std::max(0.0, bottom - y)};
}

// A node counts as its own ancestor, and a null node has none. The scope test and the cover test
// both rely on this.
bool isAncestor(const Node& ancestor, const Node* node) {
    for (; node; node = node->parent()) {
        if (node == &ancestor) return true;
    }
    return false;
}

// A row's box on the stage.
RectF rowOnStage(const TableView& table, std::size_t row) {
    const RectF local = table.rowFrame(row);
    const Point top = table.toStage({local.x, local.y});
    // Row frames are in the table's own units, so their size is scaled by how large the table is
    // drawn: a table 400 wide shown 200 wide gives k = 0.5. The floor of 1.0 keeps a table without
    // width from dividing by zero.
    const double k = table.contentFrame().width / std::max(1.0, table.width());
    return {top.x, top.y, local.width * k, local.height * k};
}

// A place found in the tree and where it reads: one (x, y) per level, the
// outermost first; a scroll container is a level of its own, and inside it
// positions are taken as if it were not scrolled.
struct Candidate {
    FocusTarget target;
    ReadingKey key;
    Node* container = nullptr;  // the innermost table / scroll view holding it
};

// Walks the tree depth first and appends a candidate for each place it finds. The prefix holds the
// key levels of the enclosing containers, and shift is the scroll offset added back to y, so
// scrolling does not change the order.
class Gatherer {
public:
    explicit Gatherer(std::vector<Candidate>& out) : out_(out) {}

    void node(Node& n, ReadingKey prefix, double shift, Node* container) {
        if (!n.visible() || n.alpha() <= 0) return;
        // Tables are tested before actionable(), so a table is entered row by row even if it is
        // itself marked actionable.
        if (auto* table = dynamic_cast<TableView*>(&n)) return rows(*table, std::move(prefix), shift);
        if (n.actionable()) {
            auto key = prefix;
            const Point c = centre(n.contentFrame());
            // A button seen at y = 50 in a view scrolled by 300 gets the key y = 350, its place in
            // the unscrolled content.
            key.push_back({c.x, c.y + shift});
            out_.push_back({{&n, -1}, std::move(key), container});
            return;  // what a button holds is the button
        }
        if (auto* scroll = dynamic_cast<ScrollView*>(&n)) {
            prefix.push_back(centre(scroll->contentFrame()));
            for (const auto& child : scroll->content().children()) node(*child, prefix, scroll->contentOffset(), scroll);
            return;
        }
        for (const auto& child : n.children()) node(*child, prefix, shift, container);
    }

private:
    // A reacting row is one place; the places inside any other row (its
    // checkboxes) follow in row order. Rows are realised for that: the
    // keyboard may reach rows no finger has scrolled to yet.
    void rows(TableView& table, ReadingKey prefix, double shift) {
        const Point c = centre(table.contentFrame());
        prefix.push_back({c.x, c.y + shift});
        for (std::size_t i = 0; i < table.rowCount(); ++i) {
            const RectF r = table.rowFrame(i);
            const Point at{r.x + r.width / 2, r.y + r.height / 2 + table.contentOffset()};
            if (table.rowReacts(i)) {
                auto key = prefix;
                key.push_back(at);
                out_.push_back({{&table, long(i)}, std::move(key), &table});
                continue;
            }
            std::vector<Candidate> inside;
            // The nested gatherer starts with an empty prefix, so its keys are relative to the
            // row. The loop below puts the table and row levels in front: a checkbox ends up with
            // the key {table, row, checkbox}.
            Gatherer(inside).node(table.rowContent(i), {}, table.contentOffset(), &table);
            for (auto& candidate : inside) {
                auto key = prefix;
                key.push_back(at);
                key.insert(key.end(), candidate.key.begin(), candidate.key.end());
                out_.push_back({candidate.target, std::move(key), &table});
            }
        }
    }

    std::vector<Candidate>& out_;
};

}  // namespace

Focus::Focus(Stage& stage) : stage_(stage) {}

// The focused node may outlive this object, so its back pointer is cleared here.
Focus::~Focus() {
    if (focused_.node) focused_.node->focusedBy_ = nullptr;
}

// ---- scope ----------------------------------------------------------------------------

void Focus::setScreen(Screen* screen) {
    // The old screen's editor is left alone: its field leaves the stage with
    // its screen, and the backend lets it go then.
    const bool had = bool(focused());
    // Whether a place was focused has to be read before this call, since drop() wipes it. Handlers
    // hear of the change only if a valid place was lost.
    drop();
    screen_ = screen;
    if (had) notify();
}

void Focus::drop() {
    if (focused_.node) focused_.node->focusedBy_ = nullptr;
    focused_ = {};
    // Clearing pressing_ makes a later release() return false instead of ending a touch for a
    // place that has lost the focus.
    ringShown_ = pressing_ = false;
    stage_.markDirty();
}

Node* Focus::scope() const { return screen_ ? &screen_->root() : &stage_.screenLayer(); }

// Being under the scope's root is not enough: the node must also be attached to this stage.
bool Focus::inScope(const Node& node) const { return isAncestor(*scope(), &node) && node.stage() == &stage_; }

// ---- places ---------------------------------------------------------------------------

std::vector<FocusTarget> Focus::targets() const {
    std::vector<Candidate> found;
    // A root that is not on this stage yields an empty list, which next() and previous() report as
    // false.
    if (Node* root = scope(); root->stage() == &stage_) Gatherer(found).node(*root, {}, 0, nullptr);
    sortInReadingOrder(found, [](const Candidate& c) -> const ReadingKey& { return c.key; });
    std::vector<FocusTarget> out;
    const RectF screen{0, 0, kContentWidth, kContentHeight};
    for (const auto& c : found) {
        // Reachable as a finger would reach it: a place in a scroll container
        // is judged by the container (it can be scrolled into view).
        Node* probe = c.container ? c.container : c.target.node;
        const RectF box = intersect(probe->contentFrame(), screen);
        if (box.width <= 0 || box.height <= 0) continue;
        // A text field outside any container needs only to overlap the content area; it skips the
        // hit test below.
        if (c.target.node->kind() == NodeKind::TextField && !c.container) {
            out.push_back(c.target);
            continue;
        }
        const Node* top = stage_.touchTargetAt(centre(box));
        // The hit may land on a child of the probe or on a parent that takes touches for it, so a
        // relation in either direction counts as uncovered. Only an unrelated node, or no hit at
        // all, rules the place out.
        const bool covered = !top || !(isAncestor(*probe, top) || isAncestor(*top, probe));
        if (!covered) out.push_back(c.target);
    }
    return out;
}

// ---- the focused place ------------------------------------------------------------------

bool Focus::valid(const FocusTarget& target) const {
    if (!target.node || !inScope(*target.node)) return false;
    if (!target.isRow()) return true;
    const auto* table = dynamic_cast<const TableView*>(target.node);
    // The row count and a row's reaction can change after the focus was set, so both are looked up
    // each time.
    return table && std::size_t(target.row) < table->rowCount() && table->rowReacts(std::size_t(target.row));
}

// A stale place reads as empty here but stays in focused_, so code that must undo the stored link
// works on focused_ itself.
FocusTarget Focus::focused() const { return valid(focused_) ? focused_ : FocusTarget{}; }

std::optional<RectF> Focus::ring() const {
    if (!ringShown()) return std::nullopt;
    const FocusTarget f = focused();
    if (!f.node->shownOnStage()) return std::nullopt;
    if (!f.isRow()) return f.node->contentFrame();
    const auto& table = static_cast<const TableView&>(*f.node);
    // A row half scrolled out keeps only its visible part: a row at y 180, 60 high, in a table
    // starting at y 200 gives a ring at y 200, 40 high.
    const RectF box = intersect(rowOnStage(table, std::size_t(f.row)), table.contentFrame());
    if (box.width <= 0 || box.height <= 0) return std::nullopt;
    return box;
}

// ---- moving -------------------------------------------------------------------------------

void Focus::set(FocusTarget target, bool ring) {
    const FocusTarget before = focused();
    ringShown_ = ring && bool(target);
    if (target == before) {
        stage_.markDirty();
        return;
    }
    if (focused_.node) focused_.node->focusedBy_ = nullptr;
    // The new place is stored before either editor is touched. If the old field reports its loss
    // of focus during setFocus(false), fieldFocused() no longer finds it in focused_ and leaves
    // the new place alone.
    focused_ = target;
    if (target.node) target.node->focusedBy_ = this;
    pressing_ = false;
    // The native editors follow: the one left lets go, the one reached takes the keys.
    if (before.node && !before.isRow() && before.node->kind() == NodeKind::TextField) {
        auto& field = static_cast<TextField&>(*before.node);
        if (field.focusWanted() || field.focused()) field.setFocus(false);
    }
    if (target.node && !target.isRow() && target.node->kind() == NodeKind::TextField) {
        auto& field = static_cast<TextField&>(*target.node);
        // A field that already has the focus is not asked again, as when fieldFocused() brought us
        // here.
        if (!field.focused()) field.setFocus(true);
    }
    stage_.markDirty();
    notify();
}

bool Focus::focus(FocusTarget target, bool ring) {
    if (!valid(target)) return false;
    // Compared before set() overwrites both values; a change of the ring alone also counts.
    const bool changed = target != focused() || ringShown_ != ring;
    reveal(target);
    set(target, ring);
    return changed;
}

void Focus::clear() { set({}, false); }

bool Focus::next() {
    const auto all = targets();
    if (all.empty()) return false;
    const auto it = std::find(all.begin(), all.end(), focused());
    // When nothing is focused, or the focused place is no longer listed, find() returns end and
    // the move starts at the first place, just as it does after the last.
    const auto to = it == all.end() || it + 1 == all.end() ? all.begin() : it + 1;
    return focus(*to);
}

bool Focus::previous() {
    const auto all = targets();
    if (all.empty()) return false;
    const auto it = std::find(all.begin(), all.end(), focused());
    // The mirror of next(): from the first place, or from none, it goes to the last.
    const auto to = it == all.end() || it == all.begin() ? all.end() - 1 : it - 1;
    return focus(*to);
}

bool Focus::moveRow(int delta) {
    const FocusTarget f = focused();
    if (!f.isRow() || delta == 0) return false;
    const auto& table = static_cast<const TableView&>(*f.node);
    // Rows that do not react are stepped over without wrapping: from row 4 with delta -1, if row 3
    // does not react, row 2 is tried next. A negative index ends the loop before the cast to
    // size_t.
    for (long i = f.row + delta; i >= 0 && std::size_t(i) < table.rowCount(); i += delta) {
        if (table.rowReacts(std::size_t(i))) return focus({f.node, i});
    }
    return false;
}

bool Focus::focusFirstField() {
    for (const auto& t : targets()) {
        if (!t.isRow() && t.node->kind() == NodeKind::TextField) return focus(t, false);
    }
    return false;
}

void Focus::reveal(const FocusTarget& target) {
    // Works from the inside out: the row within its own table first, then each enclosing
    // container. The target must have a node, which focus() and press() check beforehand.
    if (auto* table = dynamic_cast<TableView*>(target.node); table && target.isRow()) {
        table->revealRow(std::size_t(target.row));
    }
    // Every scroll container on the way up brings the place (or its row) into view.
    for (Node* n = target.node->parent(); n; n = n->parent()) {
        if (auto* table = dynamic_cast<TableView*>(n)) {
            if (const long row = table->rowContaining(*target.node); row >= 0) table->revealRow(std::size_t(row));
        } else if (auto* scroll = dynamic_cast<ScrollView*>(n)) {
            scroll->reveal(*target.node);
        }
    }
}

// ---- acting ---------------------------------------------------------------------------------

std::optional<Point> Focus::tapPoint(const FocusTarget& target) const {
    if (!valid(target) || !target.node->shownOnStage()) return std::nullopt;
    if (!target.isRow()) return centre(target.node->contentFrame());
    const auto& table = static_cast<const TableView&>(*target.node);
    // The middle of the visible part is used, since the middle of a partly hidden row could lie
    // outside the table.
    const RectF box = intersect(rowOnStage(table, std::size_t(target.row)), table.contentFrame());
    if (box.width <= 0 || box.height <= 0) return std::nullopt;
    return centre(box);
}

void Focus::press(Millis now) {
    stage_.noteInput(now);
    const FocusTarget f = focused();
    // A repeated press while one is still down is ignored, so a held key begins a single touch.
    if (!f || pressing_) return;
    if (!f.isRow() && f.node->kind() == NodeKind::TextField) {
        if (!static_cast<TextField&>(*f.node).focused()) static_cast<TextField&>(*f.node).setFocus(true);
        return;
    }
    // The place may have been scrolled away since it got the focus, so it is brought back before
    // its tap point is worked out.
    reveal(f);
    const auto at = tapPoint(f);
    if (!at) return;
    pressing_ = true;
    pressAt_ = *at;
    const bool ring = ringShown_;
    stage_.touch(TouchPhase::Began, *at, now);
    ringShown_ = ring;  // our own touch does not hide the ring
}

bool Focus::release(Millis now) {
    stage_.noteInput(now);
    if (!pressing_) return false;
    pressing_ = false;
    // The touch ends at the remembered point, even if the layout has moved since press().
    stage_.touch(TouchPhase::Ended, pressAt_, now);
    return true;
}

bool Focus::activate(Millis now) {
    if (!focused()) return false;
    press(now);
    release(now);
    return true;
}

// Sends a whole touch to a node that need not have the focus, and leaves the ring as it was.
// Returns false if the node is out of scope or not shown.
bool Focus::tap(Node& node, Millis now) {
    stage_.noteInput(now);
    if (!inScope(node) || !node.shownOnStage()) return false;
    const Point at = centre(node.contentFrame());
    const bool ring = ringShown_;
    stage_.touch(TouchPhase::Began, at, now);
    stage_.touch(TouchPhase::Ended, at, now);
    ringShown_ = ring;
    return true;
}

bool Focus::back(Millis now) {
    Node* button = screen_ ? screen_->backButton() : nullptr;
    return button && tap(*button, now);
}

bool Focus::submits(const TextField& field) const {
    return returnSubmits_ && screen_ && screen_->submitButton() && inScope(field);
}

void Focus::submit(Millis now) {
    if (Node* button = screen_ ? screen_->submitButton() : nullptr) tap(*button, now);
}

// ---- changes ----------------------------------------------------------------------------------

Subscription Focus::onChange(std::function<void(const FocusTarget&)> handler) {
    const auto id = nextHandler_++;
    handlers_.emplace_back(id, std::move(handler));
    // The weak pointer expires with this object, so a subscription that outlives it never touches
    // handlers_.
    return Subscription([this, id, alive = std::weak_ptr<bool>(alive_)] {
        if (alive.expired()) return;
        std::erase_if(handlers_, [id](const auto& h) { return h.first == id; });
    });
}

void Focus::notify() {
    // Read once, so every handler in this round gets the same place even if one of them moves the
    // focus.
    const FocusTarget now = focused();
    // A copy: a handler may subscribe or unsubscribe.
    const auto handlers = handlers_;
    for (const auto& [id, handler] : handlers) handler(now);
}

// ---- reports ------------------------------------------------------------------------------------

void Focus::fieldFocused(TextField& field, bool focused) {
    // Both branches compare with the stored focused_, so a repeated report for the same field
    // changes nothing.
    const FocusTarget target{&field, -1};
    if (focused) {
        // Tab got here first when it moved the focus; anything else is a click.
        if (inScope(field) && focused_ != target) set(target, false);
    } else if (focused_ == target) {
        drop();
        notify();
    }
}

void Focus::touched() {
    if (!ringShown_) return;
    ringShown_ = false;
    stage_.markDirty();
}

// Silent: the node is half destroyed, so no handler may look at the tree now;
// focused() reads empty from here on.
void Focus::forget(Node& node) {
    if (focused_.node != &node) return;
    focused_ = {};
    ringShown_ = pressing_ = false;
}

}  // namespace platform
