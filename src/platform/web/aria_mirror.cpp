#include "platform/web/aria_mirror.h"

#include "platform/json.h"
#include "platform/node.h"
#include "platform/runtime.h"
#include "platform/semantics.h"
#include "platform/stage.h"
#include "platform/web/browser.h"
#include "platform/web/field_inputs.h"
#include "platform/web/web_clock.h"

namespace platform::web {

namespace {

// The ARIA role of each kind; a text is plain text (no role), a field is the app's own input.
const char* ariaRole(Role role) {
    switch (role) {
        case Role::Window: return "region";
        case Role::Text: return "";
        case Role::Image: return "img";
        case Role::Button: return "button";
        case Role::List: return "list";
        case Role::ListItem: return "listitem";
        case Role::SectionHeader: return "heading";
        case Role::CheckBox: return "checkbox";
        case Role::EditableText: return "textbox";
        case Role::PasswordText: return "textbox";
        case Role::BusyIndicator: return "progressbar";
    }
    return "";
}

bool isField(const SemanticsNode& node) {
    return (node.role == Role::EditableText || node.role == Role::PasswordText) && node.node &&
           node.node->kind() == NodeKind::TextField;
}

// A screen change runs, or a request is under way (its indicator turns): a reader waits for the screen.
bool busy(const SemanticsNode& node) {
    if (node.states.busy || node.role == Role::BusyIndicator) return true;
    for (const auto& child : node.children) {
        if (busy(child)) return true;
    }
    return false;
}

// One element's item, in page pixels relative to its parent's element. `setSize`: the row count of the
// list a row belongs to. Keys are short: the text is compared whole on every sync.
Json itemOf(const SemanticsNode& node, const ContentTransform& transform, const RectF& parent,
            const FieldInputs& fields, long setSize = -1) {
    const RectF box = transform.toPage(node.frame);
    Json item = {{"i", node.id}, {"r", ariaRole(node.role)}, {"n", node.name},
                 {"x", box.x - parent.x}, {"y", box.y - parent.y}, {"w", box.width}, {"h", box.height}};
    if (node.role == Role::CheckBox) item["c"] = node.states.checked;
    if (node.states.disabled) item["d"] = true;
    if (node.states.offscreen) item["o"] = true;
    if (node.has(Action::Press) || node.has(Action::Toggle)) item["a"] = true;
    if (node.rowIndex >= 0 && setSize >= 0) {
        item["p"] = node.rowIndex + 1;
        item["s"] = setSize;
    }
    if (isField(node)) {
        item["f"] = fields.inputId(static_cast<const TextField*>(node.node));
    } else {
        if (node.states.focusable || item.contains("a")) item["t"] = true;
        // The field's own input holds the page's focus for a field; any other place, its element.
        if (node.states.focused) item["F"] = true;
    }
    if (!node.children.empty()) {
        Json children = Json::array();
        const long rows = node.role == Role::List ? node.rowCount : -1;
        for (const auto& child : node.children) children.push_back(itemOf(child, transform, box, fields, rows));
        item["k"] = std::move(children);
    }
    return item;
}

}  // namespace

AriaMirror::AriaMirror(Stage& stage, Runtime& runtime, WebClock& clock, const FieldInputs& fields)
    : stage_(stage), runtime_(runtime), clock_(clock), fields_(fields) {}

bool AriaMirror::moving() const { return runtime_.wantsFrames() || stage_.captured(); }

void AriaMirror::later() {
    if (!scheduled_) telva_aria_later();
    scheduled_ = true;
}

void AriaMirror::painted(const ContentTransform& transform) {
    transform_ = transform;
    if (moving()) {
        // aria-busy: a screen reader waits for the screen to settle before it reads it again.
        if (!busy_) telva_aria_busy(1);
        busy_ = true;
        return;
    }
    later();
}

void AriaMirror::touchEnded() {
    if (busy_) later();
}

void AriaMirror::sync() {
    scheduled_ = false;
    if (moving()) return;  // it moves again: the paint that ends it, or the finger's lift, asks anew
    const SemanticsNode root = buildSemantics(stage_, "TELVA");
    Json tree = itemOf(root, transform_, RectF{0, 0, 0, 0}, fields_);
    const bool busyNow = busy(root);
    tree["b"] = busyNow;
    std::string text = tree.dump();
    if (text == last_) {
        if (busy_ != busyNow) telva_aria_busy(busyNow ? 1 : 0);
        busy_ = busyNow;
        return;
    }
    busy_ = busyNow;
    last_ = std::move(text);
    telva_aria_sync(last_.data(), int(last_.size()));
}

void AriaMirror::act(std::uint64_t id, Request request) {
    clock_.sync();
    if (request == Request::Focus) {
        (void)perform(stage_, runtime_, id, Action::Focus);
        return;
    }
    // A checkbox toggles, anything else that answers is pressed: as a finger's tap would.
    const SemanticsNode root = buildSemantics(stage_, "TELVA");
    const SemanticsNode* node = root.find(id);
    if (!node) return;
    (void)perform(stage_, runtime_, id, node->has(Action::Toggle) ? Action::Toggle : Action::Press);
}

}  // namespace platform::web
