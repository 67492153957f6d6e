#pragma once

// The one way to read service JSON. Rows and parameter tables may hold
// anything (a number where a text is expected, null, an object): these
// accessors never throw and treat an unexpected type like a missing value.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace core::util {

using Json = platform::Json;

// The member `key` of `row`, or a static null when absent or `row` is no object.
[[nodiscard]] const Json& field(const Json& row, std::string_view key) noexcept;
// Text of a value: strings as they are, numbers in shortest decimal form
// ("4", "3.5", "-0.25"), booleans "true"/"false", anything else the empty text.
[[nodiscard]] std::string text(const Json& value);
[[nodiscard]] std::string text(const Json& row, std::string_view key);
// Shortest decimal form of a finite number (shortestText); integral values
// without ".0"; the empty text for infinities and NaN.
[[nodiscard]] std::string numberText(double value);
// True only for the JSON boolean true (flags of the service are booleans).
[[nodiscard]] bool truthy(const Json& value) noexcept;
[[nodiscard]] bool truthy(const Json& row, std::string_view key) noexcept;
// True when the value is missing, null, or not a string/number/boolean.
[[nodiscard]] bool missing(const Json& value) noexcept;

// ---- reply tables (the decoded reply of validateResponse)
// totalRows as a count: 0 when missing, not a number, or negative.
[[nodiscard]] std::size_t totalRows(const Json& reply) noexcept;
// The rows of `response` actually received (empty when it is not an array).
[[nodiscard]] std::span<const Json> responseRows(const Json& reply) noexcept;
// responseRows, at most totalRows of them: what a list shows.
[[nodiscard]] std::span<const Json> rowsOf(const Json& reply) noexcept;
// The first row of `response` when totalRows > 0, else a static null.
[[nodiscard]] const Json& firstRow(const Json& reply) noexcept;

}  // namespace core::util
