#pragma once

#include <optional>
#include <string_view>

#include "platform/web/canvas_metrics.h"

namespace platform {
class Node;
class Rect;
class Image;
class Text;
class Line;
}  // namespace platform

namespace platform::web {

// Strings the page keeps by number: a text or an image name drawn every frame crosses to the page, and
// becomes a string there, once instead of once a frame (on a phone's CPU the copies and the garbage they
// leave are a good part of a frame). Bounded: past a few thousand the page forgets them all and starts
// over.
class PageStrings {
public:
    [[nodiscard]] int id(std::string_view utf8);

private:
    TextMap<int> ids_;
};

// Paints a view tree on the page's canvas, as the desktop's painter does:
// each node adds its own transform (position, rotation and scale about its
// anchor), alpha multiplies down the tree, a clipping node clips its children
// to its box, and text fields draw nothing (an HTML input floats over them).
// Nodes whose box lies wholly outside the content area, or outside the part
// of the canvas being painted, are skipped.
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

    // A box of canvas pixels.
    struct Box {
        double left = 0, top = 0, right = 0, bottom = 0;
    };

    explicit CanvasPainter(const CanvasMetrics& metrics) : metrics_(metrics) {}

    // The whole canvas pixels that hold what `clip` (a node that clips its children) lets its
    // children draw; none when the node is turned on the canvas.
    [[nodiscard]] static std::optional<Box> clipBox(const Node& clip, const Matrix& content);
    // `content`: content units to canvas pixels, unrotated (a scale and a shift). With `part`, only
    // what reaches that box is drawn (the page clips the canvas to it).
    void paint(const Node& root, const Matrix& content, const std::optional<Box>& part = std::nullopt);
    // Puts the next drawing at (x, y) in content units, unrotated and opaque.
    void placeAt(const Matrix& content, double x, double y) const;

private:
    // `scale`: the product of the scales of the node and its ancestors.
    [[nodiscard]] bool reaches(const Node& node, const Matrix& at, double scale) const;
    void paintNode(const Node& node, const Matrix& parent, double parentScale, double opacity);
    void paintRect(const Rect& rect) const;
    void paintImage(const Image& image);
    void paintText(const Text& text, const Matrix& at, double alpha);
    void paintLine(const Line& line) const;

    const CanvasMetrics& metrics_;
    PageStrings strings_;
    Matrix content_;  // of the paint under way
    Box limit_;       // what it paints: the content area, or the part asked for
};

}  // namespace platform::web
