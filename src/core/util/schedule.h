#pragma once

// Shared by the student and the teacher schedules: 12-hour time texts and the
// rule that starts a new weekday section.

#include <string>
#include <string_view>

namespace core::util {

// "14:05:00" → "2:05:00 p.m"; "12:30:00" → "12:30:00 p.m"; "00:15:00" → "0:15:00 a.m".
// A text that is not hh:mm:ss with a numeric hour 0–23 and minutes/seconds in
// place is returned as received, without a suffix.
[[nodiscard]] std::string twelveHourTime(std::string_view hhmmss);

// "Hor. inicio:  2:05:00 p.m - Hor. fin:  3:35:00 p.m"
[[nodiscard]] std::string classTimesLine(std::string_view start, std::string_view end);

}  // namespace core::util
