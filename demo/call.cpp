/*
 * Builds the replies that handlers return and reads loosely typed JSON and query values for them.
 * The JSON builders all end in envelope(), while raw() carries bytes with their own content type.
 * The optional-returning readers report an unusable value as empty, and idOf() falls back on
 * numberOf() for whatever is not already an integer.
 */
#include "call.h"

#include <charconv>
#include <cmath>

namespace demo {

Reply envelope(Json json, int httpStatus) {
    Reply reply;
    reply.httpStatus = httpStatus;
    reply.json = std::move(json);
    return reply;
}

Reply raw(std::string bytes, std::string contentType, int httpStatus) {
    Reply reply;
    reply.httpStatus = httpStatus;
    reply.bytes = std::move(bytes);
    reply.contentType = std::move(contentType);
    return reply;
}

// Anything but an array counts as no rows. The fixed keys are written after extra is taken over,
// so they replace same-named keys in it, and both sizes must be read before rows is moved away.
Reply ok(Json rows, Json extra) {
    if (!rows.is_array()) rows = Json::array();
    Json envelope = std::move(extra);
    envelope["status"] = 0;
    envelope["startRow"] = 0;
    envelope["endRow"] = rows.size();
    envelope["totalRows"] = rows.size();
    envelope["response"] = std::move(rows);
    // Qualified because the local variable hides the function.
    return demo::envelope(std::move(envelope));
}

Reply answer(int status, Json topLevel) {
    topLevel["status"] = status;
    return envelope(std::move(topLevel));
}

Reply refuse(std::string message, int status) {
    return envelope({{"status", status}, {"errors", {{"form", std::move(message)}}}, {"totalRows", 0}});
}

std::string Call::param(std::string_view key) const {
    const auto it = query.find(key);
    return it == query.end() ? std::string() : it->second;
}

bool Call::hasParam(std::string_view key) const { return query.find(key) != query.end(); }

const Json& member(const Json& object, std::string_view key) {
    // Static, so this reference stays valid; a found member instead points into object and lives
    // no longer than it.
    static const Json kNull;
    if (!object.is_object()) return kNull;
    const auto it = object.find(key);
    return it == object.end() ? kNull : *it;
}

std::optional<std::string> textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number()) return shortestText(value.get<double>());
    return std::nullopt;
}

std::optional<double> numberOf(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    std::string_view s = value.get_ref<const std::string&>();
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // from_chars rejects a leading plus, so "+5" becomes "5", while "+-5" stays whole and fails.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
    double out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // Trailing characters fail the end check, and isfinite drops the "inf" and "nan" that
    // from_chars accepts.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(out)) return std::nullopt;
    return out;
}

std::optional<std::int64_t> idOf(const Json& value) {
    if (value.is_number_integer()) return value.get<std::int64_t>();
    const auto n = numberOf(value);
    // Up to 9e15 a double holds each whole number exactly, so "12.0" becomes 12 and "12.5"
    // nothing.
    if (!n || std::trunc(*n) != *n || std::fabs(*n) > 9e15) return std::nullopt;
    return std::int64_t(*n);
}

std::optional<bool> flagOf(const Json& value) {
    if (value.is_boolean()) return value.get<bool>();
    return std::nullopt;
}

std::string shortestText(double value) {
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

}  // namespace demo
