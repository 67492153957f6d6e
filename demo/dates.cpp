/*
 * Turns the system clock into a local date and minutes, and formats or parses the date, weekday,
 * period and time texts.
 */
#include "dates.h"

#include <cstdio>
#include <ctime>

namespace demo {

Now localNow() {
    // One clock reading feeds both fields, so date and minutes cannot straddle midnight.
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    const auto day = std::chrono::year{local.tm_year + 1900} / std::chrono::month(unsigned(local.tm_mon + 1)) /
                     std::chrono::day(unsigned(local.tm_mday));
    return {.today = Days(day), .minutes = local.tm_hour * 60 + local.tm_min};
}

std::string isoDate(Days day) {
    const std::chrono::year_month_day ymd(day);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    return buf;
}

std::string timestamp(Days day) { return isoDate(day) + " 00:00:00.0"; }

int isoWeekday(Days day) { return int(std::chrono::weekday(day).iso_encoding()); }

const char* weekdayName(int isoDay) {
    // The empty first entry lets ISO day numbers 1 to 7 index directly.
    static constexpr const char* kNames[] = {"", "Lunes", "Martes", "Miércoles", "Jueves", "Viernes", "Sábado", "Domingo"};
    return isoDay >= 1 && isoDay <= 7 ? kNames[isoDay] : "";
}

std::string periodCode(Days day, int offset) {
    const std::chrono::year_month_day ymd(day);
    // Half-years are numbered consecutively so offsets cross years: March 2026 is 4052, and offset
    // -1 gives 4051, which reads back as "2025-2".
    const int index = int(ymd.year()) * 2 + (unsigned(ymd.month()) <= 6 ? 0 : 1) + offset;
    return std::to_string(index / 2) + "-" + std::to_string(index % 2 + 1);
}

int minutesOf(const std::string& time) {
    int h = 0, m = 0, s = 0;
    // Seconds must be present but are dropped: "07:30:15" gives 450.
    if (time.size() != 8 || std::sscanf(time.c_str(), "%2d:%2d:%2d", &h, &m, &s) != 3) return -1;
    return h * 60 + m;
}

}  // namespace demo
