#pragma once

// Small readings of service values shared by the student record screens.

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace screens {

// The date of a service timestamp: the text without its last 11 characters
// ("2015-10-13 00:00:00.0" → "2015-10-13"); empty for 11 characters or fewer.
[[nodiscard]] std::string datePart(const platform::Json& timestamp);

// The value as a number: JSON numbers, and texts that hold exactly one decimal
// number ("3.50"); nullopt for anything else (missing, words, booleans).
[[nodiscard]] std::optional<double> numberOf(const platform::Json& value);

// True when the value is a JSON number equal to `n`; a text never matches.
[[nodiscard]] bool numberIs(const platform::Json& value, double n);

}  // namespace screens
