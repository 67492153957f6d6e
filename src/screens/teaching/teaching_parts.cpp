/*
 * Turns optional record values into JSON and adds scaled checkboxes to list rows.
 */
#include "screens/teaching/teaching_parts.h"

#include <memory>
#include <utility>

namespace screens::teaching {

// A stored empty text stays a text; only an absent value becomes the default Json.
platform::Json stored(const core::util::Text& value) { return value ? platform::Json(*value) : platform::Json(); }

platform::Checkbox& addRowCheckbox(platform::Group& content, std::string sheet, bool on, double right,
                                   double centreY) {
    auto& box = content.add(std::make_unique<platform::Checkbox>(std::move(sheet), on, kCheckboxSide, kCheckboxSide));
    box.setScale(kCheckboxScale);
    // Anchored by its right edge and vertical middle, so scaling does not shift it off right and
    // centreY.
    box.setAnchor(1, 0.5);
    box.setPosition(right, centreY);
    return box;
}

}  // namespace screens::teaching
