#pragma once

// The root of the view tree the backend paints: a layer for screens and an
// overlay layer above it (activity indicator). It routes touches through
// hit-testing, tracks whether anything changed since the last paint, and
// gives nodes the text metrics and image sizes of the platform.

#include <functional>
#include <memory>

#include "platform/interfaces.h"
#include "platform/node.h"

namespace platform {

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
    [[nodiscard]] bool inputBlocked() const { return inputBlocked_; }
    [[nodiscard]] Node* captured() const { return captured_; }

    // ---- paint bookkeeping
    void markDirty();
    [[nodiscard]] bool dirty() const { return dirty_; }
    void clearDirty() { dirty_ = false; }
    std::function<void()> onDirty;  // backend schedules a repaint

    // ---- counters for leak checks
    [[nodiscard]] static long liveNodes();

private:
    friend class Node;
    void forget(Node& node);  // the node dies: it no longer receives touches
    bool dispatchBegan(Node& node, Point parentPoint, const Touch& touch);
    bool deliver(Node& node, const Touch& touch);
    void release();

    const TextMetrics& metrics_;
    const ImageInfo& images_;
    std::unique_ptr<Group> root_;
    Group* screens_ = nullptr;
    Group* overlay_ = nullptr;
    Node* captured_ = nullptr;  // receives the rest of the touch that it began
    Point touchStart_;
    bool dirty_ = true, inputBlocked_ = false;
};

}  // namespace platform
