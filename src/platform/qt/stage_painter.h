#pragma once

class QPainter;
class QRectF;

namespace platform {
class Node;
class Rect;
class Image;
class Text;
class Line;
}  // namespace platform

namespace platform::qt {

class FontMetrics;
class ImageCache;

// Paints a view tree with QPainter. The painter comes in already mapped to
// content units; each node adds its own transform (position, rotation and
// scale about its anchor), alpha multiplies down the tree, and a clipping
// group clips its children to its box. Text fields draw nothing: a native
// editor floats over them.
class StagePainter {
public:
    StagePainter(const ImageCache& images, const FontMetrics& metrics);

    void paint(QPainter& painter, const Node& root) const;

private:
    void paintNode(QPainter& painter, const Node& node, double opacity, const QRectF& visible) const;
    void paintRect(QPainter& painter, const Rect& rect) const;
    void paintImage(QPainter& painter, const Image& image) const;
    void paintText(QPainter& painter, const Text& text) const;
    void paintLine(QPainter& painter, const Line& line) const;

    const ImageCache& images_;
    const FontMetrics& metrics_;
};

}  // namespace platform::qt
