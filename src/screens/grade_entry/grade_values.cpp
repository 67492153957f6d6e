/*
 * Builds the parameter tables that one screen passes to the next, and reads the loosely typed
 * values found in them. Numbers may arrive as JSON numbers or as text, so numberOf accepts both
 * and leaves text to readNumber, which checks the whole grammar before converting.
 * absenceThreshold relies on numberOf for both factors. The functions keep no state and signal an
 * unusable value by their result.
 */
#include "screens/grade_entry/grade_values.h"

#include <cmath>

#include "core/util/client.h"
#include "core/util/numbers.h"
#include "core/util/values.h"

namespace screens::grade_entry {

namespace util = core::util;

namespace {

constexpr std::string_view kSpaces = " \t\n\r\f\v";
constexpr std::string_view kAtributos = "atributos", kNumHoras = "num_horas", kPorFalPierde = "por_fal_pierde";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipDigits(std::string_view s, std::size_t i) {
    while (i < s.size() && isDigit(s[i])) ++i;
    return i;
}

}  // namespace

// ---- parameter tables

Json pick(const Json& from, std::initializer_list<std::string_view> keys) {
    Json table = Json::object();
    for (const auto key : keys) table[std::string(key)] = util::clearNil(util::field(from, key));
    return table;
}

Json studentListTable(const Json& from) {
    return pick(from, {kIdGrupo, kNumNota, kNotPeso, kCodUnidad, kFalPierde, kIndEntregado, kEstFecNota,
                       kIndDigDocente, kValPosibles});
}

// Leaves out kNumNota and kNotPeso, which ing_notas3 takes from the touched row instead.
Json itemListTable(const Json& from) {
    return pick(from, {kIdGrupo, kCodUnidad, kFalPierde, kIndEntregado, kEstFecNota, kIndDigDocente, kValPosibles});
}

Json stored(const core::util::Text& value) { return value ? Json(*value) : Json(); }

// ---- numbers

std::optional<double> readNumber(std::string_view text) {
    const std::size_t from = text.find_first_not_of(kSpaces);
    if (from == std::string_view::npos) return std::nullopt;
    // A non-space character is known to exist here, so the last-character search can't fail and
    // text[0] below is valid.
    text = text.substr(from, text.find_last_not_of(kSpaces) - from + 1);
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (text[0] == '-' || text[0] == '+') ++i;
    const std::size_t start = i;  // readDouble takes no "+"
    const std::size_t intEnd = skipDigits(text, i);
    std::size_t end = intEnd, digits = intEnd - start;
    if (end < text.size() && text[end] == '.') {
        end = skipDigits(text, end + 1);
        // The point itself isn't counted: "5." and ".5" both give one digit, "." gives none.
        digits += end - intEnd - 1;
    }
    if (digits == 0) return std::nullopt;  // ".", "-", "e5"
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t k = end + 1;
        if (k < text.size() && (text[k] == '-' || text[k] == '+')) ++k;
        const std::size_t exponentEnd = skipDigits(text, k);
        // An exponent mark needs digits after it, so "1e" and "1e+" are rejected.
        if (exponentEnd == k) return std::nullopt;
        end = exponentEnd;
    }
    if (end != text.size()) return std::nullopt;
    const std::string_view body = text.substr(start);
    double value = 0;
    // Out of range is still a reading: infinity on overflow, zero on underflow.
    const auto [ptr, ec] = util::readDouble(body.data(), body.data() + body.size(), value);
    if ((ec != std::errc() && ec != std::errc::result_out_of_range) || ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    // The sign was skipped before conversion and is put back here: "-2" is read as 2, then
    // negated.
    return negative ? -value : value;
}

std::optional<double> numberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (value.is_string()) return readNumber(value.get_ref<const std::string&>());
    return std::nullopt;
}

Json absenceThreshold(const Json& group) {
    const auto hours = numberOf(util::field(group, kNumHoras));
    const auto percent = numberOf(util::field(group, kPorFalPierde));
    if (!hours || !percent) return "";
    // 48 hours at 20 percent give 9.6, so 9 absences stay below the threshold and 10 exceed it.
    const double threshold = *hours * *percent / 100;
    // Saturated factors can make the product infinite or NaN; the empty text then reads as no
    // threshold in numberOf.
    return std::isfinite(threshold) ? Json(threshold) : Json("");
}

// ---- flags

bool isTrue(const Json& flag) { return flag.is_boolean() && flag.get<bool>(); }
// Not the opposite of isTrue: null or the text "false" fails both, so callers choose how a missing
// flag counts.
bool isFalse(const Json& flag) { return flag.is_boolean() && !flag.get<bool>(); }

// ---- valid grade values

bool isListed(const Json& validValues, std::string_view grade) {
    if (grade.empty()) return false;
    const Json& values = util::field(validValues, kAtributos);
    if (!values.is_array()) return false;
    // The smaller count keeps the index inside the array when the reported total exceeds the
    // entries received.
    const std::size_t count = std::min(values.size(), util::totalRows(validValues));
    for (std::size_t i = 0; i < count; ++i) {
        if (values[i].is_string() && values[i].get_ref<const std::string&>() == grade) return true;
    }
    return false;
}

}  // namespace screens::grade_entry
