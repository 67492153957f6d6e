#pragma once

// Reads the JSON text of a service reply. The result is exactly what
// Json::parse(text, nullptr, false) gives: the same values and number types
// (non-negative integers unsigned, negative ones signed, anything with a
// fraction or exponent or out of integer range a double), the last of
// duplicate keys, a leading UTF-8 byte order mark skipped, the text ended
// at a NUL byte, and a discarded
// value for every text it rejects (bad grammar, bad UTF-8 or escapes, a
// number too large for a double, anything after the value) — and, unlike
// Json::parse, for a text nested deeper than kMaxJsonDepth. It reads in
// one pass without copying each character through a token buffer, so a
// large reply (a 1000-row list) parses in well under half the time; every
// reply the app receives goes through it.

#include <cstddef>
#include <string_view>

#include "platform/json.h"

namespace core::util {

// Containers open at once (arrays and objects) that a text may hold. Copying,
// comparing or writing a Json value recurses once per level, so a hostile
// reply of 200,000 "[" would overflow the stack wherever the value is next
// copied (a row captured by a tap handler); nothing the service sends comes
// near this. Every JSON text the app reads, replies and stored values alike,
// is read here, so no value deeper than this exists in the app.
inline constexpr std::size_t kMaxJsonDepth = 512;

[[nodiscard]] platform::Json readJson(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

}  // namespace core::util
