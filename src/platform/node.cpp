/*
 * Holds the tree of nodes a stage shows: ownership, coordinates and appearance, and the rectangle,
 * image, text, line and text field built on them. A node owns its children and points back to its
 * parent; the stage is found by climbing to the root, so a whole subtree joins or leaves with one
 * link. Setters store a value and call markDirty(), which does nothing off stage. Images and texts
 * without a size of their own work it out when asked, since it depends on the stage. Text fields
 * also report to the stage and its focus.
 */
#include "platform/node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/focus.h"
#include "platform/stage.h"

namespace platform {

namespace {

// Plain counters without a lock, so nodes must be created and destroyed on one thread.
long gLiveNodes = 0;
std::uint64_t gNextNodeId = 1;

// Used only while a text is not on a stage; the same proportions as the
// simulated metrics, so sizes taken before attaching are close.
double estimateWidth(std::string_view utf8, const Font& font) {
    // UTF-8 continuation bytes have 10 as their top bits; counting the other bytes counts code
    // points. A two-byte "é" counts once, and at size 24, not bold, is 13.2 wide.
    const auto points = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return double(points) * font.size * (font.bold ? 0.6 : 0.55);
}

double estimateLineHeight(const Font& font) { return font.size * 1.2; }

Point rotate(Point p, double degrees) {
    // Unrotated points come back exactly, without rounding from the sine and cosine. Otherwise 90
    // degrees takes (1, 0) to (0, 1).
    if (degrees == 0) return p;
    const double r = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

long Stage::liveNodes() { return gLiveNodes; }

// ---- construction -------------------------------------------------------------

Node::Node(NodeKind kind) : kind_(kind), id_(gNextNodeId++) { ++gLiveNodes; }

Node::~Node() {
    // Animations first: they hold frame callbacks that point at this node.
    animations_.clear();
    // Children go before this node's fields, so a child that asks for its stage
    // on the way out still finds an intact chain of parents.
    while (!children_.empty()) children_.pop_back();
    // Whatever holds the capture or the focus points at this node and must drop it before the
    // memory goes.
    if (capturedBy_) capturedBy_->forget(*this);
    if (focusedBy_) focusedBy_->forget(*this);
    if (clip_) {
        if (Stage* s = stage()) s->dying(*this);
    }
    --gLiveNodes;
}

// ---- tree ---------------------------------------------------------------------

void Node::adopt(std::unique_ptr<Node> child) {
    // The link is set before notifyAttached(), so the child's attachedTo() can already reach the
    // stage. The child must not be null.
    child->parent_ = this;
    Node& ref = *child;
    children_.push_back(std::move(child));
    if (Stage* s = stage()) {
        ref.notifyAttached(s);
        s->markDirty(*this);
    }
}

std::unique_ptr<Node> Node::remove(Node& child) {
    // Only direct children are found; for any other node the result is null and the tree is
    // unchanged.
    const auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<Node> owned = std::move(*it);
    children_.erase(it);
    // With the link cut first, the subtree can no longer climb to this stage while it is told that
    // it left.
    owned->parent_ = nullptr;
    if (Stage* s = stage()) {
        owned->notifyAttached(nullptr);
        s->markDirty(*this);
    }
    return owned;
}

void Node::removeAllChildren() {
    // These children are destroyed, not handed back, and get no notifyAttached(nullptr); a text
    // field tells the stage from its destructor instead.
    if (children_.empty()) return;
    while (!children_.empty()) children_.pop_back();
    markDirty();
}

void Node::notifyAttached(Stage* stage) {
    // A parent hears of the change before its children. An attachedTo() must not add or remove
    // siblings of its node, because the caller's loop is walking that list.
    attachedTo(stage);
    for (const auto& c : children_) c->notifyAttached(stage);
}

Stage* Node::stage() const {
    // Nothing is cached below the root, so moving a subtree leaves no stale pointers, at the cost
    // of a climb on each call.
    const Node* n = this;
    while (n->parent_) n = n->parent_;
    return n->stage_;
}

// ---- geometry -------------------------------------------------------------------

void Node::setPosition(double x, double y) {
    if (x == x_ && y == y_) return;
    x_ = x;
    y_ = y;
    markDirty();
}

void Node::setAnchor(double ax, double ay) {
    if (ax == anchorX_ && ay == anchorY_) return;
    anchorX_ = ax;
    anchorY_ = ay;
    markDirty();
}

void Node::setSize(double width, double height) {
    if (Size{width, height} == size_) return;
    size_ = {width, height};
    markDirty();
}

void Node::setRotation(double degrees) {
    if (degrees == rotation_) return;  // a spinner sets its step every frame
    rotation_ = degrees;
    markDirty();
}

void Node::setScale(double scale) {
    if (scale == scale_) return;
    scale_ = scale;
    markDirty();
}

// The box in the parent's units, with rotation left out. At x 300 with width 100, anchor 0.5 and
// scale 2, the left edge is 300 - 0.5 * 100 * 2 = 200 and the width 200.
RectF Node::frame() const {
    const Size s = size();
    return {x_ - anchorX_ * s.width * scale_, y_ - anchorY_ * s.height * scale_, s.width * scale_, s.height * scale_};
}

// Scales and rotates about the anchor, then moves the anchor to the node's position. For a 100 by
// 50 node at (300, 200), anchored at its middle, with scale 2 and no rotation, local (0, 0) lands
// on (200, 150).
Point Node::toParent(Point local) const {
    const Size s = size();
    const Point d = rotate({(local.x - anchorX_ * s.width) * scale_, (local.y - anchorY_ * s.height) * scale_}, rotation_);
    return {x_ + d.x, y_ + d.y};
}

// Undoes toParent() in reverse order: move, rotate back, then unscale.
Point Node::toLocal(Point parentPoint) const {
    const Size s = size();
    const Point d = rotate({parentPoint.x - x_, parentPoint.y - y_}, -rotation_);
    // A scale of 0 has no inverse; each point then maps to the anchor instead of dividing by zero.
    const double k = scale_ == 0 ? 0 : 1 / scale_;
    return {d.x * k + anchorX_ * s.width, d.y * k + anchorY_ * s.height};
}

Point Node::toStage(Point local) const {
    Point p = local;
    for (const Node* n = this; n; n = n->parent_) p = n->toParent(p);
    return p;
}

Point Node::fromStage(Point stagePoint) const {
    // Ancestors from the root down, each undoing its own transform.
    std::vector<const Node*> chain;
    // Collected from this node up to the root, so the loop below walks it backwards.
    for (const Node* n = this; n; n = n->parent_) chain.push_back(n);
    Point p = stagePoint;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = (*it)->toLocal(p);
    return p;
}

Point Node::contentPosition() const { return toStage({0, 0}); }

RectF Node::contentFrame() const {
    // The scales of this node and its ancestors multiply: 2 inside 0.5 gives 1. Rotation moves the
    // corner but does not widen the box.
    double k = 1;
    for (const Node* n = this; n; n = n->parent_) k *= n->scale_;
    const Point p = contentPosition();
    const Size s = size();
    return {p.x, p.y, s.width * k, s.height * k};
}

// ---- appearance -------------------------------------------------------------------

void Node::setAlpha(double alpha) {
    // Clamped before the comparison, so setting 1.5 on an opaque node changes nothing and causes
    // no repaint.
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == alpha_) return;
    alpha_ = alpha;
    markDirty();
}

void Node::setVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    markDirty();
}

bool Node::shownOnStage() const {
    const Node* n = this;
    // One hidden ancestor hides the node. The loop stops at the root, whose own flag and stage are
    // checked in the last line.
    for (; n->parent_; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return n->visible_ && n->stage_ != nullptr;
}

void Node::setClip(bool clip) {
    if (clip == clip_) return;
    clip_ = clip;
    markDirty();
}

// ---- input ------------------------------------------------------------------------

bool Node::hitTest(Point local) const {
    // The point is in the node's own units, with position, rotation and scale already undone, so
    // the plain size is the right box.
    const Size s = size();
    return RectF{0, 0, s.width, s.height}.contains(local);
}

// ---- animations ---------------------------------------------------------------------

Animation& Node::addAnimation(std::unique_ptr<Animation> animation) {
    // Finished ones are dropped here rather than when they finish: a finishing
    // animation may still be on the stack, running its completion.
    std::erase_if(animations_, [](const auto& a) { return a->finished(); });
    animations_.push_back(std::move(animation));
    // The reference stays good until the animation has finished and a later addAnimation() drops
    // it, or the node is destroyed.
    return *animations_.back();
}

void Node::cancelAnimations() {
    // The entries stay in the list, so an animation still running on the stack is not destroyed by
    // this call.
    for (const auto& a : animations_) a->cancel();
}

// ---- paint --------------------------------------------------------------------------

void Node::markDirty() {
    if (Stage* s = stage()) s->markDirty(*this);
}

// ---- Rect ---------------------------------------------------------------------------

Rect::Rect(double width, double height, Color fill) : Node(NodeKind::Rect), fill_(fill), fill2_(fill) {
    setSize(width, height);
}

void Rect::setFill(Color fill) {
    // The same colour still counts as a change while a gradient is on, because the gradient has to
    // be turned off.
    if (fill == fill_ && !gradient_) return;
    fill_ = fill;
    gradient_ = false;
    markDirty();
}

void Rect::setGradient(Color top, Color bottom) {
    fill_ = top;
    fill2_ = bottom;
    gradient_ = true;
    markDirty();
}

void Rect::setStroke(Color color, double width) {
    stroke_ = color;
    strokeWidth_ = width;
    markDirty();
}

void Rect::setCornerRadius(double radius) {
    radius_ = radius;
    markDirty();
}

// ---- Image --------------------------------------------------------------------------

Image::Image(std::string file, double width, double height) : Node(NodeKind::Image), file_(std::move(file)) {
    setSize(width, height);
}

void Image::setFile(std::string file) {
    if (file == file_) return;
    file_ = std::move(file);
    markDirty();
}

void Image::setSheet(int frameCount, int frame) {
    // At least one frame: size() divides by the count, and the clamp needs an upper bound that is
    // not below 0. A sheet of 4 asked for frame 7 shows frame 3.
    frameCount_ = std::max(1, frameCount);
    frame_ = std::clamp(frame, 0, frameCount_ - 1);
    markDirty();
}

void Image::setFrame(int frame) {
    frame = std::clamp(frame, 0, frameCount_ - 1);
    if (frame == frame_) return;
    frame_ = frame;
    markDirty();
}

Size Image::size() const {
    const Size own = Node::size();
    // One dimension above 0 is enough for the set size to be used as it is. Otherwise the size is
    // that of one frame: a file 400 wide with 4 frames gives 100. Off stage the file can't be
    // measured, so the set size is returned.
    if (own.width > 0 || own.height > 0) return own;
    const Stage* s = stage();
    if (!s) return own;
    const Size file = s->images().imageSize(file_);
    return {file.width / frameCount_, file.height};
}

// ---- Text ---------------------------------------------------------------------------

Text::Text(std::string text, Font font, Color color, Align align, double wrapWidth)
    : Node(NodeKind::Text), text_(std::move(text)), font_(font), color_(color), align_(align), wrapWidth_(wrapWidth) {}

void Text::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    relayout();
    markDirty();
}

void Text::setColor(Color color) {
    if (color == color_) return;
    color_ = color;
    markDirty();
}

void Text::setFont(Font font) {
    if (font == font_) return;
    font_ = font;
    relayout();
    markDirty();
}

void Text::setAlign(Align align) {
    if (align == align_) return;
    // Alignment moves the lines but changes neither their breaks nor their widths, so the layout
    // is kept.
    align_ = align;
    markDirty();
}

void Text::setWrapWidth(double width) {
    if (width == wrapWidth_) return;
    wrapWidth_ = width;
    relayout();
    markDirty();
}

std::vector<std::string> Text::lines() const { return layout().lines; }

// Refers into the cached layout, which the next layout overwrites; lines() returns a copy to keep.
const std::vector<std::string>& Text::wrappedLines() const { return layout().lines; }

double Text::lineWidth(std::size_t line) const {
    const Layout& l = layout();
    // A line past the end has width 0.
    return line < l.widths.size() ? l.widths[line] : 0;
}

const Text::Layout& Text::layout() const {
    const Stage* s = stage();
    const TextMetrics* metrics = s ? &s->metrics() : nullptr;
    // Cached per metrics object: joining or leaving a stage changes the pointer, so estimated
    // widths give way to measured ones, and back, without the node being told.
    if (layout_.valid && layout_.metrics == metrics) return layout_;
    layout_.metrics = metrics;
    layout_.lines = wrapText(text_, font_, wrapWidth_, metrics);
    layout_.widths.clear();
    double widest = 0;
    for (const auto& line : layout_.lines) {
        layout_.widths.push_back(metrics ? metrics->width(line, font_) : estimateWidth(line, font_));
        widest = std::max(widest, layout_.widths.back());
    }
    const double lineHeight = metrics ? metrics->lineHeight(font_) : estimateLineHeight(font_);
    // A wrapped text reports the wrap width even when its lines are shorter or one long word
    // sticks out; an unwrapped one reports its widest line.
    layout_.size = {wrapWidth_ > 0 ? wrapWidth_ : widest, lineHeight * double(layout_.lines.size())};
    layout_.valid = true;
    return layout_;
}

std::vector<std::string> wrapText(std::string_view text, const Font& font, double width, const TextMetrics* metrics) {
    const auto measure = [&](std::string_view t) { return metrics ? metrics->width(t, font) : estimateWidth(t, font); };
    std::vector<std::string> out;
    std::string_view rest = text;
    // One pass per paragraph, and at least one: an empty text gives one empty line, and "a\n"
    // gives "a" and an empty line.
    while (true) {
        const auto nl = rest.find('\n');
        const std::string_view paragraph = rest.substr(0, nl);
        if (width <= 0) {
            out.emplace_back(paragraph);
        } else {
            // Greedy at spaces; a word wider than the line keeps a line of its own.
            std::string line;
            std::size_t pos = 0;
            // The position may equal the size, when the paragraph is empty or ends in a space; the
            // word is then empty and the pass is the last.
            while (pos <= paragraph.size()) {
                const auto sp = paragraph.find(' ', pos);
                const std::string_view word = paragraph.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
                std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
                // With room for five equally wide characters, "aa bb cc" grows to "aa bb"; adding
                // "cc" is too wide, so "aa bb" is put out and "cc" starts the next line. The check
                // for an empty line keeps a too long first word from putting out an empty line
                // before it.
                if (!line.empty() && measure(candidate) > width) {
                    out.push_back(std::move(line));
                    line = std::string(word);
                } else {
                    line = std::move(candidate);
                }
                if (sp == std::string_view::npos) break;
                pos = sp + 1;
            }
            out.push_back(std::move(line));
        }
        if (nl == std::string_view::npos) break;
        rest = rest.substr(nl + 1);
    }
    return out;
}

Size Text::size() const {
    const Size own = Node::size();
    // Unlike an image, a text needs both dimensions set; with only one, both come from the layout.
    if (own.width > 0 && own.height > 0) return own;
    return layout().size;
}

// ---- Line ---------------------------------------------------------------------------

Line::Line(Point from, Point to, Color color, double width)
    : Node(NodeKind::Line), delta_{to.x - from.x, to.y - from.y}, color_(color), width_(width) {
    // The node sits at the start point, and the signed delta leads from there to the end.
    setPosition(from.x, from.y);
}

void Line::setColor(Color color) {
    color_ = color;
    markDirty();
}

// The size drops the direction: from (10, 10) to (4, 18) it is 6 by 8. A level line has height 0.
Size Line::size() const { return {std::abs(delta_.x), std::abs(delta_.y)}; }

// ---- TextField ----------------------------------------------------------------------

TextField::TextField(double width, double height) : Node(NodeKind::TextField) { setSize(width, height); }

TextField::~TextField() {
    // The parent links are still intact here, so a field destroyed within its tree finds its
    // stage. One removed earlier reported when it left.
    if (Stage* s = stage()) s->fieldsChanged();
}

void TextField::attachedTo(Stage* stage) {
    // Leaving, a field is told of no stage: the one it was on is the one to tell.
    if (Stage* s = stage ? stage : on_) s->fieldsChanged();
    on_ = stage;
}

void TextField::setText(std::string text) {
    // Raises no event, unlike userEdited(), which stores the text and tells the handler.
    text_ = std::move(text);
    markDirty();
}

void TextField::setAlign(Align align) {
    align_ = align;
    markDirty();
}

void TextField::setPlaceholder(std::string text) {
    placeholder_ = std::move(text);
    markDirty();
}

void TextField::setMasked(bool masked) {
    masked_ = masked;
    markDirty();
}

void TextField::setKeyboard(Keyboard keyboard) {
    keyboard_ = keyboard;
    markDirty();
}

void TextField::setFontSize(double size) {
    fontSize_ = size;
    markDirty();
}

void TextField::setTextColor(Color color) {
    textColor_ = color;
    markDirty();
}

void TextField::setFocus(bool focus) {
    focusWanted_ = focus;
    // Rises on each call, so asking again for the same state can be told from a request already
    // met. focused_ itself changes only in userFocused().
    ++focusRequest_;
    markDirty();
}

void TextField::userFocused(bool focused) {
    // Repeated reports are dropped, so Began and Ended events alternate.
    if (focused == focused_) return;
    focused_ = focused;
    // The one focus follows a field the user clicked into, before the screen
    // hears of it (its handler may move the focus on).
    if (Stage* s = stage()) s->focus().fieldFocused(*this, focused);
    if (onEvent) onEvent({focused ? FieldPhase::Began : FieldPhase::Ended, text_});
}

void TextField::userEdited(std::string text) {
    text_ = std::move(text);
    if (onEvent) onEvent({FieldPhase::Editing, text_});
}

void TextField::userSubmitted() {
    // Asked before the screen's own handler runs, which may take this field
    // away; the screen's submit button is tapped after it.
    Stage* s = stage();
    const bool submits = s && s->focus().submits(*this);
    if (onEvent) onEvent({FieldPhase::Submitted, text_});
    // Uses only locals, since the handler may have destroyed this field. The submit carries the
    // time of the last noted input, as this call is given none.
    if (submits) s->focus().submit(s->lastInputTime());
}

}  // namespace platform
