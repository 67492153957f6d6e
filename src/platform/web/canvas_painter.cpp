/*
 * Paints a view tree depth first: paint() sets the box worth painting, then paintNode composes
 * each node's matrix, scale and alpha from its parent's, skips what cannot show, draws the node
 * and goes on to its children, which so lie over it. The canvas draws with the matrix and alpha
 * placed last, so a place has to come before each drawing and each clip. Texts and image names
 * cross to the page as numbers from PageStrings. clipBox works out separately which canvas pixels
 * a clipping node covers.
 */
#include "platform/web/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/node.h"
#include "platform/web/browser.h"
#include "platform/web/canvas_metrics.h"

namespace platform::web {

namespace {

// Packs to 0xRRGGBBAA: red 255, green 128, blue 0 and alpha 255 give 0xFF8000FF.
std::uint32_t rgba(Color c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

void place(const CanvasPainter::Matrix& m, double alpha) { telva_canvas_place(m.a, m.b, m.c, m.d, m.e, m.f, alpha); }

// The node's own transform in its parent's units: to its position, rotated
// and scaled about its anchor.
CanvasPainter::Matrix local(const Node& node) {
    const Size size = node.size();
    const double ax = node.anchorX() * size.width, ay = node.anchorY() * size.height;
    double cos = 1, sin = 0;
    // Without a rotation sin stays exactly 0, which clipBox relies on when it compares b and c
    // with 0.
    if (node.rotation() != 0) {
        const double radians = node.rotation() * std::numbers::pi / 180;
        cos = std::cos(radians);
        sin = std::sin(radians);
    }
    const double k = node.scale();
    const double a = k * cos, b = k * sin, c = -k * sin, d = k * cos;
    // The shift puts the anchor, not the corner, on the node's position. A 100 × 40 node at (200,
    // 100), anchored at its middle with scale 2, gets e = 200 - 2·50 = 100 and f = 100 - 2·20 =
    // 60: it covers 100 to 300 across, and its middle stays at 200.
    return {a, b, c, d, node.x() - a * ax - c * ay, node.y() - b * ax - d * ay};
}

}  // namespace

int PageStrings::id(std::string_view utf8) {
    constexpr std::size_t kMaxKept = 8192;
    if (const auto it = ids_.find(utf8); it != ids_.end()) return it->second;
    // Both sides are emptied together, since numbers start again at 0 and an old one would come to
    // name another text. A number therefore holds only until the next call of id(); the painter
    // hands each one straight to its drawing.
    if (ids_.size() >= kMaxKept) {
        telva_strings_clear();
        ids_.clear();
    }
    const int id = int(ids_.size());
    telva_string_keep(id, utf8.data(), int(utf8.size()));
    ids_.emplace(std::string(utf8), id);
    return id;
}

CanvasPainter::Matrix CanvasPainter::Matrix::operator*(const Matrix& m) const {
    // The right-hand matrix acts first: parent * local takes a point from the node's units to its
    // parent's, then on to canvas pixels.
    return {a * m.a + c * m.b, b * m.a + d * m.b, a * m.c + c * m.d, b * m.c + d * m.d,
            a * m.e + c * m.f + e, b * m.e + d * m.f + f};
}

std::optional<CanvasPainter::Box> CanvasPainter::clipBox(const Node& clip, const Matrix& content) {
    // Composed from the root down, as paintNode does, so the box is where the clip is drawn.
    std::vector<const Node*> chain;
    for (const Node* n = &clip; n; n = n->parent()) chain.push_back(n);
    Matrix m = content;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) m = m * local(**it);
    if (m.b != 0 || m.c != 0 || m.a <= 0 || m.d <= 0) return std::nullopt;
    const Size size = clip.size();
    // Rounded outwards so that partly covered pixels count: a left edge at 10.4 with a width of 50
    // at scale 2 gives 10 to 111.
    return Box{std::floor(m.e), std::floor(m.f), std::ceil(m.e + m.a * size.width), std::ceil(m.f + m.d * size.height)};
}

void CanvasPainter::paint(const Node& root, const Matrix& content, const std::optional<Box>& part) {
    content_ = content;
    limit_ = {content.e, content.f, content.e + kContentWidth * content.a, content.f + kContentHeight * content.d};
    if (part) {
        limit_ = {std::max(limit_.left, part->left), std::max(limit_.top, part->top),
                  std::min(limit_.right, part->right), std::min(limit_.bottom, part->bottom)};
    }
    paintNode(root, content, 1.0, 1.0);
}

void CanvasPainter::placeAt(const Matrix& content, double x, double y) const { place(content.translated(x, y), 1); }

// Whether a node whose drawing stays inside its box reaches what is being
// painted. A plain group's children may lie anywhere, so it always does. The
// box is taken unrotated, with a margin for strokes and glyph overhang; it
// is compared in canvas pixels, where `at` already puts the node's corner.
bool CanvasPainter::reaches(const Node& node, const Matrix& at, double scale) const {
    const bool bounded = node.clip() || node.children().empty();
    // A skipped node takes its children with it, so one whose children may stick out of its box is
    // never skipped.
    if (!bounded || node.kind() == NodeKind::Group || node.rotation() != 0) return true;
    constexpr double kMargin = 8;
    const double k = content_.a;  // canvas pixels per content unit
    const Size size = node.size();
    const double margin = kMargin * k, width = size.width * scale * k, height = size.height * scale * k;
    return at.e + width + margin >= limit_.left && at.f + height + margin >= limit_.top &&
           at.e - margin <= limit_.right && at.f - margin <= limit_.bottom;
}

void CanvasPainter::paintNode(const Node& node, const Matrix& parent, double parentScale, double opacity) {
    if (!node.visible()) return;
    const double alpha = opacity * node.alpha();
    // Alpha multiplies downwards, so nothing below a fully transparent node could show either.
    if (alpha <= 0 || node.scale() == 0) return;
    const double scale = parentScale * node.scale();
    const Matrix m = parent * local(node);
    if (!reaches(node, m, scale)) return;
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
        // The clip is cut in the units of the matrix last placed. A group or field has placed none
        // yet, and a text has left that of its last line.
        if (!drawsAtOrigin) place(m, alpha);
        telva_canvas_clip(size.width, size.height);
    }
    for (const auto& child : node.children()) paintNode(*child, m, scale, alpha);
    if (clip) telva_canvas_unclip();
}

void CanvasPainter::paintRect(const Rect& rect) const {
    const Size size = rect.size();
    // At most half the shorter side: a 100 × 20 box asking for 30 gets 10.
    const double radius = std::min({rect.cornerRadius(), size.width / 2, size.height / 2});
    telva_canvas_rect(size.width, size.height, rgba(rect.fill()), rect.gradient() ? 1 : 0, rgba(rect.gradientEnd()),
                      rgba(rect.strokeColor()), rect.strokeWidth(), std::max(0.0, radius));
}

void CanvasPainter::paintImage(const Image& image) {
    const Size size = image.size();
    telva_canvas_image(strings_.id(image.file()), std::max(1, image.frameCount()), image.frame(), size.width,
                       size.height);
}

void CanvasPainter::paintText(const Text& text, const Matrix& at, double alpha) {
    const Font& font = text.font();
    if (font.size <= 0 || text.text().empty()) return;
    const double boxWidth = text.size().width;
    const double lineHeight = metrics_.lineHeight(font);
    // Drawn with the reference font scaled down to the wanted size: the
    // same widths the view tree measured.
    const double k = font.size / CanvasMetrics::kReferenceSize;
    // The baseline of the first line, one ascent below the top of the box.
    double y = metrics_.ascent(font);
    const auto& lines = text.wrappedLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        if (text.align() != Align::Left) {
            // A 120 wide line in a 200 wide box leaves 80: centred it starts at 40, right-aligned
            // at 80.
            const double free = boxWidth - text.lineWidth(i);
            x = text.align() == Align::Center ? free / 2 : free;
        }
        // Shifted before scaling, so x and y stay in the node's units. At font size 24, k is 0.24;
        // scaling first would shrink a shift of 40 to 9.6.
        place(at.translated(x, y).scaled(k), alpha);
        telva_canvas_text(strings_.id(lines[i]), font.bold ? 1 : 0, rgba(text.color()));
        y += lineHeight;
    }
}

void CanvasPainter::paintLine(const Line& line) const {
    const Point delta = line.delta();
    telva_canvas_line(delta.x, delta.y, rgba(line.color()), line.lineWidth());
}

}  // namespace platform::web
