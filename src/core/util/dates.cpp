/*
 * Rewrites timestamps for display by splitting them into digit runs and joining those in another
 * layout. Both formatters share one parser, which checks the form but not the ranges, so month 13
 * passes through. Text that does not parse is returned as it came, and JSON values that are not
 * strings give an empty string.
 */
#include "core/util/dates.h"

#include <array>
#include <charconv>
#include <optional>

namespace core::util {

namespace {

// The six numeric fields of "Y-M-D h:m:s.f" as written (digits only); the
// fraction, when present, must be numeric and is dropped.
struct Stamp {
    // Views into the parsed text, valid only while that text lives.
    std::array<std::string_view, 6> fields;
};

std::optional<Stamp> parse(std::string_view text) {
    // kAfter[i] is the character that must follow field i; the last one, the dot, introduces the
    // fraction.
    constexpr std::array<char, 6> kAfter = {'-', '-', ' ', ':', ':', '.'};
    Stamp stamp;
    std::size_t pos = 0;
    // One pass more than there are separators: the seventh digit run is the fraction, checked but
    // not stored.
    for (std::size_t i = 0; i <= kAfter.size(); ++i) {
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        // An empty run fails, so "2015--7" and a trailing dot with no digits are both rejected.
        if (pos == start) return std::nullopt;
        if (i == kAfter.size()) return pos == text.size() ? std::optional(stamp) : std::nullopt;
        stamp.fields[i] = text.substr(start, pos - start);
        if (i == kAfter.size() - 1 && pos == text.size()) return stamp;  // no fraction
        if (pos >= text.size() || text[pos] != kAfter[i]) return std::nullopt;
        ++pos;
    }
    return std::nullopt;
}

// At least `width` digits, leading zeros added; longer numbers stay as written
// without their own leading zeros beyond that width.
std::string padded(std::string_view digits, std::size_t width) {
    while (digits.size() > width && digits.front() == '0') digits.remove_prefix(1);
    std::string out(digits);
    // For width 2, "7" becomes "07" and "007" was already cut to "07"; for width 4, "12345" stays
    // whole.
    if (out.size() < width) out.insert(0, width - out.size(), '0');
    return out;
}

// The pointer refers to the string inside value, so no copy is made and value must outlive it.
const std::string* textOf(const platform::Json& value) {
    return value.is_string() ? &value.get_ref<const std::string&>() : nullptr;
}

}  // namespace

std::string convertDate(std::string_view text) {
    if (text.empty()) return {};
    const auto stamp = parse(text);
    if (!stamp) return std::string(text);
    const auto& f = stamp->fields;
    return padded(f[0], 4) + "-" + padded(f[1], 2) + "-" + padded(f[2], 2) + " " + padded(f[3], 2) + ":" +
           padded(f[4], 2) + ":" + padded(f[5], 2);
}

std::string convertDate(const platform::Json& value) {
    const auto* text = textOf(value);
    return text ? convertDate(std::string_view(*text)) : std::string();
}

std::string formatSimpleDateString(std::string_view text) {
    if (text.empty()) return {};
    const auto stamp = parse(text);
    if (!stamp) return std::string(text);
    const auto& f = stamp->fields;
    // No padding here: "2015-3-7 8:5:0.0" gives "7/3/2015". A date without a time does not parse
    // and comes back unchanged.
    return std::string(f[2]) + "/" + std::string(f[1]) + "/" + std::string(f[0]);
}

std::string formatSimpleDateString(const platform::Json& value) {
    const auto* text = textOf(value);
    return text ? formatSimpleDateString(std::string_view(*text)) : std::string();
}

}  // namespace core::util
