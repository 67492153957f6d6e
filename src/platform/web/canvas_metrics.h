#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/interfaces.h"
#include "platform/text_map.h"

namespace platform::web {

// Text measures in content units from the canvas, in DejaVu Sans as on the
// desktop. As there, one reference size (100 px) is measured and scaled
// linearly, so a text measured by the view tree fits the box it is painted in
// at any page size.
class CanvasMetrics final : public TextMetrics {
public:
    static constexpr double kReferenceSize = 100;  // pixels of the reference font

    [[nodiscard]] double width(std::string_view utf8, const Font& font) const override;
    [[nodiscard]] double lineHeight(const Font& font) const override;
    [[nodiscard]] double lineBox(const Font& font) const override;
    [[nodiscard]] double ascent(const Font& font) const;

private:
    struct Facts {
        double ascent = 0, descent = 0;  // at the reference size
    };
    // Asked of the page when first needed, not at start-up: the page works
    // them out while the start-up's first request is on its way.
    const Facts& facts(bool bold) const;
    mutable std::optional<Facts> facts_[2];
    // Reference widths by text, per weight: a list measures the same few
    // texts over and over. A cache, not part of the value.
    mutable TextMap<double> widths_[2];
};

// Pixel sizes of images: the resources' from the build's manifest (known
// before their pixels load), other files once the page has decoded them.
// A size is kept once asked: layout and painting ask for it many times a
// frame, and it changes only when the image's pixels arrive or fail to, or
// (for a file) when the file system is written.
class PageImages final : public ImageInfo {
public:
    [[nodiscard]] Size imageSize(std::string_view file) const override;
    // An image's pixels arrived or failed to: ask the page again.
    void forget() { sizes_.clear(); }

private:
    struct Known {
        Size size;
        int writes = 0;  // the page's count of file system writes when it was asked
    };
    mutable TextMap<Known> sizes_;
};

}  // namespace platform::web
