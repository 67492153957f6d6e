#pragma once

// A vertically scrolling box: children go into content(), whose height the
// owner sets (or fits to the children). Dragging anywhere not taken by a child
// scrolls, with momentum after release; the box clips its content.

#include <memory>

#include "platform/node.h"
#include "platform/widgets/scroller.h"

namespace platform {

class Runtime;

class ScrollView : public Group {
public:
    ScrollView(Runtime& runtime, double width, double height);

    // ---- content
    [[nodiscard]] Group& content() { return *content_; }
    void setContentHeight(double height);
    void fitContentHeight();  // lowest bottom edge of content()'s children
    [[nodiscard]] double contentHeight() const { return contentHeight_; }

    // ---- scrolling
    void scrollTo(double offset);
    [[nodiscard]] double contentOffset() const { return scroller_.offset(); }
    [[nodiscard]] bool scrolling() const { return scroller_.moving(); }
    [[nodiscard]] double maxOffset() const { return scroller_.maxOffset(); }
    [[nodiscard]] Scroller& scroller() { return scroller_; }
    // Scrolls the least distance that shows the whole of `node` (a
    // descendant of content()).
    void reveal(const Node& node);

private:
    bool handle(const Touch& touch);

    Group* content_;
    double contentHeight_ = 0;
    Scroller scroller_;
};

}  // namespace platform
