#pragma once

#include <memory>

#include <QFont>
#include <QFontMetricsF>

#include "platform/interfaces.h"

namespace platform::qt {

// Text measures in content units. Both measuring and painting use one font
// at a fixed reference pixel size, scaled linearly to the wanted size, so a
// text measured by the view tree fits the box it is painted in at any window
// size (integer pixel sizes and hinting would make them drift apart). The
// fonts are resolved when first used, so a start-up that shows no text (the
// intro) does not wait for the system's font list.
class FontMetrics final : public TextMetrics {
public:
    static constexpr double kReferenceSize = 100;  // pixels of the reference font

    FontMetrics();
    ~FontMetrics() override;

    [[nodiscard]] double width(std::string_view utf8, const Font& font) const override;
    [[nodiscard]] double lineHeight(const Font& font) const override;
    [[nodiscard]] double lineBox(const Font& font) const override;
    [[nodiscard]] double ascent(const Font& font) const;

    // The reference font to paint with after scaling the painter by
    // font.size / kReferenceSize.
    [[nodiscard]] const QFont& referenceFont(bool bold) const;
    // A font of the given pixel size for native editors.
    [[nodiscard]] QFont editorFont(double pixelSize) const;

private:
    struct Fonts;
    [[nodiscard]] const Fonts& fonts() const;
    [[nodiscard]] const QFontMetricsF& measures(bool bold) const;

    mutable std::unique_ptr<Fonts> fonts_;  // resolved on first use
};

}  // namespace platform::qt
