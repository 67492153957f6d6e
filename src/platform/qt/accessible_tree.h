#pragma once

// The view tree's semantics (platform/semantics.h) exposed through Qt's
// accessibility, which the desktop bridge (AT-SPI on Linux) serves to screen
// readers. The window answers for the content area; below it one accessible
// object per shown node, made when a tool first asks for it and dropped when
// its node leaves the tree. Text fields are their native editors' own
// objects, named as the semantics name them, so a tool types into the very
// editor a user would.
//
// The semantics are rebuilt after each frame is handed over, only while an
// assistive tool listens; the changes since the last build go out as
// accessibility events (name, state, focus, children, the screen change).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/semantics.h"

class QAccessibleInterface;
class QRect;
class QWidget;

namespace platform {
class Runtime;
class Stage;
}  // namespace platform

namespace platform::qt {

class EventClock;
class FieldOverlays;

class AccessibleTree {
public:
    AccessibleTree(QWidget& window, Stage& stage, Runtime& runtime, EventClock& clock, FieldOverlays& fields);
    ~AccessibleTree();
    AccessibleTree(const AccessibleTree&) = delete;
    AccessibleTree& operator=(const AccessibleTree&) = delete;

    // A frame was handed over: while an assistive tool listens, rebuilds the
    // semantics and raises the events for what changed. Otherwise the tree
    // is only marked stale, and rebuilt (quietly) if anyone asks.
    void sync();

    // ---- for the accessible objects
    [[nodiscard]] const SemanticsNode& root();
    [[nodiscard]] const SemanticsNode* find(std::uint64_t id);
    [[nodiscard]] const SemanticsNode* parentOf(std::uint64_t id);
    [[nodiscard]] QAccessibleInterface* interfaceFor(const SemanticsNode& node);  // made on first use
    [[nodiscard]] QAccessibleInterface* windowInterface() const;
    [[nodiscard]] QWidget& window() const { return window_; }
    [[nodiscard]] QRect screenRect(const RectF& content) const;
    [[nodiscard]] std::string windowName() const;  // "TELVA", then the shown screen's title
    bool perform(std::uint64_t id, Action action);

    // The tree serving `window`, if any (the accessibility factory asks).
    [[nodiscard]] static AccessibleTree* serving(const QWidget* window);

private:
    struct Link {
        const SemanticsNode* node = nullptr;
        const SemanticsNode* parent = nullptr;
    };
    void refresh();  // quietly, when stale and nobody listens
    void rebuild();
    void dropGone();
    void index(const SemanticsNode& node, const SemanticsNode* parent);
    void announce(const std::unordered_map<std::uint64_t, Link>& before);
    void nameEditors();
    [[nodiscard]] std::string frontTitle() const;

    QWidget& window_;
    Stage& stage_;
    Runtime& runtime_;
    EventClock& clock_;
    FieldOverlays& fields_;
    SemanticsNode root_;
    std::unordered_map<std::uint64_t, Link> links_;  // id → node and parent in root_
    std::unordered_map<std::uint64_t, unsigned> made_;  // ids with an accessible object → its QAccessible::Id
    std::uint64_t screenId_ = 0;  // the front screen's root, to tell a screen change
    std::string title_;           // the front screen's title
    bool stale_ = true;           // frames were handed over since the last build
};

}  // namespace platform::qt
