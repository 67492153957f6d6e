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
// each node adds its own transform (position, rotation and scale about its
// anchor), alpha multiplies down the tree, a clipping node clips its children
// to its box, and text fields draw nothing (an HTML input floats over them).
// Nodes whose box lies wholly outside the content area are skipped.
//
// The transforms are composed here and each drawing gets its whole matrix
// at once, so the canvas sees a handful of calls per drawn node, none for a
// plain group, and a saved state only per clip: on a phone's CPU the calls
// themselves are most of a frame.
class CanvasPainter {
public:
    // Canvas pixel = a·x + c·y + e, b·x + d·y + f, as the canvas's own setTransform.
    struct Matrix {
        double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        [[nodiscard]] Matrix operator*(const Matrix& local) const;
        [[nodiscard]] Matrix translated(double x, double y) const { return *this * Matrix{1, 0, 0, 1, x, y}; }
        [[nodiscard]] Matrix scaled(double k) const { return *this * Matrix{k, 0, 0, k, 0, 0}; }
    };

    explicit CanvasPainter(const CanvasMetrics& metrics) : metrics_(metrics) {}

    // `content`: content units to canvas pixels.
    void paint(const Node& root, const Matrix& content) const;
    // Puts the next drawing at (x, y) in content units, unrotated and opaque.
    void placeAt(const Matrix& content, double x, double y) const;

private:
    void paintNode(const Node& node, const Matrix& parent, double opacity) const;
    void paintRect(const Rect& rect) const;
    void paintImage(const Image& image) const;
    void paintText(const Text& text, const Matrix& at, double alpha) const;
    void paintLine(const Line& line) const;

    const CanvasMetrics& metrics_;
};

}  // namespace platform::web
