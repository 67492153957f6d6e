/*
 * Takes text measures from a regular or bold font, both built together on first use, and
 * multiplies them by perUnit() for the size asked. Only editorFont() builds a font at the wanted
 * size itself.
 */
#include "platform/qt/font_metrics.h"

#include <algorithm>

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace platform::qt {
namespace {

// The app's look is drawn against DejaVu Sans; fall back to the system font
// where it is not installed.
QFont baseFont() {
    QFont font = QFontDatabase::families().contains(QStringLiteral("DejaVu Sans")) ? QFont(QStringLiteral("DejaVu Sans"))
                                                                                 : QFont();
    // Hinting fits glyphs to the pixel grid, so widths would no longer scale linearly with the
    // size.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

QFont makeReferenceFont(bool bold) {
    QFont font = baseFont();
    font.setPixelSize(int(FontMetrics::kReferenceSize));
    font.setBold(bold);
    return font;
}

// Size 25 gives 0.25, so an advance of 480 on the reference font becomes 120.
double perUnit(const Font& font) { return font.size / FontMetrics::kReferenceSize; }

}  // namespace

struct FontMetrics::Fonts {
    // The fonts stand before the metrics because members are initialised in declaration order and
    // the metrics are built from them.
    QFont regular = makeReferenceFont(false), bold = makeReferenceFont(true);
    QFontMetricsF regularMetrics{regular}, boldMetrics{bold};
};

FontMetrics::FontMetrics() = default;
FontMetrics::~FontMetrics() = default;

const FontMetrics::Fonts& FontMetrics::fonts() const {
    if (!fonts_) fonts_ = std::make_unique<Fonts>();
    return *fonts_;
}

const QFont& FontMetrics::referenceFont(bool bold) const { return bold ? fonts().bold : fonts().regular; }

const QFontMetricsF& FontMetrics::measures(bool bold) const {
    return bold ? fonts().boldMetrics : fonts().regularMetrics;
}

double FontMetrics::width(std::string_view utf8, const Font& font) const {
    const auto text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    return measures(font.bold).horizontalAdvance(text) * perUnit(font);
}

double FontMetrics::lineHeight(const Font& font) const { return measures(font.bold).lineSpacing() * perUnit(font); }

// Leaves out the leading, which lineHeight() includes through lineSpacing().
double FontMetrics::lineBox(const Font& font) const {
    const QFontMetricsF& m = measures(font.bold);
    return (m.ascent() + m.descent()) * perUnit(font);
}

double FontMetrics::ascent(const Font& font) const { return measures(font.bold).ascent() * perUnit(font); }

QFont FontMetrics::editorFont(double pixelSize) const {
    QFont font = baseFont();
    // Rounds to the nearest whole pixel, 13.5 to 14 and 13.4 to 13, and stays at 1 or more because
    // setPixelSize() does not accept zero.
    font.setPixelSize(std::max(1, int(pixelSize + 0.5)));
    return font;
}

}  // namespace platform::qt
