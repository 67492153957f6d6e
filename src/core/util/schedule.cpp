#include "core/util/schedule.h"

#include <cctype>

#include "core/util/values.h"

namespace core::util {
namespace {

bool digits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::string twelveHourTime(std::string_view t) {
    // Digits in places 1–2, 4–5 and 7–8 read as hh:mm:ss; whatever follows
    // (a fraction: "07:00:00.0") is dropped. Anything else is shown as sent.
    if (t.size() < 8) return std::string(t);
    const auto hh = t.substr(0, 2), mm = t.substr(3, 2), ss = t.substr(6, 2);
    if (!digits(hh) || !digits(mm) || !digits(ss)) return std::string(t);
    int hour = (hh[0] - '0') * 10 + (hh[1] - '0');
    if (hour > 23) return std::string(t);  // not a time of day: no a.m/p.m to give it
    const char* suffix = hour >= 12 ? "p.m" : "a.m";
    if (hour > 12) hour -= 12;
    std::string out = std::to_string(hour);
    out.append(":").append(mm).append(":").append(ss).append(" ").append(suffix);
    return out;
}

std::string classTimesLine(std::string_view start, std::string_view end) {
    return "Hor. inicio:  " + twelveHourTime(start) + " - Hor. fin:  " + twelveHourTime(end);
}

std::string classDatesLine(std::string_view from, std::string_view to) {
    return "Desde el: " + std::string(from) + " - Hasta el: " + std::string(to);
}

std::string classroomLine(const platform::Json& room) {
    return "Aula: " + (room.is_null() ? std::string("Sin definir") : text(room));
}

bool DayGrouping::begins(std::string_view day) {
    const bool begun = !previous_ || *previous_ != day;
    previous_ = std::string(day);
    return begun;
}

}  // namespace core::util
