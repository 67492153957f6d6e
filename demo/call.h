#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dates.h"
#include "db.h"

namespace demo {

// What a handler answers: an envelope (JSON) or raw bytes (the photo).
struct Reply {
    int httpStatus = 200;
    Json json;
    std::string bytes;
    std::string contentType = "application/json;charset=UTF-8";
};

// Envelope helpers. Every reply carries `status`; rows go in `response` with `totalRows` and `endRow`
// (the traffic light bounds its list by `endRow`). `extra` adds the per-call top-level keys.
[[nodiscard]] Reply envelope(Json json, int httpStatus = 200);
[[nodiscard]] Reply raw(std::string bytes, std::string contentType, int httpStatus = 200);
[[nodiscard]] Reply ok(Json rows, Json extra = Json::object());
[[nodiscard]] Reply answer(int status, Json topLevel);  // sign-in style: top-level keys only
[[nodiscard]] Reply refuse(std::string message, int status = -1);

// One request as a handler sees it. The dispatcher has already decoded what the route asked for, so
// `person`, `token` and `body` are valid whenever the route declared it needs them.
struct Call {
    Db& db;
    const Now now;
    std::string method;
    std::string path;
    std::map<std::string, std::string, std::less<>> query;  // percent-decoded, "+" kept as "+"
    std::vector<std::string> captures;                      // trailing path segments of a pattern route
    std::string baseUrl;                                    // this service's academic base URL
    std::int64_t person = 0;                                // id_tercero named by the token
    Json token;
    Json body;

    [[nodiscard]] std::string param(std::string_view key) const;  // empty when absent
    [[nodiscard]] bool hasParam(std::string_view key) const;
};

// Tolerant readers for the JSON the app sends: numbers may come as texts and the other way round.
[[nodiscard]] const Json& member(const Json& object, std::string_view key);
[[nodiscard]] std::optional<std::string> textOf(const Json& value);   // strings and numbers
[[nodiscard]] std::optional<std::int64_t> idOf(const Json& value);    // integers or integral texts
[[nodiscard]] std::optional<bool> flagOf(const Json& value);          // booleans only
[[nodiscard]] std::optional<double> numberOf(const Json& value);      // numbers or numeric texts

// Shortest decimal text of a number ("4", "3.5").
[[nodiscard]] std::string shortestText(double value);

}  // namespace demo
