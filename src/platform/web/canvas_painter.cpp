#include "platform/web/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/node.h"
#include "platform/web/browser.h"
#include "platform/web/canvas_metrics.h"

namespace platform::web {

namespace {

std::uint32_t rgba(Color c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

// Whether a node whose drawing stays inside its box reaches the content
// area. A plain group's children may lie anywhere, so it always does. The
// box is taken unrotated, with a margin for strokes and glyph overhang.
bool reaches(const Node& node) {
    const bool bounded = node.clip() || node.children().empty();
    if (!bounded || node.kind() == NodeKind::Group || node.rotation() != 0) return true;
    constexpr double kMargin = 8;
    const RectF box = node.contentFrame();
    return box.x + box.width + kMargin >= 0 && box.y + box.height + kMargin >= 0 &&
           box.x - kMargin <= kContentWidth && box.y - kMargin <= kContentHeight;
}

void place(const CanvasPainter::Matrix& m, double alpha) { telva_canvas_place(m.a, m.b, m.c, m.d, m.e, m.f, alpha); }

// The node's own transform in its parent's units: to its position, rotated
// and scaled about its anchor.
CanvasPainter::Matrix local(const Node& node) {
    const Size size = node.size();
    const double ax = node.anchorX() * size.width, ay = node.anchorY() * size.height;
    double cos = 1, sin = 0;
    if (node.rotation() != 0) {
        const double radians = node.rotation() * std::numbers::pi / 180;
        cos = std::cos(radians);
        sin = std::sin(radians);
    }
    const double k = node.scale();
    const double a = k * cos, b = k * sin, c = -k * sin, d = k * cos;
    return {a, b, c, d, node.x() - a * ax - c * ay, node.y() - b * ax - d * ay};
}

}  // namespace

CanvasPainter::Matrix CanvasPainter::Matrix::operator*(const Matrix& m) const {
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

void CanvasPainter::paint(const Node& root, const Matrix& content) const { paintNode(root, content, 1.0); }

void CanvasPainter::placeAt(const Matrix& content, double x, double y) const { place(content.translated(x, y), 1); }

void CanvasPainter::paintNode(const Node& node, const Matrix& parent, double opacity) const {
    if (!node.visible()) return;
    const double alpha = opacity * node.alpha();
    if (alpha <= 0 || node.scale() == 0 || !reaches(node)) return;
    const Matrix m = parent * local(node);
    const NodeKind kind = node.kind();
    // A text places each of its lines; a group and a field draw nothing.
    const bool drawsAtOrigin = kind == NodeKind::Rect || kind == NodeKind::Image || kind == NodeKind::Line;
    if (drawsAtOrigin) place(m, alpha);
    switch (kind) {
        case NodeKind::Group:
        case NodeKind::TextField:
            break;
        case NodeKind::Rect:
            paintRect(static_cast<const Rect&>(node));
            break;
        case NodeKind::Image:
            paintImage(static_cast<const Image&>(node));
            break;
        case NodeKind::Text:
            paintText(static_cast<const Text&>(node), m, alpha);
            break;
        case NodeKind::Line:
            paintLine(static_cast<const Line&>(node));
            break;
    }
    if (node.children().empty()) return;
    const bool clip = node.clip();
    if (clip) {
        const Size size = node.size();
        if (!drawsAtOrigin) place(m, alpha);
        telva_canvas_clip(size.width, size.height);
    }
    for (const auto& child : node.children()) paintNode(*child, m, alpha);
    if (clip) telva_canvas_unclip();
}

void CanvasPainter::paintRect(const Rect& rect) const {
    const Size size = rect.size();
    const double radius = std::min({rect.cornerRadius(), size.width / 2, size.height / 2});
    telva_canvas_rect(size.width, size.height, rgba(rect.fill()), rect.gradient() ? 1 : 0, rgba(rect.gradientEnd()),
                      rgba(rect.strokeColor()), rect.strokeWidth(), std::max(0.0, radius));
}

void CanvasPainter::paintImage(const Image& image) const {
    const Size size = image.size();
    const std::string& file = image.file();
    telva_canvas_image(file.data(), int(file.size()), std::max(1, image.frameCount()), image.frame(), size.width,
                       size.height);
}

void CanvasPainter::paintText(const Text& text, const Matrix& at, double alpha) const {
    const Font& font = text.font();
    if (font.size <= 0 || text.text().empty()) return;
    const double boxWidth = text.size().width;
    const double lineHeight = metrics_.lineHeight(font);
    // Drawn with the reference font scaled down to the wanted size: the
    // same widths the view tree measured.
    const double k = font.size / CanvasMetrics::kReferenceSize;
    double y = metrics_.ascent(font);
    const auto& lines = text.wrappedLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        if (text.align() != Align::Left) {
            const double free = boxWidth - text.lineWidth(i);
            x = text.align() == Align::Center ? free / 2 : free;
        }
        place(at.translated(x, y).scaled(k), alpha);
        telva_canvas_text(lines[i].data(), int(lines[i].size()), font.bold ? 1 : 0, rgba(text.color()));
        y += lineHeight;
    }
}

void CanvasPainter::paintLine(const Line& line) const {
    const Point delta = line.delta();
    telva_canvas_line(delta.x, delta.y, rgba(line.color()), line.lineWidth());
}

}  // namespace platform::web
