/*
 * Reads dates and numbers from service values; input that does not fit gives an empty text,
 * nullopt or false.
 */
#include "screens/student/record_values.h"

#include <cmath>

#include "core/util/numbers.h"
#include "core/util/values.h"

namespace screens {

std::string datePart(const platform::Json& timestamp) {
    constexpr std::size_t kTimeLength = 11;  // " HH:MM:SS.f"
    const auto text = core::util::text(timestamp);
    // The length is tested first because the subtraction is unsigned and would wrap for a shorter
    // text.
    return text.size() <= kTimeLength ? std::string() : text.substr(0, text.size() - kTimeLength);
}

std::optional<double> numberOf(const platform::Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const auto& s = value.get_ref<const std::string&>();
    double out = 0;
    const auto [end, error] = core::util::readDouble(s.data(), s.data() + s.size(), out);
    // The end check rejects trailing characters, as in "3.5x", and isfinite rejects infinities and
    // NaN.
    if (s.empty() || error != std::errc() || end != s.data() + s.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

bool numberIs(const platform::Json& value, double n) { return value.is_number() && value.get<double>() == n; }

}  // namespace screens
