#pragma once

// The root of the view tree the backend paints: a layer for screens and an
// overlay layer above it (activity indicator). It routes touches through
// hit-testing, tracks whether anything changed since the last paint, and
// gives nodes the text metrics and image sizes of the platform.

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/interfaces.h"
#include "platform/node.h"

namespace platform {

class Focus;

class Stage {
public:
    Stage(const TextMetrics& metrics, const ImageInfo& images);
    ~Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // ---- tree
    [[nodiscard]] Group& root() { return *root_; }
    [[nodiscard]] Group& screenLayer() { return *screens_; }
    [[nodiscard]] Group& overlayLayer() { return *overlay_; }

    // ---- the one focus of the keyboard and assistive tools
    [[nodiscard]] Focus& focus() { return *focus_; }
    [[nodiscard]] const Focus& focus() const { return *focus_; }

    // ---- platform facts for nodes
    [[nodiscard]] const TextMetrics& metrics() const { return metrics_; }
    [[nodiscard]] const ImageInfo& images() const { return images_; }

    // ---- input: a touch in content units. Began goes to the topmost shown,
    // hit-enabled node whose onTouch takes it (later children first, and a
    // child before its parent); the rest of the touch goes to that node. While
    // input is blocked (a transition runs) touches are dropped, and a touch
    // under way is cancelled.
    void touch(TouchPhase phase, Point pos, Millis time);
    void setInputBlocked(bool blocked);
    // The topmost node that a touch beginning at `pos` would be offered to
    // first (shown, hit-enabled, with a touch handler, inside its clips);
    // null when none. Nothing is delivered.
    [[nodiscard]] Node* touchTargetAt(Point pos) const;
    // Wheel / touchpad scrolling at `pos` (content units): offered to the
    // topmost shown node under it that has onWheel, then to its ancestors,
    // until one scrolls. False when nothing did (or input is blocked).
    bool wheel(Point pos, double dy, bool glide = false);
    // The runtime time of the latest input (touch, key, wheel) the stage saw.
    [[nodiscard]] Millis lastInputTime() const { return lastInput_; }
    void noteInput(Millis time) { lastInput_ = std::max(lastInput_, time); }
    [[nodiscard]] bool inputBlocked() const { return inputBlocked_; }
    [[nodiscard]] Node* captured() const { return captured_; }

    // ---- paint bookkeeping
    void markDirty();  // a change that may show anywhere
    void markDirty(const Node& changed);  // `changed` or its children changed: it shows within its clips
    [[nodiscard]] bool dirty() const { return dirty_; }
    // The clipping node whose box holds every change since the last paint, so that painting that box
    // alone brings the picture up to date (a list scrolling under a still header); null when a change
    // may show outside any one clip.
    [[nodiscard]] const Node* dirtyClip() const { return dirtyEverywhere_ ? nullptr : dirtyClip_; }
    void clearDirty();
    std::function<void()> onDirty;  // backend schedules a repaint

    // ---- text fields: a backend keeps an editor over each one shown
    // The text fields shown on the stage (they and every ancestor visible), in tree order. The stage's
    // fields are found again only after one came, went or died: a list keeps every row it has shown, and
    // a frame of its scroll should not visit them all to find no field.
    [[nodiscard]] std::vector<TextField*> shownTextFields();
    // `field` while it is on the stage, shown or not; null once it has left or died. A backend's record
    // of a field may outlive the node.
    [[nodiscard]] TextField* liveTextField(const TextField* field);

    // ---- counters for leak checks
    [[nodiscard]] static long liveNodes();

private:
    friend class Node;
    friend class TextField;
    void fieldsChanged() { fieldsStale_ = true; }  // a field joined, left or died
    const std::vector<TextField*>& textFields();    // fields_, found again when stale
    void forget(Node& node);  // the node dies: it no longer receives touches
    void dying(const Node& node);  // a node on the stage dies: it is no clip to paint
    bool dispatchBegan(Node& node, Point parentPoint, const Touch& touch);
    [[nodiscard]] Node* probe(Node& node, Point parentPoint, bool wheel) const;
    bool deliver(Node& node, const Touch& touch);
    void release();

    const TextMetrics& metrics_;
    const ImageInfo& images_;
    std::unique_ptr<Focus> focus_;  // before the tree: dying nodes tell it
    std::vector<TextField*> fields_;  // every one on the stage, shown or not, in tree order
    bool fieldsStale_ = true;
    std::unique_ptr<Group> root_;
    Group* screens_ = nullptr;
    Group* overlay_ = nullptr;
    Node* captured_ = nullptr;  // receives the rest of the touch that it began
    Point touchStart_;
    Millis lastInput_{0};
    const Node* dirtyClip_ = nullptr;
    bool dirty_ = true, dirtyEverywhere_ = true, inputBlocked_ = false;
};

}  // namespace platform
