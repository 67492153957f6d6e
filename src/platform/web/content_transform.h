#pragma once

// Where the portrait content area sits on the page: scaled to fit with its
// aspect kept and centred, bars outside it. Page coordinates are CSS pixels.

#include "platform/geometry.h"

namespace platform::web {

struct ContentTransform {
    double scale = 1;  // CSS pixels per content unit
    double offsetX = 0, offsetY = 0;  // top-left corner of the content area, CSS pixels

    [[nodiscard]] static ContentTransform fit(double width, double height);

    [[nodiscard]] RectF toPage(const RectF& content) const;
    [[nodiscard]] Point toContent(Point page) const;
    [[nodiscard]] RectF contentArea() const;  // on the page
};

}  // namespace platform::web
