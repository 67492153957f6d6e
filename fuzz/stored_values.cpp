// Values as they come back out of data.db: Base64 and JSON decoding of the
// stored token and body, the colour split, and the token rebuilt from
// whatever an identity column holds. The input is split at NUL bytes into a
// text to decode, a stored colour, a user name and a stored body.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/config.h"
#include "core/util/bodies.h"
#include "core/util/json_reader.h"
#include "core/util/store.h"
#include "core/util/values.h"
#include "fuzz_support.h"

namespace {

using platform::Json;
namespace util = core::util;

std::vector<std::string> split(std::string_view text, std::size_t parts) {
    std::vector<std::string> out;
    while (out.size() + 1 < parts) {
        const auto at = text.find('\0');
        if (at == std::string_view::npos) break;
        out.emplace_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    out.emplace_back(text);
    out.resize(parts);
    return out;
}

// One data.db for the whole run, prepared as the start-up prepares it.
util::Store& store() {
    static const std::string dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "telva-fuzz-store-XXXXXX").string();
        return std::string(mkdtemp(pattern.data()));
    }();
    static util::Store store(dir, fuzz::kStatusUrl);
    static const bool prepared = [] {
        auto db = store.openDatabase();
        return bool(store.createTableConfiguration(db, 1, core::build::kClientCode, core::build::kLoginLogo));
    }();
    fuzz::check(prepared, "the store can be prepared");
    return store;
}

// Walks a decoded value with the accessors screens use.
void readLikeAScreen(const Json& value) {
    (void)util::text(value);
    (void)util::truthy(value);
    (void)util::missing(value);
    for (const Json& row : util::rowsOf(value)) {
        (void)util::text(row, "nom_materia");
        (void)util::field(util::field(row, "errors"), "form");
    }
    (void)util::totalRows(value);
    (void)util::firstRow(value);
}

void decodeText(const std::string& text) {
    std::string bytes;
    if (util::base64Decode(text, bytes)) {
        std::string again;
        fuzz::check(util::base64Decode(util::base64(bytes), again) && again == bytes,
                    "decoded bytes encode and decode back to themselves");
        // Decoded as the app decodes every JSON text: with the depth bound,
        // and otherwise exactly as the reference parser reads it.
        const Json parsed = util::readJson(bytes);
        if (!parsed.is_discarded()) readLikeAScreen(parsed);
        const Json reference = Json::parse(bytes, nullptr, false);
        fuzz::check(parsed.is_discarded() ? reference.is_discarded() || fuzz::depthOf(reference) > util::kMaxJsonDepth
                                          : parsed == reference,
                    "a stored value decodes as the reference parser reads it, within the depth bound");
    }
    std::string round;
    fuzz::check(util::base64Decode(util::base64(text), round) && round == text, "any bytes survive Base64");
}

// The text a JSON string of `value` carries once written and read back.
std::string asJsonText(const std::string& value) {
    const Json parsed = Json::parse(util::jsonText(Json(value)), nullptr, false);
    return parsed.is_string() ? parsed.get<std::string>() : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = split(fuzz::asText({data, size}), 4);
    decodeText(parts[0]);

    util::Store& s = store();
    s.setColorApp(parts[1]);
    const auto colour = s.appColor();
    if (const auto split = util::splitColour(parts[1])) fuzz::check(colour == *split, "a usable stored colour is used");

    s.setCodUsuario(parts[2]);
    const auto token = s.getJsonUsuario();
    std::string tokenText;
    fuzz::check(token && util::base64Decode(*token, tokenText), "the rebuilt token is Base64");
    const Json fields = util::readJson(tokenText);
    fuzz::check(fields.is_object(), "the rebuilt token is a JSON object");
    fuzz::check(util::field(fields, "codUsuario") == Json(asJsonText(parts[2])), "the token carries the stored user");

    s.setJsonBody(parts[3]);
    fuzz::check(s.getJsonBodyUsuario() == parts[3], "the stored body comes back byte for byte");
    return 0;
}
