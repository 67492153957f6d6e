#pragma once

// Shared by the student and the teacher schedules: the lines of a class row
// and the rule that starts a new weekday section.

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace core::util {

// "14:05:00" → "2:05:00 p.m"; "12:30:00" → "12:30:00 p.m"; "00:15:00" → "0:15:00 a.m".
// A text of at least eight characters with digits in places 1–2, 4–5 and 7–8
// is read as hh:mm:ss and anything after it ignored ("07:00:00.0" → "7:00:00 a.m");
// a shorter one, one without those digits, or an hour above 23 is returned as
// received, without a suffix.
[[nodiscard]] std::string twelveHourTime(std::string_view hhmmss);

// "Hor. inicio:  2:05:00 p.m - Hor. fin:  3:35:00 p.m"
[[nodiscard]] std::string classTimesLine(std::string_view start, std::string_view end);

// "Desde el: 5/8/2024 - Hasta el: 29/11/2024", the dates as given.
[[nodiscard]] std::string classDatesLine(std::string_view from, std::string_view to);

// "Aula: B-201" for the classroom value of a row; "Aula: Sin definir" when the
// service names none (null or absent), while an empty name stays empty.
[[nodiscard]] std::string classroomLine(const platform::Json& room);

// Groups schedule rows by weekday as they come: a day begins at the first row
// and at every row whose weekday differs from the previous row's. Days are not
// sorted or merged, so a weekday the service sends in two runs gets two
// sections, as it would on the service's own listing.
class DayGrouping {
public:
    // True when a row of weekday `day` begins a new day; remembers `day`.
    [[nodiscard]] bool begins(std::string_view day);
    void restart() { previous_.reset(); }  // the next row is a first row

private:
    std::optional<std::string> previous_;  // weekday of the previous row; none before the first
};

}  // namespace core::util
