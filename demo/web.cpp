/*
 * Equips an HTTP server to serve a web app and answer calls from other origins. One part registers
 * the preflight reply and a handler that adds the caller's origin to responses. Another mounts a
 * directory and sends its files, gzipped when type, size and request headers allow it; the
 * compressed copies live in a cache shared by all requests and guarded by a mutex. The rest works
 * out the address the client used and writes it into the settings JSON.
 */
#include "web.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include <httplib.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include "routes.h"

namespace demo {

namespace {

// Methods and headers the app's requests carry (the intro sends dataType and
// Authorization); a preflight asking for anything else is refused.
constexpr const char* kMethods = "GET, POST, PUT, DELETE";
constexpr const char* kHeaders = "Content-Type, Accept-Language, dataType, Authorization";

void allowOrigin(const httplib::Request& request, httplib::Response& response) {
    if (!request.has_header("Origin")) return;
    // The caller's own origin is echoed, so the reply differs by origin and Vary tells caches to
    // keep the copies apart. set_header adds a line without replacing one, so a Vary set for
    // compression stays.
    response.set_header("Access-Control-Allow-Origin", request.get_header_value("Origin"));
    response.set_header("Vary", "Origin");
}

// Covers names, IPv4 addresses, a port and bracketed IPv6 such as [::1]:8080. A slash, quote or
// space fails, so originOf cannot put one into a URL.
bool hostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == ':' || c == '[' || c == ']';
}

// Types worth compressing; images are compressed already.
bool compressible(std::string_view type) {
    // Prefix tests let a suffix such as "; charset=utf-8" through; the exact ones match types that
    // serveFiles registers without a suffix.
    return type.starts_with("text/") || type.starts_with("application/javascript") ||
           type.starts_with("application/json") || type.starts_with("application/manifest+json") ||
           type == "application/wasm" || type == "image/svg+xml" || type == "font/ttf";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

bool acceptsGzip(std::string_view acceptEncoding) {
    // gzip by name decides; otherwise "*" does.
    std::optional<bool> named, any;
    while (!acceptEncoding.empty()) {
        const auto comma = acceptEncoding.find(',');
        const std::string_view item = acceptEncoding.substr(0, comma);
        acceptEncoding = comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const auto semicolon = item.find(';');
        std::string coding(trimmed(item.substr(0, semicolon)));
        std::transform(coding.begin(), coding.end(), coding.begin(), [](unsigned char c) { return std::tolower(c); });
        if (coding != "gzip" && coding != "*") continue;
        bool accepted = true;
        if (semicolon != std::string_view::npos) {
            // "q=0", "q=0.0", "q=0.000" refuse; any other weight accepts.
            const auto weight = trimmed(item.substr(semicolon + 1));
            if (weight.starts_with("q=") || weight.starts_with("Q=")) {
                const auto value = weight.substr(2);
                // "0.5" starts with 0 but has a 5 after the zeros and the dot, so it accepts.
                accepted = !value.starts_with('0') || value.find_first_not_of("0.") != std::string_view::npos;
            }
        }
        (coding == "gzip" ? named : any) = accepted;
    }
    // For "gzip;q=0, *" named is false and any is true, so the answer is no. "br, *" leaves named
    // empty and the star accepts. An empty header accepts nothing.
    return named.value_or(any.value_or(false));
}

std::string gzip(std::string_view bytes) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);  // 15 + 16: a gzip stream
    // The buffer holds at least deflateBound bytes, which lets a single deflate call with Z_FINISH
    // take the whole input. The surplus is cut off afterwards by total_out.
    std::string out(deflateBound(&z, uLong(bytes.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = uInt(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

void allowCrossOrigin(httplib::Server& server) {
    // The origin itself is added by the post-routing handler, as to every reply.
    server.Options(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_header("Access-Control-Allow-Methods", kMethods);
        response.set_header("Access-Control-Allow-Headers", kHeaders);
        response.set_header("Access-Control-Max-Age", "600");
        response.status = 204;
    });
    // The server keeps one post-routing handler, so setting another later would replace this one
    // and drop the origin header.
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
    if (!server.set_mount_point("/", dir)) return false;
    // Left to itself the server library compresses every file again on every
    // request at its slowest setting: about 180 ms for the app's script, on
    // each load. Each file is compressed once instead (again when its bytes
    // change), and goes out as it is stored.
    struct Encoded {
        // The hash is of the file's plain bytes, not the compressed ones, so a changed file is
        // noticed before compressing.
        std::size_t hash = 0;
        std::shared_ptr<const std::string> bytes;
    };
    // Requests arrive after this function has returned, so the handler shares ownership of the
    // cache. The pointer also keeps the handler copyable, which a mutex held by value would not.
    auto cache = std::make_shared<std::pair<std::mutex, std::map<std::string, Encoded>>>();
    server.set_file_request_handler([cache](const httplib::Request& request, httplib::Response& response) {
        auto body = std::make_shared<const std::string>(std::move(response.body));
        response.body.clear();
        const std::string type = response.get_header_value("Content-Type");
        if (compressible(type)) {
            // Set even when the reply goes out plain, so a cache does not hand one client's
            // encoding to another.
            response.set_header("Vary", "Accept-Encoding");
            // Small bodies are sent plain, and so are Range requests, whose offsets refer to the
            // uncompressed file.
            if (body->size() >= 1024 && !request.has_header("Range") &&
                acceptsGzip(request.get_header_value("Accept-Encoding"))) {
                const std::size_t hash = std::hash<std::string_view>{}(*body);
                // The lock is held while compressing, so simultaneous first requests for a file
                // wait for one result instead of each making their own.
                const std::lock_guard lock(cache->first);
                auto& entry = cache->second[request.path];
                if (!entry.bytes || entry.hash != hash) entry = {hash, std::make_shared<const std::string>(gzip(*body))};
                body = entry.bytes;
                response.set_header("Content-Encoding", "gzip");
            }
        }
        // A sized provider is sent as it is: the library compresses only whole bodies.
        response.headers.erase("Content-Type");
        // This call adds a Content-Type itself, so the earlier one had to go or the header would
        // appear twice. The lambda holds its own reference to body, which keeps the bytes alive
        // while they are sent, even if the cache entry is replaced.
        response.set_content_provider(body->size(), type,
                                      [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                          return sink.write(body->data() + offset, length);
                                      });
    });
    return true;
}

std::string originOf(const httplib::Request& request, int port) {
    const std::string host = request.get_header_value("Host");
    const bool usable = !host.empty() && host.size() <= 255 &&
                        std::all_of(host.begin(), host.end(), hostCharacter);
    return "http://" + (usable ? host : "127.0.0.1:" + std::to_string(port));
}

std::string webSettings(const std::string& origin, const std::string& bearerToken) {
    // ordered_json keeps the keys in the order written here. The base path is appended directly,
    // so origin must not end in a slash of its own.
    const nlohmann::ordered_json settings = {
        {"TELVA_STATUS_URL", origin},
        {"TELVA_PROJECT_URL", origin + std::string(kAcademicBase)},
        {"TELVA_BEARER_TOKEN", bearerToken},
    };
    return settings.dump(2) + "\n";
}

}  // namespace demo
