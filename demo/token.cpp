/*
 * Decodes Base64 text into a JSON object, giving nothing when a step fails, and reads the person's
 * id from it.
 */
#include "token.h"

#include "call.h"
#include "core/util/bodies.h"

namespace demo {

std::optional<Json> decodeBase64Object(std::string_view text) {
    std::string bytes;
    if (!core::util::base64Decode(text, bytes)) return std::nullopt;
    // With exceptions off, malformed JSON comes back as a discarded value.
    auto json = Json::parse(bytes, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

std::optional<std::int64_t> personOfToken(const Json& token) { return idOf(member(token, "idTercero")); }

}  // namespace demo
