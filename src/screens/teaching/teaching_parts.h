#pragma once

// Pieces the teaching screens share: configuration values handed to body
// builders, the schedules' subject colour, and the attendance checkbox that
// sits at the right end of a row line.

#include <string>

#include "core/util/store.h"
#include "platform/json.h"
#include "platform/node.h"
#include "platform/widgets/checkbox.h"

namespace screens::teaching {

// A stored value as a body argument: a value never stored is left out of the body.
[[nodiscard]] platform::Json stored(const core::util::Text& value);

inline constexpr platform::Color kSubjectGreen = platform::Color::rgb(30, 130, 60);
inline constexpr platform::Color kRowBlack = platform::Color::rgb(0, 0, 0);

// Checkboxes are shown at double size: a 40-unit checkbox scaled by 2 (the
// sheet is drawn with 80-unit frames, so the doubled box stays sharp).
inline constexpr double kCheckboxSide = 40;
inline constexpr double kCheckboxScale = 2;

// A checkbox from `sheet` (off frame, then on frame), its right edge at
// `right` and centred on `centreY` of `content`.
platform::Checkbox& addRowCheckbox(platform::Group& content, std::string sheet, bool on, double right,
                                   double centreY);

}  // namespace screens::teaching
