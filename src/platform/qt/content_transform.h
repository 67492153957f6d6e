#pragma once

// Where the portrait content area sits in a window: scaled to fit with its
// aspect kept and centred, bars outside it. Window coordinates are logical
// pixels (the device pixel ratio is applied by QPainter and the widgets).

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include "platform/geometry.h"

namespace platform::qt {

struct ContentTransform {
    double scale = 1;  // logical pixels per content unit
    QPointF offset;    // top-left corner of the content area, logical pixels

    [[nodiscard]] static ContentTransform fit(QSizeF window);

    [[nodiscard]] QPointF toWindow(Point content) const;
    [[nodiscard]] QRectF toWindow(const RectF& content) const;
    [[nodiscard]] Point toContent(QPointF window) const;
    [[nodiscard]] QRectF contentArea() const;  // in window coordinates
};

}  // namespace platform::qt
