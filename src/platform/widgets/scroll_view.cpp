/*
 * Hands touches and wheel input to a Scroller and places the content group at minus the offset
 * that comes back through onOffset. The Scroller owns and clamps that offset, so the content and
 * view heights passed to it decide how far the box can move.
 */
#include "platform/widgets/scroll_view.h"

#include <algorithm>

namespace platform {

ScrollView::ScrollView(Runtime& runtime, double width, double height) : scroller_(runtime) {
    setSize(width, height);
    setClip(true);
    content_ = &add(std::make_unique<Group>());
    content_->setName("scroll content");
    scroller_.setExtent(0, height);
    scroller_.onOffset = [this](double offset) { content_->setY(-offset); };
    onTouch = [this](const Touch& t) { return handle(t); };
    onWheel = [this](double dy, bool glide) { return glide ? scroller_.glideBy(dy) : scroller_.scrollBy(dy); };
}

void ScrollView::reveal(const Node& node) {
    // The node's box in the content's units, whatever lies between.
    const Point top = content_->fromStage(node.contentPosition());
    const double height = node.contentFrame().height;
    const double offset = contentOffset(), view = size().height;
    // With a view of 100 at offset 0, a node at 180 of height 40 scrolls to 120, its bottom on the
    // lower edge. The min() matters for a node taller than the view: its top is shown then, not
    // its bottom.
    if (top.y < offset) scroller_.scrollTo(top.y);
    else if (top.y + height > offset + view) scroller_.scrollTo(std::min(top.y, top.y + height - view));
}

void ScrollView::setContentHeight(double height) {
    contentHeight_ = height;
    content_->setSize(size().width, height);
    // If the content became shorter, this also pulls the offset back to the new maximum.
    scroller_.setExtent(height, size().height);
}

void ScrollView::fitContentHeight() {
    double bottom = 0;
    for (const auto& c : content_->children()) {
        const RectF f = c->frame();
        bottom = std::max(bottom, f.y + f.height);
    }
    setContentHeight(bottom);
}

void ScrollView::scrollTo(double offset) { scroller_.scrollTo(offset); }

bool ScrollView::handle(const Touch& touch) {
    switch (touch.phase) {
        case TouchPhase::Began: scroller_.began(touch); break;
        case TouchPhase::Moved: scroller_.moved(touch); break;
        case TouchPhase::Ended: scroller_.ended(touch); break;
        case TouchPhase::Cancelled: scroller_.cancelled(); break;
    }
    return true;
}

}  // namespace platform
