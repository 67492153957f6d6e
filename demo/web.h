#pragma once

#include <string>
#include <string_view>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace demo {

// The web app's side of the service: CORS for callers on another origin,
// the app's files at "/", and the deployment settings the app reads from
// /config.json, pointing at this service.

// Lets a page from any origin call the service: answers preflights for the
// methods and headers the app sends, and marks every reply as readable there.
void allowCrossOrigin(httplib::Server& server);

// Serves the files of `dir` at "/" (index.html for "/"), with the right types;
// text, code and fonts gzip-compressed for callers that accept it.
[[nodiscard]] bool serveFiles(httplib::Server& server, const std::string& dir);

// Whether an Accept-Encoding header value admits gzip ("gzip;q=0" refuses it).
[[nodiscard]] bool acceptsGzip(std::string_view acceptEncoding);

// A gzip stream of `bytes`, compressed as hard as zlib can.
[[nodiscard]] std::string gzip(std::string_view bytes);

// The origin the caller reached us at ("http://host:port" from its Host
// header), so the settings and links work from another machine too; the
// loopback address and `port` when the header is missing or odd.
[[nodiscard]] std::string originOf(const httplib::Request& request, int port);

// config.json for the app: the status service and the project at this
// origin, and the given bearer token.
[[nodiscard]] std::string webSettings(const std::string& origin, const std::string& bearerToken);

}  // namespace demo
