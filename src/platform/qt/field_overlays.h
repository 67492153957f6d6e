#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/qt/content_transform.h"

class QKeyEvent;
class QWidget;

namespace platform {
class Stage;
class TextField;
}  // namespace platform

namespace platform::qt {

class EventClock;
class FieldEditor;
class FontMetrics;

// One native line editor over each TextField node of the stage, following
// the node's box through the content transform (window resizes, tweens,
// transitions) and hidden while the node is not shown. Editors live in the
// host widget; the part of an editor outside the content area is masked off,
// as the letterbox bars cover the content.
//
// Nodes may die at any time between two syncs, so an editor never trusts its
// node pointer: before reporting a user event it asks the stage whether the
// node is still on it.
class FieldOverlays {
public:
    FieldOverlays(QWidget& host, Stage& stage, EventClock& clock, const FontMetrics& metrics);
    ~FieldOverlays();
    FieldOverlays(const FieldOverlays&) = delete;
    FieldOverlays& operator=(const FieldOverlays&) = delete;

    // Matches the editors to the tree: creates, moves, updates and drops them.
    void sync(const ContentTransform& transform);
    // Offered every key pressed or released in an editor before the editor
    // sees it (Tab, the back keys…); true takes it from the editor.
    std::function<bool(QKeyEvent&)> onKey;

    // ---- for tests
    [[nodiscard]] QWidget* editorFor(const TextField& field) const;
    // The editor kept for `field`, matched by address only: the node may be
    // gone since the last sync.
    [[nodiscard]] QWidget* editorAt(const TextField* field) const;
    [[nodiscard]] std::size_t editorCount() const { return editors_.size(); }

private:
    struct Entry;
    [[nodiscard]] TextField* live(const TextField* field) const;  // null once it left the tree
    void update(Entry& entry, TextField& field, const ContentTransform& transform);
    void place(FieldEditor& editor, const TextField& field, const ContentTransform& transform);
    void report(const TextField* field, std::function<void(TextField&)> event);
    [[nodiscard]] std::unique_ptr<Entry> makeEntry(const TextField* field);

    QWidget& host_;
    Stage& stage_;
    EventClock& clock_;
    const FontMetrics& metrics_;
    std::unordered_map<const TextField*, std::unique_ptr<Entry>> editors_;
    // Events raised while syncing (hiding a focused editor drops its focus)
    // wait until the sync is over: a handler may change the tree.
    bool syncing_ = false;
    bool applying_ = false;  // copying a node's text into its editor: not a user edit
    std::vector<std::function<void()>> deferred_;
};

}  // namespace platform::qt
