#include "token.h"

#include "base64.h"
#include "call.h"

namespace demo {

std::optional<Json> decodeBase64Object(std::string_view text) {
    const auto bytes = base64Decode(text);
    if (!bytes) return std::nullopt;
    auto json = Json::parse(*bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

std::optional<std::int64_t> personOfToken(const Json& token) { return idOf(member(token, "idTercero")); }

}  // namespace demo
