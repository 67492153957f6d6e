#pragma once

// The shared look of the app: durations, row sizes, font sizes and colours
// that more than one screen uses. A coordinate only one screen uses stays in
// that screen, named.

#include "platform/geometry.h"

namespace platform::metrics {

// ---- transitions (runtime clock)
inline constexpr Millis kSlide{200};      // forward / back slide
inline constexpr Millis kCrossFade{400};  // cross-fade
inline constexpr Millis kCheckboxFade{150};  // a checkbox turned by another one's rule

// ---- lists (content units)
inline constexpr double kRowHeight = 110;      // default list row: three lines
inline constexpr double kSectionHeight = 50;   // default section row
inline constexpr double kRowPaddingX = 20;     // text inset from the row's left edge
inline constexpr double kSeparatorWidth = 1;
inline constexpr double kDragThreshold = 10;   // a move beyond this is a scroll, not a tap
inline constexpr double kScrollBarWidth = 8;   // when the sheet's size is unknown
inline constexpr double kScrollBarMinLength = 40;

// ---- fonts (content units)
inline constexpr double kFontTitle = 32;
inline constexpr double kFontRowFirst = 26;  // bold first line of a row
inline constexpr double kFontRow = 22;       // further lines
inline constexpr double kFontSmall = 18;
inline constexpr double kFontEmpty = 28;     // empty-state text

// ---- colours
inline constexpr Color kWhite = Color::rgb(255, 255, 255);
inline constexpr Color kBlack = Color::rgb(0, 0, 0);
inline constexpr Color kTextDark = Color::rgb(40, 40, 40);
inline constexpr Color kTextGrey = Color::rgb(110, 110, 110);
inline constexpr Color kRowHighlight = Color::rgb(222, 232, 246);
inline constexpr Color kSectionFill = Color::rgb(236, 236, 236);
inline constexpr Color kSeparator = Color::rgb(210, 210, 210);
inline constexpr Color kDarkGrey = Color::rgb(64, 64, 64);

}  // namespace platform::metrics
