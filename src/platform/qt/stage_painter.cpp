/*
 * Walks a view tree depth first, drawing each node before its children, so descendants and later
 * siblings land on top. paint() sets the render hints and finds the visible area; paintNode()
 * applies a node's transform between save() and restore() and hands the node to the method for its
 * kind. Subtrees that draw nothing this time go to warm() instead. The cache of shaped text is
 * filled from const methods without a lock, so one painter object must not paint on two threads at
 * once.
 */
#include "platform/qt/stage_painter.h"

#include <algorithm>

#include <QFontDatabase>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStaticText>

#include "platform/node.h"
#include "platform/qt/font_metrics.h"
#include "platform/qt/image_cache.h"

namespace platform::qt {
namespace {

QColor qColor(Color c) { return QColor(c.r, c.g, c.b, c.a); }

// The steps act on the node's own coordinates from last to first: the anchor moves to the origin,
// then the node is scaled, rotated and put at x, y. A 100 by 40 box with anchor 0.5, 0.5 at 200,
// 300, unscaled and unrotated, covers 150 to 250 across and 280 to 320 down.
void applyTransform(QPainter& painter, const Node& node, Size size) {
    painter.translate(node.x(), node.y());
    if (node.rotation() != 0) painter.rotate(node.rotation());
    if (node.scale() != 1) painter.scale(node.scale(), node.scale());
    painter.translate(-node.anchorX() * size.width, -node.anchorY() * size.height);
}

// Whether the node's box, with a margin for strokes and glyph overhang, lands
// inside the painted area at all. Only nodes whose drawing stays in their box
// are culled: a plain group's children may lie anywhere.
bool reaches(const QPainter& painter, const Node& node, Size size, const QRectF& visible) {
    const bool bounded = node.clip() || node.children().empty();
    if (!bounded || node.kind() == NodeKind::Group) return true;
    // A centred stroke reaches out by half its width, so 4 covers strokes up to 8 wide, in the
    // node's own units before scaling.
    constexpr double kMargin = 4;
    const QRectF box = QRectF(0, 0, size.width, size.height).adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // Both rectangles are in device coordinates. mapRect() gives the upright bounds of a rotated
    // box, which are larger than the box, so the test errs towards painting.
    return painter.worldTransform().mapRect(box).intersects(visible);
}

}  // namespace

StagePainter::StagePainter(const ImageCache& images, const FontMetrics& metrics)
    : images_(images), metrics_(metrics) {}

void StagePainter::warmUpFills() {
    // Tall enough that the engine splits the fill into several parts.
    QImage target(32, 1024, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QImage source(8, 8, QImage::Format_RGB32);
    source.fill(Qt::gray);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(0.5);
    painter.scale(0.5, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // At half scale, 64 by 2048 covers the 32 by 1024 target exactly, and the half opacity makes
    // both fills blend instead of overwrite.
    painter.drawRect(QRectF(0, 0, 64, 2048));
    painter.drawImage(QRectF(0, 0, 64, 2048), source);
    painter.end();
}

void StagePainter::warmUpFonts() { (void)QFontDatabase::families(); }

void StagePainter::paint(QPainter& painter, const Node& root) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Device-space area being painted; nodes wholly outside it are skipped
    // (a screen waiting off to the side, rows scrolled away).
    const QRectF visible = painter.hasClipping() ? painter.worldTransform().mapRect(painter.clipBoundingRect())
                                                 : QRectF(painter.viewport());
    paintNode(painter, root, 1.0, visible);
    // Images of screens left behind go once they exceed the cache's allowance.
    images_.trim(root);
}

void StagePainter::paintNode(QPainter& painter, const Node& node, double opacity, const QRectF& visible) const {
    if (!node.visible()) return;
    // setOpacity() replaces the painter's value rather than multiplying it, so the product is
    // carried down by hand: a node at 0.5 inside a parent at 0.5 is drawn at 0.25.
    const double alpha = opacity * node.alpha();
    // Nothing below a transparent or zero-scaled node can show either, so the whole subtree is
    // left out, before save() has made anything to restore.
    if (alpha <= 0 || node.scale() == 0) return warm(node);
    const Size size = node.size();

    painter.save();
    applyTransform(painter, node, size);
    if (!reaches(painter, node, size, visible)) {
        // Without this the skipped node's transform would stay on the painter and shift its
        // siblings.
        painter.restore();
        return warm(node);
    }
    painter.setOpacity(alpha);
    // The kind alone decides the cast, so each node must report the kind that matches its real
    // class.
    switch (node.kind()) {
        case NodeKind::Group:
        case NodeKind::TextField:
            break;
        case NodeKind::Rect:
            paintRect(painter, static_cast<const Rect&>(node));
            break;
        case NodeKind::Image:
            paintImage(painter, static_cast<const Image&>(node));
            break;
        case NodeKind::Text:
            paintText(painter, static_cast<const Text&>(node));
            break;
        case NodeKind::Line:
            paintLine(painter, static_cast<const Line&>(node));
            break;
    }
    if (!node.children().empty()) {
        // Intersecting keeps the clips of outer groups in force. It is set after the node's own
        // drawing, so that a stroke reaching past the box is not cut, and restore() lifts it
        // again.
        if (node.clip()) painter.setClipRect(QRectF(0, 0, size.width, size.height), Qt::IntersectClip);
        for (const auto& child : node.children()) paintNode(painter, *child, alpha, visible);
    }
    painter.restore();
}

void StagePainter::warm(const Node& node) const {
    if (!node.visible()) return;
    // Called only to get the image into the cache; the result is not needed here.
    if (node.kind() == NodeKind::Image) (void)images_.pixmap(static_cast<const Image&>(node).file());
    for (const auto& child : node.children()) warm(*child);
}

void StagePainter::paintRect(QPainter& painter, const Rect& rect) const {
    const Size size = rect.size();
    const QRectF box(0, 0, size.width, size.height);
    // The gradient runs straight down, from fill() at the top edge to gradientEnd() at the bottom.
    if (rect.gradient()) {
        QLinearGradient fill(box.topLeft(), box.bottomLeft());
        fill.setColorAt(0, qColor(rect.fill()));
        fill.setColorAt(1, qColor(rect.gradientEnd()));
        painter.setBrush(fill);
    } else {
        painter.setBrush(qColor(rect.fill()));
    }
    // The stroke is centred on the box's edge.
    if (rect.strokeWidth() > 0) {
        painter.setPen(QPen(qColor(rect.strokeColor()), rect.strokeWidth()));
    } else {
        painter.setPen(Qt::NoPen);
    }
    // Limited to half the shorter side: a radius of 60 on a 200 by 80 box becomes 40, which rounds
    // the short ends into half circles.
    const double radius = std::min({rect.cornerRadius(), size.width / 2, size.height / 2});
    if (radius > 0) {
        painter.drawRoundedRect(box, radius, radius);
    } else {
        painter.drawRect(box);
    }
}

void StagePainter::paintImage(QPainter& painter, const Image& image) const {
    const QPixmap* pixmap = images_.pixmap(image.file());
    // Without a pixmap the node stays blank, but paintNode() still goes on to its children.
    if (!pixmap) return;
    const Size size = image.size();
    // Frames lie side by side in one strip: a pixmap 400 wide with 4 frames gives 100 each, and
    // frame 2 starts at 200. The division is done in double so that an uneven width is not
    // rounded.
    const double frameWidth = double(pixmap->width()) / image.frameCount();
    const QRectF source(frameWidth * image.frame(), 0, frameWidth, pixmap->height());
    painter.drawPixmap(QRectF(0, 0, size.width, size.height), *pixmap, source);
}

void StagePainter::paintText(QPainter& painter, const Text& text) const {
    const Font& font = text.font();
    if (font.size <= 0 || text.text().empty()) return;
    const double boxWidth = text.size().width;
    const double lineHeight = metrics_.lineHeight(font);
    const double ascent = metrics_.ascent(font);
    // Drawn with the reference font, the painter scaled down to the wanted
    // size: the same widths the view tree measured.
    const double k = font.size / FontMetrics::kReferenceSize;
    // The offset is applied after scaling by k, so it has to be in reference units. If the
    // reference size were 100 and its ascent 90, a font of size 20 would give k = 0.2 and lift the
    // text by 18 units.
    const double referenceAscent = metrics_.ascent({.size = FontMetrics::kReferenceSize, .bold = font.bold});
    painter.setPen(qColor(text.color()));
    painter.setFont(metrics_.referenceFont(font.bold));
    // y is a baseline: the first lies one ascent below the top of the box, each further one a line
    // height lower.
    double y = ascent;
    const auto& lines = text.wrappedLines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        double x = 0;
        if (text.align() != Align::Left) {
            // A line of 200 in a box of 300 leaves 100 free, so x is 50 when centred and 100 when
            // aligned right. For a line wider than the box the value is negative, and a centred
            // line overhangs both sides equally.
            const double free = boxWidth - text.lineWidth(i);
            x = text.align() == Align::Center ? free / 2 : free;
        }
        painter.save();
        painter.translate(x, y);
        painter.scale(k, k);
        // A static text is placed by its top-left corner; the line's baseline sits at y.
        painter.drawStaticText(QPointF(0, -referenceAscent), shaped(lines[i], font));
        painter.restore();
        y += lineHeight;
    }
}

// Use the result before calling again: the reference points into the cache, which the next call
// may clear.
const QStaticText& StagePainter::shaped(std::string_view line, const Font& font) const {
    // The count spans all fonts and sizes together, so it has to be reset along with the whole
    // map.
    if (shapedCount_ >= kMaxShaped) {
        shaped_.clear();
        shapedCount_ = 0;
    }
    auto& lines = shaped_[{font.bold, font.size}];
    // Looked up by the view itself, so a string is built only on a miss.
    auto it = lines.find(line);
    if (it != lines.end()) return it->second;
    QStaticText text(QString::fromUtf8(line.data(), qsizetype(line.size())));
    // The default format guesses, and could take a line containing tags for rich text.
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    ++shapedCount_;
    return lines.emplace(std::string(line), std::move(text)).first->second;
}

void StagePainter::paintLine(QPainter& painter, const Line& line) const {
    // Flat caps stop the stroke at its end points, so it is no longer than delta.
    painter.setPen(QPen(qColor(line.color()), line.lineWidth(), Qt::SolidLine, Qt::FlatCap));
    const Point delta = line.delta();
    painter.drawLine(QPointF(0, 0), QPointF(delta.x, delta.y));
}

}  // namespace platform::qt
