#include "platform/semantics.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>
#include <utility>

#include "platform/focus.h"
#include "platform/node.h"
#include "platform/reading_order.h"
#include "platform/runtime.h"
#include "platform/stage.h"
#include "platform/widgets/activity_indicator.h"
#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/table_view.h"

namespace platform {

namespace {

struct Caption {
    std::string_view file, caption;
};

// Generated from images/src/catalog.json at configure time: every image that
// draws a caption, its pressed twin included.
constexpr Caption kCaptions[] = {
#include "platform/artwork_captions.inc"
};

constexpr std::string_view kBusyName = "Cargando";

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\n");
    return std::string(text.substr(first, last - first + 1));
}

// A label drawn beside a checkbox ends in ": "; the name is the words.
std::string labelWords(std::string_view text) {
    std::string words = trimmed(text);
    while (!words.empty() && words.back() == ':') words.pop_back();
    return trimmed(words);
}

RectF intersect(const RectF& a, const RectF& b) {
    const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

bool empty(const RectF& r) { return r.width <= 0 || r.height <= 0; }

// Siblings in the app's one reading order (platform/reading_order.h), each
// placed at the middle of its box, as the focus places them.
void sortReadingOrder(std::vector<SemanticsNode>& items) {
    std::vector<std::pair<ReadingKey, SemanticsNode>> keyed;
    keyed.reserve(items.size());
    for (auto& item : items) {
        const RectF& f = item.frame;
        keyed.emplace_back(ReadingKey{{f.x + f.width / 2, f.y + f.height / 2}}, std::move(item));
    }
    sortInReadingOrder(keyed, [](const auto& k) -> const ReadingKey& { return k.first; });
    items.clear();
    for (auto& [key, item] : keyed) items.push_back(std::move(item));
}

// The nearest shown, non-blank text among the node's siblings, by the
// distance `gap` gives its box (nothing: not a candidate).
template <class Gap>
const Text* nearestSibling(const Node& node, Gap gap) {
    const Node* parent = node.parent();
    if (!parent) return nullptr;
    const Text* best = nullptr;
    double bestGap = 0;
    for (const auto& child : parent->children()) {
        if (child->kind() != NodeKind::Text || !child->visible()) continue;
        const auto& text = static_cast<const Text&>(*child);
        if (trimmed(text.text()).empty()) continue;
        const std::optional<double> d = gap(text.contentFrame());
        if (d && (!best || *d < bestGap)) {
            best = &text;
            bestGap = *d;
        }
    }
    return best;
}

// The text beside a checkbox on its left, on the same line: what the row
// draws as its label.
const Text* besideLabel(const Checkbox& box) {
    const RectF f = box.contentFrame();
    const double mid = f.y + f.height / 2;
    return nearestSibling(box, [&](const RectF& t) -> std::optional<double> {
        if (mid < t.y || mid >= t.y + t.height || t.x >= f.x) return std::nullopt;
        return f.x - (t.x + t.width);
    });
}

// The text drawn over a field (across part of its width, no further above it
// than the field is high): the caption a form puts on a field that shows no
// placeholder.
const Text* aboveLabel(const TextField& field) {
    const RectF f = field.contentFrame();
    return nearestSibling(field, [&](const RectF& t) -> std::optional<double> {
        const double gap = f.y - (t.y + t.height);
        if (t.x >= f.x + f.width || t.x + t.width <= f.x || gap < 0 || gap > f.height) return std::nullopt;
        return gap;
    });
}

constexpr RectF kContentArea{0, 0, kContentWidth, kContentHeight};

class Builder {
public:
    explicit Builder(FocusTarget focused) : focused_(focused) {}

    void children(const Node& node, SemanticsNode& out, const RectF& clip) {
        std::vector<SemanticsNode> found;
        for (const auto& child : node.children()) walk(*child, found, clip);
        sortReadingOrder(found);
        for (auto& f : found) out.children.push_back(std::move(f));
    }

private:
    SemanticsNode make(const Node& node, Role role, std::string name, const RectF& clip) {
        SemanticsNode s;
        s.id = node.id();
        s.node = &node;
        s.role = role;
        s.name = std::move(name);
        s.frame = node.contentFrame();
        s.states.offscreen = empty(intersect(s.frame, clip));
        s.states.disabled = node.semantics().greyed;
        s.states.focusable = node.actionable();
        s.states.focused = !focused_.isRow() && focused_.node == &node;
        return s;
    }

    static RectF clipFor(const Node& node, const RectF& clip) {
        return node.clip() ? intersect(clip, node.contentFrame()) : clip;
    }

    void walk(const Node& node, std::vector<SemanticsNode>& out, const RectF& clip) {
        if (!node.visible() || node.alpha() <= 0 || node.semantics().hidden) return;
        // Wholly outside the content area and in no scrolling box that could
        // bring it in (a closed drawer, a panel waiting beside the screen):
        // no finger reaches it, so no tool reads it.
        if (clip == kContentArea && (node.kind() != NodeKind::Group || node.clip())) {
            const RectF f = node.contentFrame();
            if ((f.width > 0 || f.height > 0) && empty(intersect(f, kContentArea))) return;
        }
        const std::string& label = node.semantics().label;
        if (const auto* table = dynamic_cast<const TableView*>(&node)) return list(*table, out, clip);
        if (const auto* button = dynamic_cast<const ImageButton*>(&node)) {
            auto s = make(node, Role::Button, label.empty() ? std::string(artworkCaption(button->defaultImage())) : label, clip);
            s.states.pressed = button->pressed();
            s.states.disabled = s.states.disabled || !button->enabled();
            if (button->enabled()) s.actions = unsigned(Action::Press);
            out.push_back(std::move(s));
            return;
        }
        if (const auto* box = dynamic_cast<const Checkbox*>(&node)) {
            std::string name = label;
            if (name.empty()) {
                if (const Text* beside = besideLabel(*box)) {
                    name = labelWords(beside->text());
                    labels_.insert(beside->id());  // read as the checkbox's name, not again in its row
                }
            }
            auto s = make(node, Role::CheckBox, std::move(name), clip);
            s.states.checked = box->on();
            s.states.disabled = s.states.disabled || !box->enabled();
            if (box->enabled()) s.actions = unsigned(Action::Toggle) | unsigned(Action::Press);
            out.push_back(std::move(s));
            return;
        }
        if (const auto* spinner = dynamic_cast<const ActivityIndicator*>(&node)) {
            if (spinner->running()) out.push_back(make(node, Role::BusyIndicator, label.empty() ? std::string(kBusyName) : label, clip));
            return;
        }
        switch (node.kind()) {
        case NodeKind::Text: {
            auto name = label.empty() ? trimmed(static_cast<const Text&>(node).text()) : label;
            if (!name.empty()) out.push_back(make(node, Role::Text, std::move(name), clip));
            return;
        }
        case NodeKind::Image: {
            auto name = label.empty() ? std::string(artworkCaption(static_cast<const Image&>(node).file())) : label;
            if (!name.empty()) out.push_back(make(node, Role::Image, std::move(name), clip));
            return;
        }
        case NodeKind::TextField: {
            const auto& field = static_cast<const TextField&>(node);
            std::string name = label.empty() ? field.placeholder() : label;
            if (const Text* over = name.empty() ? aboveLabel(field) : nullptr) name = trimmed(over->text());
            auto s = make(node, field.masked() ? Role::PasswordText : Role::EditableText, std::move(name), clip);
            if (!field.masked()) s.value = field.text();
            s.states.focused = s.states.focused || field.focused();
            s.actions = unsigned(Action::SetText) | unsigned(Action::Focus);
            out.push_back(std::move(s));
            return;
        }
        case NodeKind::Group:
        case NodeKind::Rect:
        case NodeKind::Line: {
            if (!label.empty()) {
                out.push_back(make(node, Role::Text, label, clip));
                return;
            }
            const RectF inner = clipFor(node, clip);
            for (const auto& child : node.children()) walk(*child, out, inner);
            return;
        }
        }
    }

    void list(const TableView& table, std::vector<SemanticsNode>& out, const RectF& clip) {
        auto s = make(table, Role::List, table.semantics().label, clip);
        s.rowCount = long(table.rowCount());
        const RectF inner = clipFor(table, clip);
        for (std::size_t i = 0; i < table.rowCount(); ++i) {
            const Node* row = table.realisedRow(i);
            if (!row || !row->visible()) continue;
            auto item = make(*row, table.isSection(i) ? Role::SectionHeader : Role::ListItem, {}, inner);
            item.rowIndex = long(i);
            item.states.pressed = table.highlightedRow() == long(i);
            item.states.focused = focused_.isRow() && focused_.node == &table && focused_.row == long(i);
            item.states.focusable = table.rowReacts(i);
            if (table.rowReacts(i)) item.actions = unsigned(Action::Press);
            rowContents(*row, item, inner);
            s.children.push_back(std::move(item));
        }
        out.push_back(std::move(s));
    }

    // A row is read as one item: its texts (and labelled parts) in reading
    // order make its name, then its notes; what can be operated inside it
    // (checkboxes, buttons, fields) stays a child of its own.
    void rowContents(const Node& row, SemanticsNode& item, const RectF& clip) {
        std::vector<SemanticsNode> parts;
        std::vector<std::string> notes;
        gather(row, parts, notes, clip);
        std::vector<SemanticsNode> words, operable;
        for (auto& p : parts) {
            if (p.role != Role::Text && p.role != Role::Image) operable.push_back(std::move(p));
            else if (!labels_.contains(p.id)) words.push_back(std::move(p));
        }
        sortReadingOrder(words);
        sortReadingOrder(operable);
        std::string name = row.semantics().label;
        if (name.empty()) {
            for (const auto& w : words) name += (name.empty() ? "" : ", ") + w.name;
        }
        for (const auto& n : notes) name += (name.empty() ? "" : ", ") + n;
        item.name = std::move(name);
        for (auto& o : operable) item.children.push_back(std::move(o));
    }

    void gather(const Node& node, std::vector<SemanticsNode>& parts, std::vector<std::string>& notes, const RectF& clip) {
        if (!node.visible() || node.alpha() <= 0 || node.semantics().hidden) return;
        if (!node.semantics().note.empty()) notes.push_back(node.semantics().note);
        const bool plain = node.kind() == NodeKind::Group && node.semantics().label.empty() &&
                           !dynamic_cast<const ImageButton*>(&node) && !dynamic_cast<const Checkbox*>(&node) &&
                           !dynamic_cast<const TableView*>(&node) && !dynamic_cast<const ActivityIndicator*>(&node);
        if (!plain) return walk(node, parts, clip);
        const RectF inner = clipFor(node, clip);
        for (const auto& child : node.children()) gather(*child, parts, notes, inner);
    }

    FocusTarget focused_;
    std::unordered_set<std::uint64_t> labels_;  // texts that name a checkbox
};

Node* findShown(Node& node, std::uint64_t id) {
    if (!node.visible()) return nullptr;
    if (node.id() == id) return &node;
    for (const auto& child : node.children()) {
        if (Node* found = findShown(*child, id)) return found;
    }
    return nullptr;
}

// The place the focus gives a node: the node itself, or for a row its
// table and index. Empty for a row that is not (or no longer) in a table.
FocusTarget placeOf(Node& node) {
    if (node.kind() != NodeKind::Group || dynamic_cast<ImageButton*>(&node) || dynamic_cast<Checkbox*>(&node)) {
        return {&node, -1};
    }
    for (Node* n = node.parent(); n; n = n->parent()) {
        auto* table = dynamic_cast<TableView*>(n);
        if (!table) continue;
        for (std::size_t i = 0; i < table->rowCount(); ++i) {
            if (table->realisedRow(i) == &node) return {table, long(i)};
        }
        return {};
    }
    return {};
}

// A tool's own focus moving onto a place: the one focus follows it there,
// without the ring (the tool shows its own). False when no finger could
// reach the place now; already there, nothing changes.
bool focusWithoutRing(Stage& stage, FocusTarget target) {
    Focus& focus = stage.focus();
    const auto places = focus.targets();
    if (std::find(places.begin(), places.end(), target) == places.end()) return false;
    if (focus.focused() == target) return true;
    focus.focus(target, false);
    return focus.focused() == target;
}

// Through the one focus, as Enter would: the place gets the focus (without
// the ring: a tool shows its own), a touch goes down in its middle and is
// let go after the hold, so the pressed look shows meanwhile. False when the
// place is not one a finger could reach now (covered, out of the screen).
bool pressThroughFocus(Stage& stage, Runtime& runtime, FocusTarget target, Millis hold) {
    Focus& focus = stage.focus();
    if (!focusWithoutRing(stage, target)) return false;
    focus.press(runtime.now());
    if (hold.count() == 0) return focus.release(runtime.now());
    runtime.post(hold, [&focus, &runtime] { focus.release(runtime.now()); });
    return true;
}

}  // namespace

std::string_view artworkCaption(std::string_view file) {
    for (const auto& c : kCaptions) {
        if (c.file == file) return c.caption;
    }
    return {};
}

const SemanticsNode* SemanticsNode::find(std::uint64_t nodeId) const {
    if (id == nodeId) return this;
    for (const auto& c : children) {
        if (const auto* found = c.find(nodeId)) return found;
    }
    return nullptr;
}

const SemanticsNode* SemanticsNode::findByName(std::string_view wanted) const {
    if (name == wanted) return this;
    for (const auto& c : children) {
        if (const auto* found = c.findByName(wanted)) return found;
    }
    return nullptr;
}

SemanticsNode buildSemantics(Stage& stage, std::string_view windowName) {
    SemanticsNode root;
    root.id = stage.root().id();
    root.node = &stage.root();
    root.role = Role::Window;
    root.name = std::string(windowName);
    root.frame = {0, 0, kContentWidth, kContentHeight};
    root.states.busy = stage.inputBlocked();
    Builder(stage.focus().focused()).children(stage.root(), root, root.frame);
    return root;
}

bool perform(Stage& stage, Runtime& runtime, std::uint64_t nodeId, Action action, std::string_view text) {
    Node* node = findShown(stage.root(), nodeId);
    if (!node || !node->shownOnStage() || stage.inputBlocked()) return false;
    const FocusTarget place = placeOf(*node);
    if (!place) return false;
    if (action == Action::Focus && node->kind() != NodeKind::TextField) return focusWithoutRing(stage, place);
    if (auto* box = dynamic_cast<Checkbox*>(node)) {
        if (action != Action::Toggle && action != Action::Press) return false;
        return box->enabled() && pressThroughFocus(stage, runtime, place, Millis{0});
    }
    if (node->kind() == NodeKind::TextField) {
        auto& field = static_cast<TextField&>(*node);
        if (action != Action::Focus && action != Action::SetText) return false;
        stage.focus().focus(place, false);
        field.setFocus(true);
        if (action == Action::Focus) return true;
        // As a user would: into the field first (which may clear it), then the text.
        field.userFocused(true);
        field.userEdited(std::string(text));
        return true;
    }
    if (action != Action::Press) return false;
    if (auto* button = dynamic_cast<ImageButton*>(node); button && !button->enabled()) return false;
    if (place.isRow() && !static_cast<TableView&>(*place.node).rowReacts(std::size_t(place.row))) return false;
    if (!place.isRow() && !dynamic_cast<ImageButton*>(node)) return false;
    return pressThroughFocus(stage, runtime, place, kAccessiblePressHold);
}

std::string_view roleName(Role role) {
    switch (role) {
    case Role::Window: return "window";
    case Role::Text: return "text";
    case Role::Image: return "image";
    case Role::Button: return "button";
    case Role::List: return "list";
    case Role::ListItem: return "list item";
    case Role::SectionHeader: return "section header";
    case Role::CheckBox: return "check box";
    case Role::EditableText: return "editable text";
    case Role::PasswordText: return "password text";
    case Role::BusyIndicator: return "busy indicator";
    }
    return "?";
}

namespace {

void dumpInto(const SemanticsNode& n, int depth, std::string& out) {
    out.append(std::size_t(depth) * 2, ' ');
    out += std::string(roleName(n.role)) + " \"" + n.name + "\"";
    const std::array<std::pair<bool, std::string_view>, 6> states{{{n.states.busy, "busy"},
                                                                    {n.states.focused, "focused"},
                                                                    {n.states.pressed, "pressed"},
                                                                    {n.states.checked, "checked"},
                                                                    {n.states.disabled, "disabled"},
                                                                    {n.states.offscreen, "offscreen"}}};
    std::string flags;
    for (const auto& [on, word] : states) {
        if (on) flags += (flags.empty() ? "" : " ") + std::string(word);
    }
    if (!flags.empty()) out += " [" + flags + "]";
    if (n.rowCount >= 0) out += " (" + std::to_string(n.rowCount) + " rows)";
    if (!n.value.empty()) out += " = \"" + n.value + "\"";
    out += "\n";
    for (const auto& c : n.children) dumpInto(c, depth + 1, out);
}

}  // namespace

std::string dumpSemantics(const SemanticsNode& root) {
    std::string out;
    dumpInto(root, 0, out);
    return out;
}

}  // namespace platform
