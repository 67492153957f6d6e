#include "core/util/numbers.h"

#include <cmath>
#include <string_view>

#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace core::util {

namespace {

// The shortest round-trip digits of a finite, non-zero magnitude and the
// decimal exponent of the first one: value = d.ddd × 10^exponent. fmt's "{}"
// gives those digits, in fixed or scientific notation by its own rule.
struct Decimal {
    std::string digits;
    int exponent = 0;
};

Decimal decimalOf(double magnitude) {
    const std::string text = fmt::format("{}", magnitude);  // "123.45", "0.0001", "1.5e-07"
    const auto mark = text.find('e');
    const std::string_view mantissa = std::string_view(text).substr(0, mark);
    Decimal out;
    int point = int(mantissa.find('.'));
    if (point < 0) point = int(mantissa.size());
    int first = -1;  // index of the first non-zero digit
    for (int i = 0; i < int(mantissa.size()); ++i) {
        const char c = mantissa[std::size_t(i)];
        if (c == '.' || (first < 0 && c == '0')) continue;
        if (first < 0) first = i;
        out.digits += c;
    }
    out.exponent = (first < point ? point - first - 1 : point - first);
    if (mark != std::string::npos) out.exponent += std::stoi(text.substr(mark + 1));
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    return out;
}

std::string scientific(const Decimal& d) {
    std::string s(1, d.digits[0]);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    const int e = std::abs(d.exponent);
    s += d.exponent < 0 ? "e-" : "e+";
    if (e < 10) s += '0';  // at least two exponent digits, as printf writes them
    return s + std::to_string(e);
}

std::string fixed(const Decimal& d, double magnitude) {
    const int point = d.exponent + 1;  // digits before the decimal point
    const int count = int(d.digits.size());
    if (point <= 0) return "0." + std::string(std::size_t(-point), '0') + d.digits;
    // An integral value: its exact digits, not the shortest ones padded with
    // zeros (2^63 is "9223372036854775808").
    if (point >= count) return fmt::format("{:.0f}", magnitude);
    return d.digits.substr(0, std::size_t(point)) + "." + d.digits.substr(std::size_t(point));
}

// A mantissa with a non-zero digit before any exponent: a zero result from it
// is an underflow, not the number zero.
bool nonZeroMantissa(const char* first, const char* last) {
    for (const char* p = first; p < last && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '1' && *p <= '9') return true;
    }
    return false;
}

}  // namespace

std::string shortestText(double value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    const Decimal d = decimalOf(std::fabs(value));
    const std::string f = fixed(d, std::fabs(value)), s = scientific(d);
    return sign + (s.size() < f.size() ? s : f);
}

std::from_chars_result readDouble(const char* first, const char* last, double& out) {
    double value = 0;
    const auto read = fast_float::from_chars(first, last, value);
    if (read.ec != std::errc()) return {read.ptr, read.ec};
    out = value;
    const std::string_view text(first, std::size_t(read.ptr - first));
    const bool named = text.find_first_of("iInN") != std::string_view::npos;  // "inf", "nan"
    if (!named && (std::isinf(value) || (value == 0 && nonZeroMantissa(first, read.ptr))))
        return {read.ptr, std::errc::result_out_of_range};
    return {read.ptr, std::errc()};
}

}  // namespace core::util
