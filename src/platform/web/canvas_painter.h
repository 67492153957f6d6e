#pragma once

namespace platform {
class Node;
class Rect;
class Image;
class Text;
class Line;
struct RectF;
}  // namespace platform

namespace platform::web {

class CanvasMetrics;

// Paints a view tree on the page's canvas, as the desktop's painter does:
// the canvas comes in mapped to content units; each node adds its own
// transform (position, rotation and scale about its anchor), alpha multiplies
// down the tree, a clipping node clips its children to its box, and text
// fields draw nothing (an HTML input floats over them). Nodes whose box lies
// wholly outside the content area are skipped.
class CanvasPainter {
public:
    explicit CanvasPainter(const CanvasMetrics& metrics) : metrics_(metrics) {}

    void paint(const Node& root) const;

private:
    void paintNode(const Node& node, double opacity) const;
    void paintRect(const Rect& rect) const;
    void paintImage(const Image& image) const;
    void paintText(const Text& text) const;
    void paintLine(const Line& line) const;

    const CanvasMetrics& metrics_;
};

}  // namespace platform::web
