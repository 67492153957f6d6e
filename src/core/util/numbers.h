#pragma once

// Number text, the same on every toolchain: the shortest text that reads back
// as the same double, and a strict reader. Both follow std::to_chars /
// std::from_chars for double exactly; they exist because not every standard
// library we build with has the floating-point overloads.

#include <charconv>
#include <string>

namespace core::util {

// The shortest round-trip form in fixed or scientific notation, whichever is
// shorter (fixed on a tie), as std::to_chars(first, last, value) writes it:
// "4", "3.5", "-0.25", "1e+05", "1e-04", "inf", "nan".
[[nodiscard]] std::string shortestText(double value);

// Reads a double from [first, last) as std::from_chars does (no leading
// "+" or spaces; "inf" and "nan" accepted; ptr past the last character
// read). A value beyond the range of double gives result_out_of_range, and
// unlike std::from_chars `out` is then set to the rounded result: infinity
// on overflow, zero on underflow.
[[nodiscard]] std::from_chars_result readDouble(const char* first, const char* last, double& out);

}  // namespace core::util
