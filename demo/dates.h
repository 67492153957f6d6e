#pragma once

#include <chrono>
#include <string>

namespace demo {

using Days = std::chrono::sys_days;

// The service's idea of "now", in local wall time: today's date and the minutes since midnight.
struct Now {
    Days today;
    int minutes = 0;
};
[[nodiscard]] Now localNow();

[[nodiscard]] std::string isoDate(Days day);    // 2026-03-09
[[nodiscard]] std::string timestamp(Days day);  // 2026-03-09 00:00:00.0, the service's timestamp form
[[nodiscard]] int isoWeekday(Days day);         // 1 Monday ... 7 Sunday
[[nodiscard]] const char* weekdayName(int isoDay);

// Academic periods run by half-years: "2026-1" (first half), "2026-2". `offset` counts periods from
// the one containing `day`.
[[nodiscard]] std::string periodCode(Days day, int offset);

// "HH:MM:SS" -> minutes since midnight; -1 when malformed.
[[nodiscard]] int minutesOf(const std::string& time);

}  // namespace demo
