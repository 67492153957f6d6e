#pragma once

#include <optional>
#include <string_view>

#include "db.h"

namespace demo {

// The app sends JSON objects as Base64 text, both as request bodies and as the `usuario` token. Either
// decodes to a JSON object or to nothing; nothing else is accepted.
[[nodiscard]] std::optional<Json> decodeBase64Object(std::string_view text);

// The person a token names (`idTercero`), when the token decodes and names one.
[[nodiscard]] std::optional<std::int64_t> personOfToken(const Json& token);

}  // namespace demo
