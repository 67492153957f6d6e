#pragma once

// Reads the JSON text of a service reply. The result is exactly what
// Json::parse(text, nullptr, false) gives: the same values and number types
// (non-negative integers unsigned, negative ones signed, anything with a
// fraction or exponent or out of integer range a double), the last of
// duplicate keys, a leading UTF-8 byte order mark skipped, the text ended
// at a NUL byte, and a discarded
// value for every text it rejects (bad grammar, bad UTF-8 or escapes, a
// number too large for a double, anything after the value). It reads in
// one pass without copying each character through a token buffer, so a
// large reply (a 1000-row list) parses in well under half the time; every
// reply the app receives goes through it.

#include <string_view>

#include "platform/json.h"

namespace core::util {

[[nodiscard]] platform::Json readJson(std::string_view text);

}  // namespace core::util
