/*
 * Walks the tree parent first, narrowing a clip rectangle on the way down, and lists the nodes
 * that keep some area inside it.
 */
#include "platform/shown_nodes.h"

#include <algorithm>
#include <optional>

#include "platform/node.h"
#include "platform/stage.h"

namespace platform {

namespace {

std::optional<RectF> intersect(const RectF& a, const RectF& b) {
    const double x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    const double x2 = std::min(a.x + a.width, b.x + b.width), y2 = std::min(a.y + a.height, b.y + b.height);
    // Boxes that merely touch don't overlap: 0..10 against 10..20 gives x2 == x1.
    if (x2 <= x1 || y2 <= y1) return std::nullopt;
    return RectF{x1, y1, x2 - x1, y2 - y1};
}

}  // namespace

std::vector<Shown> shownNodes(Stage& stage) {
    std::vector<Shown> out;
    const auto walk = [&](auto&& self, Node& n, RectF clip) -> void {
        if (!n.visible() || n.alpha() <= 0) return;
        const RectF frame = n.contentFrame();
        if (const auto r = intersect(frame, clip)) out.push_back({&n, *r});
        // Children of a node outside the clip are still visited unless it clips, as they may reach
        // beyond its frame.
        if (n.clip()) {
            const auto inner = intersect(frame, clip);
            if (!inner) return;
            // Changes this call's copy only, so siblings keep the parent's clip.
            clip = *inner;
        }
        for (const auto& child : n.children()) self(self, *child, clip);
    };
    walk(walk, stage.root(), RectF{0, 0, kContentWidth, kContentHeight});
    return out;
}

}  // namespace platform
