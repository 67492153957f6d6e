/*
 * Maps content units to window pixels by scaling, then shifting, and back by undoing the shift
 * first.
 */
#include "platform/qt/content_transform.h"

#include <algorithm>

namespace platform::qt {

ContentTransform ContentTransform::fit(QSizeF window) {
    // The tighter side sets the scale; the other keeps spare room, which the offset splits evenly.
    const double scale = std::max(0.0, std::min(window.width() / kContentWidth, window.height() / kContentHeight));
    const QPointF offset{(window.width() - kContentWidth * scale) / 2, (window.height() - kContentHeight * scale) / 2};
    return {scale, offset};
}

QPointF ContentTransform::toWindow(Point content) const {
    return offset + QPointF{content.x * scale, content.y * scale};
}

QRectF ContentTransform::toWindow(const RectF& content) const {
    return {toWindow(Point{content.x, content.y}), QSizeF{content.width * scale, content.height * scale}};
}

Point ContentTransform::toContent(QPointF window) const {
    // A window without width or height has scale 0: give the origin instead of dividing by it.
    if (scale <= 0) return {};
    const QPointF p = (window - offset) / scale;
    return {p.x(), p.y()};
}

QRectF ContentTransform::contentArea() const {
    return toWindow(RectF{0, 0, kContentWidth, kContentHeight});
}

}  // namespace platform::qt
