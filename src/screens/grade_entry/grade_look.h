#pragma once

// The look the grade-entry screens share: the band of one or two centred
// lines under the header band (notice, item label, student), and the list
// moved down to start below such a band.

#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/node.h"

namespace platform {
class TableView;
}

namespace screens::grade_entry {

inline constexpr platform::Color kNoticeRed = platform::Color::rgb(196, 30, 36);
inline constexpr platform::Color kBandGrey = platform::Color::rgb(230, 230, 230);
inline constexpr platform::Color kErrorRed = platform::Color::rgb(210, 20, 20);
inline constexpr double kBandHeight = 70;    // one line
inline constexpr double kBandHeight2 = 110;  // two lines
inline constexpr double kBandFont = 26;

struct BandLine {
    std::string text{};
    bool bold = true;
};

struct Band {
    double top = 0;  // content units
    double height = kBandHeight;
    platform::Color fill = kBandGrey;
    platform::Color textColour = platform::Color::rgb(0, 0, 0);
    std::vector<BandLine> lines{};
    double fontSize = kBandFont;
};

// Adds the band across `area`'s width; its lines are centred, evenly spaced.
platform::Rect& addBand(platform::Group& root, const platform::RectF& area, const Band& band);

// Moves the list's top edge down to `top`, keeping its bottom edge. Call
// before rows are added (the scroll extent is taken from the new height then).
void startListAt(platform::TableView& table, double top);

}  // namespace screens::grade_entry
