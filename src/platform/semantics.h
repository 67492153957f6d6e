#pragma once

// What an assistive tool needs of the view tree, as plain data: per node a
// role, a name, states and the actions it answers, with its children in
// reading order. Everything is derived from the node kinds (a text is named
// by its text, an image button by the caption its artwork draws, a row by its
// lines, a field by its label or placeholder); a screen only adds a label
// where the default would say the wrong thing. Backends translate the tree
// to the platform's accessibility and call perform() for its actions; they
// decide nothing themselves.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace platform {

class Node;
class Runtime;
class Stage;

enum class Role {
    Window,  // the root: the app's content area
    Text,
    Image,
    Button,
    List,
    ListItem,
    SectionHeader,
    CheckBox,
    EditableText,
    PasswordText,
    BusyIndicator,
};

enum class Action : unsigned { Press = 1, Toggle = 2, SetText = 4, Focus = 8 };

struct SemanticStates {
    bool focusable = false;
    bool focused = false;
    bool pressed = false;
    bool checked = false;
    bool disabled = false;   // greyed: shown, but it does not do what it shows
    bool offscreen = false;  // in the tree, but scrolled or clipped out of view
    bool busy = false;       // the window, while a screen change runs: nothing acts until it ends
    bool operator==(const SemanticStates&) const = default;
};

struct SemanticsNode {
    std::uint64_t id = 0;         // Node::id(): stable while the node lives, never reused
    const Node* node = nullptr;   // valid only until the tree next changes
    Role role = Role::Window;
    std::string name;
    std::string value;            // a field's text; empty when masked
    SemanticStates states;
    unsigned actions = 0;         // Action bits
    RectF frame;                  // on the stage, content units
    long rowCount = -1;           // lists: every row, realised or not
    long rowIndex = -1;           // list items and section headers: index in the list
    std::vector<SemanticsNode> children;

    [[nodiscard]] bool has(Action a) const { return (actions & unsigned(a)) != 0; }
    // Depth first, this node included; null when absent.
    [[nodiscard]] const SemanticsNode* find(std::uint64_t nodeId) const;
    [[nodiscard]] const SemanticsNode* findByName(std::string_view name) const;
};

// The semantics of everything shown on the stage, rooted at a Window node
// named `windowName`. Hidden nodes and unrealised rows are left out; nodes
// clipped out of view are kept with the offscreen state.
[[nodiscard]] SemanticsNode buildSemantics(Stage& stage, std::string_view windowName);

// The caption an image of the artwork draws ("images/buttonE.png" →
// "Ingresar"); empty for pictures without one.
[[nodiscard]] std::string_view artworkCaption(std::string_view file);

// Runs an action on the node with that id, the way a finger would: Press on
// a button or row is a touch on it that ends a moment later (the pressed
// look shows meanwhile), Toggle is a tap on a checkbox, SetText types the
// text into a field. Focus puts the one focus on the node, without the
// ring, where the focus can go (a field's editor takes the keys; a button,
// checkbox or row is then what Enter taps). Returns false when the node is gone, not shown, or does
// not answer that action, or while input is blocked (a transition runs).
bool perform(Stage& stage, Runtime& runtime, std::uint64_t nodeId, Action action, std::string_view text = {});

// How long a press through perform() holds the pressed look.
inline constexpr Millis kAccessiblePressHold{120};

[[nodiscard]] std::string_view roleName(Role role);  // "button", "list item" … for dumps and logs
// One line per node, indented by depth: role "name" [states] (value).
[[nodiscard]] std::string dumpSemantics(const SemanticsNode& root);

}  // namespace platform
