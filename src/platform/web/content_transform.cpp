/*
 * Fits the content area into a page by the tighter of its two sides, halves the space left over
 * into equal bars, and converts between the two coordinate systems.
 */
#include "platform/web/content_transform.h"

#include <algorithm>

namespace platform::web {

ContentTransform ContentTransform::fit(double width, double height) {
    const double scale = std::max(0.0, std::min(width / kContentWidth, height / kContentHeight));
    return {scale, (width - kContentWidth * scale) / 2, (height - kContentHeight * scale) / 2};
}

RectF ContentTransform::toPage(const RectF& content) const {
    return {offsetX + content.x * scale, offsetY + content.y * scale, content.width * scale, content.height * scale};
}

Point ContentTransform::toContent(Point page) const {
    // A page without width or height has scale 0, which cannot be divided by.
    if (scale <= 0) return {};
    return {(page.x - offsetX) / scale, (page.y - offsetY) / scale};
}

RectF ContentTransform::contentArea() const { return toPage(RectF{0, 0, kContentWidth, kContentHeight}); }

}  // namespace platform::web
