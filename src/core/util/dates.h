#pragma once

// Service timestamps have the form YYYY-MM-DD HH:MM:SS.F (numbers of any
// length). Texts of any other form come back unchanged.

#include <string>
#include <string_view>

#include "platform/json.h"

namespace core::util {

// "2015-3-7 8:5:0.0" → "2015-03-07 08:05:00" (fields printed zero-padded as
// received; no time-zone conversion). Empty for the empty text.
[[nodiscard]] std::string convertDate(std::string_view text);
[[nodiscard]] std::string convertDate(const platform::Json& value);  // null → ""
// "2015-10-13 00:00:00.0" → "13/10/2015" (each field exactly as written).
[[nodiscard]] std::string formatSimpleDateString(std::string_view text);
[[nodiscard]] std::string formatSimpleDateString(const platform::Json& value);

}  // namespace core::util
