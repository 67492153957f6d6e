#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace demo {

// Standard alphabet with "=" padding, no line breaks: the form the app sends bodies and tokens in.
[[nodiscard]] std::string base64Encode(std::string_view bytes);

// Strict decoding: any character outside the alphabet, or a length that is not a multiple of four,
// yields nothing. Padding is accepted only at the end.
[[nodiscard]] std::optional<std::string> base64Decode(std::string_view text);

}  // namespace demo
