#include "platform/stage.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/focus.h"

namespace platform {

Stage::Stage(const TextMetrics& metrics, const ImageInfo& images)
    : metrics_(metrics), images_(images), focus_(std::make_unique<Focus>(*this)), root_(std::make_unique<Group>()) {
    root_->stage_ = this;
    root_->setName("stage");
    screens_ = &root_->add(std::make_unique<Group>());
    screens_->setName("screens");
    overlay_ = &root_->add(std::make_unique<Group>());
    overlay_->setName("overlay");
}

namespace {

void collectFields(Node& node, std::vector<TextField*>& out) {
    if (node.kind() == NodeKind::TextField) out.push_back(static_cast<TextField*>(&node));
    for (const auto& child : node.children()) collectFields(*child, out);
}

}  // namespace

const std::vector<TextField*>& Stage::textFields() {
    if (fieldsStale_) {
        fields_.clear();
        collectFields(*root_, fields_);
        fieldsStale_ = false;
    }
    return fields_;
}

std::vector<TextField*> Stage::shownTextFields() {
    const auto& all = textFields();
    std::vector<TextField*> shown;
    std::copy_if(all.begin(), all.end(), std::back_inserter(shown),
                 [](const TextField* field) { return field->shownOnStage(); });
    return shown;
}

TextField* Stage::liveTextField(const TextField* field) {
    const auto& all = textFields();
    const auto it = std::find(all.begin(), all.end(), field);
    return it == all.end() ? nullptr : *it;
}

Stage::~Stage() {
    release();
    // Reset in the body, while our fields are alive: dying nodes call forget().
    root_.reset();
    focus_.reset();
}

// ---- input ------------------------------------------------------------------------

void Stage::setInputBlocked(bool blocked) {
    inputBlocked_ = blocked;
    if (blocked && captured_) {
        Node& node = *captured_;
        release();
        deliver(node, {TouchPhase::Cancelled, touchStart_, touchStart_, Millis{0}});
    }
}

void Stage::touch(TouchPhase phase, Point pos, Millis time) {
    noteInput(time);
    if (inputBlocked_) return;
    if (phase == TouchPhase::Began) {
        focus_->touched();
        if (captured_) {
            Node& node = *captured_;
            release();
            deliver(node, {TouchPhase::Cancelled, pos, touchStart_, time});
        }
        touchStart_ = pos;
        dispatchBegan(*root_, pos, {phase, pos, pos, time});
        return;
    }
    if (!captured_) return;
    Node& node = *captured_;
    // A node taken off the stage mid-touch hears no more than a cancel.
    const bool attached = node.stage() == this;
    const bool last = phase != TouchPhase::Moved || !attached;
    if (last) release();
    deliver(node, {attached ? phase : TouchPhase::Cancelled, pos, touchStart_, time});
}

bool Stage::dispatchBegan(Node& node, Point parentPoint, const Touch& touch) {
    if (!node.visible() || !node.hitEnabled()) return false;
    const Point local = node.toLocal(parentPoint);
    if (node.clip() && !node.hitTest(local)) return false;
    // Index loop: a handler may add children; it must not remove its ancestors.
    for (std::size_t i = node.children_.size(); i-- > 0;) {
        if (i >= node.children_.size()) continue;
        if (dispatchBegan(*node.children_[i], local, touch)) return true;
    }
    if (!node.onTouch || !node.hitTest(local)) return false;
    // Marked before the call, so a node that dies inside its own handler is forgotten.
    captured_ = &node;
    node.capturedBy_ = this;
    if (deliver(node, touch)) return true;
    if (captured_ == &node) release();
    return false;
}

Node* Stage::touchTargetAt(Point pos) const { return probe(*root_, pos, false); }

bool Stage::wheel(Point pos, double dy, bool glide) {
    if (inputBlocked_ || dy == 0) return false;
    for (Node* n = probe(*root_, pos, true); n; n = n->parent()) {
        if (!n->onWheel) continue;
        const auto handler = n->onWheel;  // a copy: the handler may rebuild the tree
        if (handler(dy, glide)) return true;
    }
    return false;
}

// The same walk as dispatchBegan, without delivering: later children first,
// a child before its parent, clips respected.
Node* Stage::probe(Node& node, Point parentPoint, bool wheel) const {
    if (!node.visible() || !node.hitEnabled()) return nullptr;
    const Point local = node.toLocal(parentPoint);
    if (node.clip() && !node.hitTest(local)) return nullptr;
    for (std::size_t i = node.children_.size(); i-- > 0;) {
        if (Node* found = probe(*node.children_[i], local, wheel)) return found;
    }
    const bool handles = wheel ? bool(node.onWheel) : bool(node.onTouch);
    return handles && node.hitTest(local) ? &node : nullptr;
}

bool Stage::deliver(Node& node, const Touch& touch) {
    // A copy: the handler may destroy the node and with it the function.
    const auto handler = node.onTouch;
    return handler && handler(touch);
}

void Stage::release() {
    if (captured_) captured_->capturedBy_ = nullptr;
    captured_ = nullptr;
}

void Stage::forget(Node& node) {
    if (captured_ == &node) captured_ = nullptr;
}

// ---- paint bookkeeping ----------------------------------------------------------------

void Stage::markDirty() {
    dirtyEverywhere_ = true;
    if (dirty_) return;
    dirty_ = true;
    if (onDirty) onDirty();
}

namespace {

// The nearest ancestor of `node` that clips its children: what `node` draws is cut to its box.
const Node* clipAbove(const Node& node) {
    const Node* clip = node.parent();
    while (clip && !clip->clip()) clip = clip->parent();
    return clip;
}

bool within(const Node& node, const Node& ancestor) {
    for (const Node* n = &node; n; n = n->parent()) {
        if (n == &ancestor) return true;
    }
    return false;
}

}  // namespace

void Stage::markDirty(const Node& changed) {
    const Node* clip = clipAbove(changed);
    if (!clip) return markDirty();
    if (!dirty_) {
        dirtyClip_ = clip;
        dirtyEverywhere_ = false;
        dirty_ = true;
        if (onDirty) onDirty();
        return;
    }
    if (dirtyEverywhere_) return;
    // The nearest clip that holds the changes so far and this one. (The clip so far is alive: dying()
    // gives it up.)
    for (const Node* c = dirtyClip_; c; c = clipAbove(*c)) {
        if (within(*clip, *c)) {
            dirtyClip_ = c;
            return;
        }
    }
    dirtyEverywhere_ = true;
}

void Stage::clearDirty() {
    dirty_ = false;
    dirtyEverywhere_ = false;
    dirtyClip_ = nullptr;
}

void Stage::dying(const Node& node) {
    if (&node == dirtyClip_) dirtyEverywhere_ = true;
}

}  // namespace platform
