/*
 * Reads replies through one lookup, field, which turns an absent member or a row that is no object
 * into a shared null, so the converters meet just another unexpected type and give their empty
 * result. For lists, responseRows exposes the array, rowsOf cuts it to totalRows, and firstRow
 * looks only at what rowsOf leaves. References and spans point into the caller's JSON, which must
 * outlive them unchanged.
 */
#include "core/util/values.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/util/numbers.h"

namespace core::util {

const Json& field(const Json& row, std::string_view key) noexcept {
    static const Json kNull;
    if (!row.is_object()) return kNull;
    const auto it = row.find(key);
    return it == row.end() ? kNull : *it;
}

std::string numberText(double value) {
    if (!std::isfinite(value)) return {};
    if (value == 0) return "0";  // also -0
    return shortestText(value);
}

std::string text(const Json& value) {
    switch (value.type()) {
        case Json::value_t::string: return value.get_ref<const std::string&>();
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: return numberText(value.get<double>());
        case Json::value_t::null:
        case Json::value_t::object:
        case Json::value_t::array:
        case Json::value_t::binary:
        case Json::value_t::discarded: return {};
    }
    return {};
}

std::string text(const Json& row, std::string_view key) { return text(field(row, key)); }

bool truthy(const Json& value) noexcept { return value.is_boolean() && value.get<bool>(); }

bool truthy(const Json& row, std::string_view key) noexcept { return truthy(field(row, key)); }

// An empty string is not missing, although text gives the empty text for both.
bool missing(const Json& value) noexcept { return !(value.is_string() || value.is_number() || value.is_boolean()); }

std::size_t totalRows(const Json& reply) noexcept {
    const Json& total = field(reply, "totalRows");
    // Tested before is_number_integer, which is also true for unsigned values: a count above the
    // int64 range would be read there as negative and end up 0.
    if (total.is_number_unsigned()) return std::size_t(total.get<std::uint64_t>());
    if (total.is_number_integer()) return std::size_t(std::max<std::int64_t>(0, total.get<std::int64_t>()));
    if (total.is_number_float()) {
        const double d = total.get<double>();
        if (!(d > 0)) return 0;  // also NaN
        // Converting a double outside the range of size_t is undefined, so huge counts stop at the
        // maximum; smaller ones lose their fraction (2.7 gives 2).
        if (d >= double(std::numeric_limits<std::size_t>::max())) return std::numeric_limits<std::size_t>::max();
        return std::size_t(d);
    }
    return 0;
}

std::span<const Json> responseRows(const Json& reply) noexcept {
    const Json& rows = field(reply, "response");
    if (!rows.is_array()) return {};
    const auto& array = rows.get_ref<const Json::array_t&>();
    return {array.data(), array.size()};
}

std::span<const Json> rowsOf(const Json& reply) noexcept {
    const auto rows = responseRows(reply);
    // first needs a count no larger than the span: 3 rows with totalRows 5 give 3, with totalRows
    // 2 give 2, and without totalRows none.
    return rows.first(std::min(rows.size(), totalRows(reply)));
}

const Json& firstRow(const Json& reply) noexcept {
    static const Json kNull;
    const auto rows = rowsOf(reply);
    return rows.empty() ? kNull : rows.front();
}

}  // namespace core::util
