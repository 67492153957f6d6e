/*
 * Compares two keys level by level; the first difference decides, and otherwise the shorter key
 * comes first.
 */
#include "platform/reading_order.h"

#include <algorithm>
#include <cmath>

namespace platform {

bool readsBefore(const ReadingKey& a, const ReadingKey& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = a[i], q = b[i];
        // At y 100 and 120 the places share a line, so x decides.
        if (std::abs(p.y - q.y) > kSameLine) return p.y < q.y;
        if (p.x != q.x) return p.x < q.x;
        if (p.y != q.y) return p.y < q.y;
    }
    return a.size() < b.size();
}

}  // namespace platform
