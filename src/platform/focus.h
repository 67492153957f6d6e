#pragma once

// The one focus of the app, shared by the keyboard and assistive tools: the
// place on the current screen that Enter / Space would tap and a reader would
// announce. It moves through the screen's actionable places in reading order.
//
// A place is a node that says it is actionable (Node::actionable(): image
// buttons that react, enabled checkboxes, text fields, any node a screen
// marks with setActionable) or a row of a table view that reacts to a touch.
// Only places a tap could reach count: shown, inside the content area (or in
// a scroll container, which can bring them into view), not covered by
// something drawn over them (the menu drawer over the option grid).
//
// Reading order is by position on the stage (platform/reading_order.h): top
// to bottom, and left to right within a line. A table view or scroll view
// counts as one block at its own position, and its places follow one another
// inside it, so rows scrolled out of view still come before the footer under
// the list.
//
// Activation goes through the stage's hit-testing exactly as a finger would:
// a touch that begins (the pressed image shows) and ends (the action runs)
// in the middle of the place. A text field instead asks its native editor for
// the focus. The screen manager hands the focus each new screen and clears it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/geometry.h"
#include "platform/subscription.h"

namespace platform {

class Node;
class Screen;
class Stage;
class TableView;
class TextField;

// One focusable place: a node, or row `row` of the table view `node`.
struct FocusTarget {
    Node* node = nullptr;
    long row = -1;  // -1: the node itself
    [[nodiscard]] explicit operator bool() const { return node != nullptr; }
    [[nodiscard]] bool isRow() const { return row >= 0; }
    bool operator==(const FocusTarget&) const = default;
};

class Focus {
public:
    explicit Focus(Stage& stage);
    ~Focus();
    Focus(const Focus&) = delete;
    Focus& operator=(const Focus&) = delete;

    // ---- scope: where the places are looked for. The screen manager sets the
    // screen being shown (its root, its back and submit buttons); without one
    // the stage's screen layer is the scope. Changing it clears the focus.
    void setScreen(Screen* screen);
    [[nodiscard]] Screen* screen() const { return screen_; }
    // Whether Return in a field taps the screen's submit button: on a desktop
    // keyboard it does; a phone's return key only does what the field's own
    // handler does with it. Set by the screen manager from the device.
    void setReturnSubmits(bool submits) { returnSubmits_ = submits; }

    // ---- places, in reading order, as they are now
    [[nodiscard]] std::vector<FocusTarget> targets() const;

    // ---- the focused place: empty when nothing has the focus, or when the
    // focused node died or left the scope since.
    [[nodiscard]] FocusTarget focused() const;
    // The ring shows while the focus came from the keyboard; a touch hides it
    // (the focus itself stays, so Tab goes on from there).
    [[nodiscard]] bool ringShown() const { return ringShown_ && bool(focused()); }
    // The ring's box on the stage: the node's box, a row's box inside its
    // table (clipped to the table); nothing when no ring shows.
    [[nodiscard]] std::optional<RectF> ring() const;

    // ---- moving. Each returns false when nothing changed.
    // Brings a row or a scrolled node into view; the ring shows unless `ring` is false.
    bool focus(FocusTarget target, bool ring = true);
    void clear();
    bool next();      // Tab: the next place, wrapping round; the first when none
    bool previous();  // Shift+Tab
    // Up / Down inside the focused table: the next reacting row `delta` away,
    // scrolled into view. False when the focus is on no row or at the end.
    bool moveRow(int delta);
    // The first text field of the scope, without the ring (a desktop starts a
    // form there); false when the scope has none.
    bool focusFirstField();

    // ---- acting, at time `now` of the runtime clock
    void press(Millis now);    // finger down in the middle of the place (Enter / Space down)
    bool release(Millis now);  // finger up: the tap (Enter / Space up); false when no key press was down
    bool activate(Millis now); // press and release; false when nothing has the focus
    // Taps the screen's back button (Screen::backButton()) when it is shown;
    // false when the screen has none.
    bool back(Millis now);

    // ---- changes: after every change of the focused place (not of the ring)
    [[nodiscard]] Subscription onChange(std::function<void(const FocusTarget&)> handler);

    // ---- reports from nodes and the stage
    void fieldFocused(TextField& field, bool focused);  // the native editor gained / lost the focus
    // Return in a field: whether the screen has a submit button for it, and
    // the tap on that button (after the field's own handler has run).
    [[nodiscard]] bool submits(const TextField& field) const;
    void submit(Millis now);
    void touched();                                      // a touch began: the ring hides
    void forget(Node& node);                             // the node dies (reported to no one)

private:
    [[nodiscard]] Node* scope() const;
    [[nodiscard]] bool inScope(const Node& node) const;
    [[nodiscard]] bool valid(const FocusTarget& target) const;
    [[nodiscard]] std::optional<Point> tapPoint(const FocusTarget& target) const;
    bool tap(Node& node, Millis now);
    void set(FocusTarget target, bool ring);
    void drop();  // forgets the focused place, telling no one
    void reveal(const FocusTarget& target);
    void notify();

    Stage& stage_;
    Screen* screen_ = nullptr;
    FocusTarget focused_;
    bool ringShown_ = false;
    bool pressing_ = false;
    bool returnSubmits_ = false;
    Point pressAt_;  // where the key's touch went down
    std::vector<std::pair<std::uint64_t, std::function<void(const FocusTarget&)>>> handlers_;
    std::uint64_t nextHandler_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // watched by subscriptions
};

}  // namespace platform
