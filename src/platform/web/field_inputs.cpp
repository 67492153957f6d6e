/*
 * Keeps one page input for each text field the stage lists and carries the user's events back to
 * it. sync() removes the inputs of fields that are gone, gives new fields an id and places every
 * input; report() goes the other way, from an id to the field. They share the map of entries and
 * the flag that holds events back while sync() runs.
 */
#include "platform/web/field_inputs.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "platform/node.h"
#include "platform/stage.h"
#include "platform/web/browser.h"
#include "platform/web/web_clock.h"

namespace platform::web {

namespace {

// Red goes in the top byte and alpha in the lowest: 18, 18, 20 with alpha 255 gives 0x121214ff.
std::uint32_t rgba(Color c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

int alignCode(Align align) {
    switch (align) {
        case Align::Left: return 0;
        case Align::Center: return 1;
        case Align::Right: return 2;
    }
    return 0;
}

}  // namespace

FieldInputs::FieldInputs(Stage& stage, WebClock& clock) : stage_(stage), clock_(clock) {}

FieldInputs::~FieldInputs() {
    for (const auto& [field, entry] : inputs_) telva_field_remove(entry.id);
}

void FieldInputs::sync(const ContentTransform& transform) {
    syncing_ = true;
    const std::vector<TextField*> fields = stage_.shownTextFields();
    const std::unordered_set<const TextField*> present(fields.begin(), fields.end());
    std::erase_if(inputs_, [&](const auto& item) {
        if (present.contains(item.first)) return false;
        telva_field_remove(item.second.id);
        return true;
    });
    for (TextField* field : fields) {
        auto [it, added] = inputs_.try_emplace(field);
        if (added) it->second.id = nextId_++;
        Entry& entry = it->second;
        place(entry, *field, transform);
        // Each focus request is applied once, when the field's count differs from the one kept
        // here. A new entry starts at 0, so a field still at 0 gets no focus call.
        if (field->focusRequest() == entry.focusRequest) continue;
        entry.focusRequest = field->focusRequest();
        telva_field_focus(entry.id, field->focusWanted() ? 1 : 0);
    }
    syncing_ = false;
    // The list is moved out first, so a handler that syncs or reports again cannot change the one
    // being walked.
    auto deferred = std::exchange(deferred_, {});
    for (const auto& event : deferred) event();
}

void FieldInputs::place(const Entry& entry, const TextField& field, const ContentTransform& transform) const {
    const RectF box = transform.toPage(field.contentFrame());
    const RectF area = transform.contentArea();
    // The part of the box inside the content area, in the box's own pixels.
    const double left = std::max(box.x, area.x), top = std::max(box.y, area.y);
    const double right = std::min(box.x + box.width, area.x + area.width);
    const double bottom = std::min(box.y + box.height, area.y + area.height);
    const bool shown = field.shownOnStage() && right > left && bottom > top;
    const std::string& text = field.text();
    const std::string& placeholder = field.placeholder();
    telva_field_place(entry.id, shown ? 1 : 0, box.x, box.y, box.width, box.height, left - box.x, top - box.y,
                      right - left, bottom - top, field.fontSize() * transform.scale, field.masked() ? 1 : 0,
                      field.keyboard() == Keyboard::Number ? 1 : 0, alignCode(field.align()), rgba(field.textColor()),
                      text.data(), int(text.size()), placeholder.data(), int(placeholder.size()));
}

TextField* FieldInputs::live(int id) const {
    for (const auto& [field, entry] : inputs_) {
        // The stored pointer serves only as a key here; the stage decides whether it still stands
        // for a node.
        if (entry.id == id) return stage_.liveTextField(field);
    }
    return nullptr;
}

void FieldInputs::report(int id, Event event, std::string text) {
    // Holds the id and not the node, so a deferred event looks its field up when it is delivered.
    auto deliver = [this, id, event, text = std::move(text)] {
        TextField* node = live(id);
        if (!node) return;  // it left the tree since the last sync
        clock_.sync();
        switch (event) {
            // A focus event carries its state in the text: empty for lost, anything else for
            // gained.
            case Event::Focus: node->userFocused(!text.empty()); break;
            case Event::Edited: node->userEdited(text); break;
            case Event::Submitted: node->userSubmitted(); break;
        }
    };
    if (syncing_) {
        deferred_.push_back(std::move(deliver));
    } else {
        deliver();
    }
}

int FieldInputs::inputId(const TextField* field) const {
    const auto it = inputs_.find(field);
    return it == inputs_.end() ? 0 : it->second.id;
}

}  // namespace platform::web
