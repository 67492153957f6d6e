#include "service.h"

#include <iostream>
#include <random>

#include <httplib.h>

#include "token.h"
#include "web.h"

namespace demo {
namespace {

constexpr std::size_t kMaxBody = 1 << 20;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The app appends the token to the query unencoded, so a "+" in it is a Base64 digit, not a space.
// We therefore read the raw target ourselves instead of the library's form decoding.
std::string percentDecode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = hexValue(s[i + 1]);
            const int lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

std::map<std::string, std::string, std::less<>> parseQuery(std::string_view target) {
    std::map<std::string, std::string, std::less<>> query;
    const auto mark = target.find('?');
    if (mark == std::string_view::npos) return query;
    std::string_view rest = target.substr(mark + 1);
    while (!rest.empty()) {
        const auto amp = rest.find('&');
        const auto pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
        if (pair.empty()) continue;
        const auto eq = pair.find('=');
        auto key = percentDecode(pair.substr(0, eq));
        auto value = eq == std::string_view::npos ? std::string() : percentDecode(pair.substr(eq + 1));
        query.try_emplace(std::move(key), std::move(value));  // the first occurrence wins
    }
    return query;
}

const Route* findRoute(const Routes& routes, std::string_view method, std::string_view path, std::vector<std::string>& captures) {
    for (const auto& route : routes) {
        if (route.method != method) continue;
        if (route.path == path) return &route;
        if (!route.path.ends_with("/*")) continue;
        const std::string_view prefix = std::string_view(route.path).substr(0, route.path.size() - 1);
        if (!path.starts_with(prefix) || path.size() == prefix.size()) continue;
        std::string_view rest = path.substr(prefix.size());
        captures.clear();
        for (;;) {
            const auto slash = rest.find('/');
            captures.emplace_back(rest.substr(0, slash));
            if (slash == std::string_view::npos) break;
            rest = rest.substr(slash + 1);
        }
        return &route;
    }
    return nullptr;
}

constexpr const char* kBadSession = "La sesión no es válida o ha expirado. Por favor, inicie sesión nuevamente.";
constexpr const char* kBadBody = "La solicitud no tiene el formato esperado. Intente nuevamente.";

}  // namespace

void logLine(const std::string& line) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::cout << line << std::endl;
}

Service::Service(Db& db) : db_(db), routes_(allRoutes()), server_(std::make_unique<httplib::Server>()) {
    server_->set_payload_max_length(kMaxBody);
    // Headers and body go out in two writes; without this each small reply
    // waits out Nagle's delay against the client's delayed acknowledgement.
    server_->set_tcp_nodelay(true);
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) { handle(request, response); };
    server_->Get(".*", handler);
    server_->Post(".*", handler);
    server_->Put(".*", handler);
    server_->Delete(".*", handler);
    server_->Patch(".*", handler);
    server_->set_error_handler([](const httplib::Request&, httplib::Response& response) {
        if (!response.body.empty()) return;
        response.set_content(refuse("La solicitud no pudo ser atendida (HTTP " + std::to_string(response.status) + ").")
                                 .json.dump(), "application/json;charset=UTF-8");
    });
    // Method, path and status only: the query carries the token and bodies may carry passwords.
    server_->set_logger([](const httplib::Request& request, const httplib::Response& response) {
        logLine(request.method + " " + request.path + " " + std::to_string(response.status));
    });
    allowCrossOrigin(*server_);
}

Service::~Service() = default;

int Service::bind(int port, const std::string& host) {
    port_ = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    return port_;
}

bool Service::serveWebApp(const std::string& dir) {
    if (!serveFiles(*server_, dir)) return false;
    // The demo accepts any bearer token; the app still needs one to send.
    std::random_device random;
    constexpr char kHex[] = "0123456789abcdef";
    bearerToken_.clear();
    for (int i = 0; i < 32; ++i) bearerToken_ += kHex[random() % 16];
    webApp_ = true;
    return true;
}

void Service::run() { server_->listen_after_bind(); }

void Service::stop() { server_->stop(); }

void Service::handle(const httplib::Request& request, httplib::Response& response) {
    // Reached only when the web app's directory has no config.json of its own.
    if (webApp_ && request.method == "GET" && request.path == "/config.json") {
        response.set_header("Cache-Control", "no-store");
        response.set_content(webSettings(originOf(request, port_), bearerToken_), "application/json");
        return;
    }
    Reply reply;
    {
        const std::lock_guard lock(mutex_);
        reply = dispatch(request);
    }
    response.status = reply.httpStatus;
    if (reply.bytes.empty()) response.set_content(reply.json.dump(), reply.contentType);
    else response.set_content(reply.bytes, reply.contentType);
}

Reply Service::dispatch(const httplib::Request& request) {
    Call call{.db = db_, .now = localNow(), .method = request.method, .path = request.path,
              .query = parseQuery(request.target), .captures = {},
              .baseUrl = originOf(request, port_) + std::string(kAcademicBase),
              .person = 0, .token = Json(), .body = Json()};
    const Route* route = findRoute(routes_, request.method, request.path, call.captures);
    if (!route) {
        auto reply = refuse("La operación solicitada no existe en el servicio: " + request.path);
        reply.httpStatus = 404;
        return reply;
    }
    try {
        auto refused = prepare(*route, call, request);
        if (refused.json.is_object()) return refused;
        return route->handler(call);
    } catch (const std::exception& error) {
        // Our own fault (schema or code), not the caller's: say so, keep serving.
        logLine("ERROR " + request.method + " " + request.path + ": " + error.what());
        auto reply = refuse("Error interno del servicio. Por favor, intente nuevamente.");
        reply.httpStatus = 500;
        return reply;
    }
}

// Decodes what the route needs; answers with a refusal (an object) when it is missing or malformed,
// and with an empty reply when the handler may run.
Reply Service::prepare(const Route& route, Call& call, const httplib::Request& request) {
    const bool wantsToken = route.needs == Needs::Token || route.needs == Needs::TokenAndBody;
    const bool wantsBody = route.needs == Needs::Body || route.needs == Needs::TokenAndBody;
    if (wantsToken) {
        auto token = decodeBase64Object(call.param("usuario"));
        const auto person = token ? personOfToken(*token) : std::nullopt;
        if (!person || db_.row("SELECT 1 AS ok FROM terceros WHERE id_tercero = ?", {*person}).is_null())
            return refuse(kBadSession);
        call.person = *person;
        call.token = std::move(*token);
    }
    if (wantsBody) {
        auto body = decodeBase64Object(request.body);
        if (!body) return refuse(kBadBody);
        call.body = std::move(*body);
    }
    return envelope(Json());
}

}  // namespace demo
