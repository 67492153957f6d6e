#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include <QStaticText>

#include "platform/text_map.h"

class QPainter;
class QRectF;

namespace platform {
struct Font;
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
// editor floats over them. Text lines are shaped once and drawn from the
// shaped glyphs on later frames.
class StagePainter {
public:
    StagePainter(const ImageCache& images, const FontMetrics& metrics);

    void paint(QPainter& painter, const Node& root) const;

    // The painter's first-use work, done on the calling thread, so that none
    // of it lands in a frame. Fills: Qt's raster engine starts the threads it
    // spreads blended fills over on the first large one (a fading screen);
    // the backend runs this on a thread of its own at start-up. Fonts: the
    // system's font list is read on the first font; the backend runs this on
    // a thread once the first screen is up, so that it does not compete with
    // the start-up for the processor (the first screens draw no text).
    static void warmUpFills();
    static void warmUpFonts();

private:
    void paintNode(QPainter& painter, const Node& node, double opacity, const QRectF& visible) const;
    // Reads the images of a shown subtree this frame does not draw (still
    // transparent, or outside the painted area), so the frame that first
    // draws it does not stall decoding them: a screen fading or sliding in.
    void warm(const Node& node) const;
    void paintRect(QPainter& painter, const Rect& rect) const;
    void paintImage(QPainter& painter, const Image& image) const;
    void paintText(QPainter& painter, const Text& text) const;
    void paintLine(QPainter& painter, const Line& line) const;
    // The line laid out once for the font: later frames draw its glyphs
    // without shaping the text again.
    [[nodiscard]] const QStaticText& shaped(std::string_view line, const Font& font) const;

    using ShapedLines = TextMap<QStaticText>;
    // Distinct lines kept before the cache starts over (a long list scrolled
    // through meets a few thousand).
    static constexpr std::size_t kMaxShaped = 4096;

    const ImageCache& images_;
    const FontMetrics& metrics_;
    // By (bold, size): filled while painting; a cache, not part of the value.
    mutable std::map<std::pair<bool, double>, ShapedLines> shaped_;
    mutable std::size_t shapedCount_ = 0;
};

}  // namespace platform::qt
