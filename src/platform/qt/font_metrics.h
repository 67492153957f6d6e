#pragma once

#include <QFont>
#include <QFontMetricsF>

#include "platform/interfaces.h"

namespace platform::qt {

// Text measures in content units. Both measuring and painting use one font
// at a fixed reference pixel size, scaled linearly to the wanted size, so a
// text measured by the view tree fits the box it is painted in at any window
// size (integer pixel sizes and hinting would make them drift apart).
class FontMetrics final : public TextMetrics {
public:
    static constexpr double kReferenceSize = 100;  // pixels of the reference font

    FontMetrics();

    [[nodiscard]] double width(std::string_view utf8, const Font& font) const override;
    [[nodiscard]] double lineHeight(const Font& font) const override;
    [[nodiscard]] double lineBox(const Font& font) const override;
    [[nodiscard]] double ascent(const Font& font) const;

    // The reference font to paint with after scaling the painter by
    // font.size / kReferenceSize.
    [[nodiscard]] const QFont& referenceFont(bool bold) const { return bold ? bold_ : regular_; }
    // A font of the given pixel size for native editors.
    [[nodiscard]] QFont editorFont(double pixelSize) const;

private:
    [[nodiscard]] const QFontMetricsF& measures(bool bold) const { return bold ? boldMetrics_ : regularMetrics_; }

    QFont regular_, bold_;
    QFontMetricsF regularMetrics_, boldMetrics_;
};

}  // namespace platform::qt
