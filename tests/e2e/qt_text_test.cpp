// Texts as the Qt backend measures and paints them.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "platform/metrics.h"
#include "platform/node.h"
#include "platform/qt/font_metrics.h"
#include "platform/qt/image_cache.h"
#include "platform/qt/stage_painter.h"

namespace {

// The text drawn in black on white, left-aligned at the top-left corner.
QImage painted(const std::string& text, const platform::Font& font) {
    const platform::qt::FontMetrics metrics;
    const platform::qt::ImageCache images("");
    const platform::qt::StagePainter painter(images, metrics);
    platform::Group root;
    root.add(std::make_unique<platform::Text>(text, font, platform::metrics::kBlack));
    QImage image(480, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    painter.paint(p, root);
    return image;
}

int inkedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    return n;
}

// The attendance labels carry their accent as a combining mark after a plain
// "o"; shaped, that is one accented letter: the width and the drawing of the
// precomposed letter, not an "o" followed by a loose accent.
TEST(QtTextTest, ACombiningAccentDrawsAsOneAccentedLetter) {
    const struct { const char* name; std::string combining, precomposed, plain; } cases[] = {
        {"attended", "Asistio\xCC\x81?: ", "Asisti\xC3\xB3?: ", "Asistio?: "},
        {"late", "Llego\xCC\x81 tarde?: ", "Lleg\xC3\xB3 tarde?: ", "Llego tarde?: "},
    };
    const platform::qt::FontMetrics metrics;
    const platform::Font font{.size = platform::metrics::kFontRow};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(metrics.width(c.combining, font), metrics.width(c.precomposed, font), 0.01 * font.size);
        const QImage combining = painted(c.combining, font), precomposed = painted(c.precomposed, font);
        EXPECT_GT(inkedPixels(combining), inkedPixels(painted(c.plain, font))) << "the accent is drawn";
        int differing = 0;
        for (int y = 0; y < combining.height(); ++y)
            for (int x = 0; x < combining.width(); ++x)
                differing += std::abs(qGray(combining.pixel(x, y)) - qGray(precomposed.pixel(x, y))) > 64;
        EXPECT_LE(differing, inkedPixels(precomposed) / 20) << "drawn like the precomposed letter";
    }
}

}  // namespace
