#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/web/content_transform.h"

namespace platform {
class Stage;
class TextField;
}  // namespace platform

namespace platform::web {

class WebClock;

// One HTML <input> over each TextField node of the stage, following the
// node's box through the content transform every frame (page resizes,
// tweens, transitions) and hidden while the node is not shown: type=password
// for masked entry, a decimal keypad for numbers, the font size in content
// units scaled to the page. The part of an input outside the content area is
// clipped off, as the bars cover the content.
//
// Nodes may die at any time between two syncs, so an input never trusts its
// node pointer: before reporting a user event it asks the stage whether the
// node is still on it.
class FieldInputs {
public:
    enum class Event { Focus, Edited, Submitted };

    FieldInputs(Stage& stage, WebClock& clock);
    ~FieldInputs();
    FieldInputs(const FieldInputs&) = delete;
    FieldInputs& operator=(const FieldInputs&) = delete;

    // Matches the inputs to the tree: creates, moves, updates and drops them.
    void sync(const ContentTransform& transform);
    // A user event from the page's input `id`.
    void report(int id, Event event, std::string text);
    // The page's input of a field, 0 when it has none yet.
    [[nodiscard]] int inputId(const TextField* field) const;

private:
    struct Entry {
        int id = 0;
        std::uint64_t focusRequest = 0;  // the node's last request we applied
    };
    [[nodiscard]] TextField* live(int id) const;  // null once its node left the tree
    void place(const Entry& entry, const TextField& field, const ContentTransform& transform) const;

    Stage& stage_;
    WebClock& clock_;
    std::unordered_map<const TextField*, Entry> inputs_;
    int nextId_ = 1;
    // Events raised while syncing (focusing or hiding an input fires its
    // focus events at once) wait until the sync is over: a handler may change
    // the tree.
    bool syncing_ = false;
    std::vector<std::function<void()>> deferred_;
};

}  // namespace platform::web
