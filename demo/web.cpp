#include "web.h"

#include <algorithm>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "routes.h"

namespace demo {

namespace {

// Methods and headers the app's requests carry (the intro sends dataType and
// Authorization); a preflight asking for anything else is refused.
constexpr const char* kMethods = "GET, POST, PUT, DELETE";
constexpr const char* kHeaders = "Content-Type, Accept-Language, dataType, Authorization";

void allowOrigin(const httplib::Request& request, httplib::Response& response) {
    if (!request.has_header("Origin")) return;
    response.set_header("Access-Control-Allow-Origin", request.get_header_value("Origin"));
    response.set_header("Vary", "Origin");
}

bool hostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

}  // namespace

void allowCrossOrigin(httplib::Server& server) {
    // The origin itself is added by the post-routing handler, as to every reply.
    server.Options(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Access-Control-Allow-Methods", kMethods);
        response.set_header("Access-Control-Allow-Headers", kHeaders);
        response.set_header("Access-Control-Max-Age", "600");
        response.status = 204;
    });
    server.set_post_routing_handler(allowOrigin);
}

bool serveFiles(httplib::Server& server, const std::string& dir) {
    const std::pair<const char*, const char*> types[] = {
        {"html", "text/html; charset=utf-8"}, {"js", "text/javascript; charset=utf-8"},
        {"wasm", "application/wasm"},         {"json", "application/json"},
        {"png", "image/png"},                 {"jpg", "image/jpeg"},
        {"svg", "image/svg+xml"},             {"ttf", "font/ttf"},
        {"css", "text/css"},                  {"webmanifest", "application/manifest+json"},
    };
    for (const auto& [extension, type] : types) server.set_file_extension_and_mimetype_mapping(extension, type);
    return server.set_mount_point("/", dir);
}

std::string originOf(const httplib::Request& request, int port) {
    const std::string host = request.get_header_value("Host");
    const bool usable = !host.empty() && host.size() <= 255 &&
                        std::all_of(host.begin(), host.end(), hostCharacter);
    return "http://" + (usable ? host : "127.0.0.1:" + std::to_string(port));
}

std::string webSettings(const std::string& origin, const std::string& bearerToken) {
    const nlohmann::ordered_json settings = {
        {"TELVA_STATUS_URL", origin},
        {"TELVA_PROJECT_URL", origin + std::string(kAcademicBase)},
        {"TELVA_BEARER_TOKEN", bearerToken},
    };
    return settings.dump(2) + "\n";
}

}  // namespace demo
