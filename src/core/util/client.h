#pragma once

// The standard service call and the reply check every screen uses.
//
// A Call describes a request to the institution's service; Client::request()
// turns it into the exact HttpRequest: project URL + path + "?usuario=" +
// token + "&key=value"…, the standard headers, the Base64 body, the time-out.
// validateResponse() decodes a reply, raises the alerts the user must see,
// switches the activity indicator off and returns an Outcome value (it never
// throws). Alerts whose second button is "Salir" end the app on it.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/interfaces.h"
#include "platform/json.h"

namespace platform {
class Screen;
struct Services;
}

namespace core::util {

using Json = platform::Json;
class Store;

// ---- alert texts (byte-exact)
inline constexpr std::string_view kTitleAlerta = "Alerta!";
inline constexpr std::string_view kTitleMensaje = "Mensaje";
inline constexpr std::string_view kTitleAviso = "Aviso";
inline constexpr std::string_view kButtonContinuar = "Continuar";
inline constexpr std::string_view kButtonSalir = "Salir";
inline constexpr std::string_view kButtonOk = "OK";
inline constexpr std::string_view kTextLostService =
    "Se ha perdido la conexión con el servicio. Por favor, intente nuevamente o revise su conexión a internet.";
inline constexpr std::string_view kTextNoInternet = "Valide su conexión a internet";
inline constexpr std::string_view kTextBadFormat =
    "Los datos no tienen el formato esperado.\n\nFalla en la comunicación con el servicio:\n";  // + project URL

// ---- alert texts from the service are bounded so the alert, its buttons
// included, fits the window whatever the service sends: cut with "…".
inline constexpr std::size_t kAlertTextLimit = 600;  // characters
inline constexpr std::size_t kAlertLineLimit = 12;
inline constexpr std::string_view kEllipsis = "…";

// ---- time-outs
inline constexpr platform::Millis kTimeoutLong{20000};   // sign-in, password, status service, schedule programs
inline constexpr platform::Millis kTimeoutColour{10000}; // colour fetch
inline constexpr platform::Millis kTimeoutDefault{0};    // the backend's default

// One "&key=value" of the query. Values are made safe for the query's
// structure (see queryValue) unless `raw` is set for a value that must go out
// byte-exact (a Base64 token).
struct QueryParam {
    std::string key{};
    std::string value{};
    bool raw = false;
    bool operator==(const QueryParam&) const = default;
};

enum class Token {
    User,    // "?usuario=" + the stored user token
    Custom,  // "?usuario=" + Call::token (the teacher token)
    None,    // no usuario parameter: the path may carry its own fixed query
};

struct Call {
    std::string method = "POST";
    std::string path{};  // "/notf81/srcalumnos/fetch", or with a fixed query "/pacf1a/srccolorapp/fetch?app_key=1"
    std::vector<QueryParam> query{};
    std::string body{};  // already Base64 (util::encoded(...) or the stored body)
    platform::Millis timeout = kTimeoutDefault;
    Token tokenKind = Token::User;
    std::string token{};  // with Token::Custom
    std::string base{};   // empty: the project URL (getURL); else this base URL (status service)
    bool operator==(const Call&) const = default;
};

// Standard headers: "Content-Type: application/json;charset=UTF-8", "Accept-Language: es-CO".
[[nodiscard]] std::vector<platform::HttpHeader> standardHeaders();

enum class Failure {
    None,
    Network,    // no network / time-out (connectivity alert under way)
    NoBody,     // the reply had no body text
    BadJson,    // not a JSON object
    Refused,    // status -1 / -7 with status handling on ("Aviso" shown)
};

struct Outcome {
    Failure failure = Failure::None;
    std::string message{};  // errors.form as shown, for Refused
    Json data{};            // the decoded object, totalRows always a number; null on failure
    bool alertShown = false;  // an alert is (or, for connectivity, will be) shown for this failure
    explicit operator bool() const { return failure == Failure::None; }
};

class Client {
public:
    Client(platform::Services& services, Store& store);
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // ---- requests
    [[nodiscard]] platform::HttpRequest request(const Call& call) const;
    // Sends request(call); `done` gets the raw reply (run validateResponse on it).
    platform::RequestHandle send(const Call& call, std::function<void(platform::HttpReply)> done);
    // The activity indicator of the screen whose reply is being handled
    // (handleReplyOf), else of the screen being built or shown.
    void setBusy(bool on);
    // Runs `handle` as the handling of a reply to `screen`'s request.
    void handleReplyOf(platform::Screen* screen, const std::function<void()>& handle);

    // ---- replies
    // `closed` (optional) runs when the alert raised for a failure is closed
    // with "Continuar" ("Salir" ends the app instead).
    [[nodiscard]] Outcome validateResponse(const platform::HttpReply& reply, bool showFormatAlert = true,
                                           bool handleStatusErrors = true, std::function<void()> closed = nullptr);
    // Asks the reachability test about the project URL's host, then shows one
    // of the two "Alerta!" texts; `closed` as above.
    void validateInternet(std::function<void()> closed = nullptr);

    // ---- alerts: a second button "Salir" ends the app; `answered` (optional)
    // gets the index of the button pressed (0 first).
    void alert(std::string title, std::string text, std::vector<std::string> buttons,
               std::function<void(int button)> answered = nullptr);
    void alertContinuarSalir(std::string title, std::string text, std::function<void()> closed = nullptr);

    // ---- log
    void log(std::string_view line);

private:
    platform::Services& services_;
    Store& store_;
    platform::Screen* replying_ = nullptr;  // whose reply is being handled
};

// ---- refusals
// True when the reply's status is -1 or -7 (the service refused the call).
[[nodiscard]] bool isRefusal(const Json& reply) noexcept;
// `text` with every "<br>" written as a line break (one pass: linear in any length).
[[nodiscard]] std::string withLineBreaks(std::string_view text);
// errors.form of a reply, every "<br>" written as a line break; empty when missing.
[[nodiscard]] std::string refusalMessage(const Json& reply);
// A log line as it is written: every control character (CR, LF, NUL, ESC …)
// of a service text or URL escaped as \r, \n or \xNN, so one line stays one
// line and no bytes of a reply can forge another or reach the terminal raw.
[[nodiscard]] std::string logLine(std::string_view line);
// `text` as an alert shows it: whole when it fits kAlertTextLimit and
// kAlertLineLimit, else cut there and ended with "…" (never inside a character).
[[nodiscard]] std::string alertText(std::string text);
// True only when the reply's status is the number 0: the service did what an
// update asked. A reply that passed validateResponse with any other status
// (or none) is still a refusal, never a success to show.
[[nodiscard]] bool confirmed(const Json& reply) noexcept;

// ---- value functions
// The value, or the empty text when missing (null); numbers and booleans pass through.
[[nodiscard]] Json clearNil(const Json& value);
// `fallback` when missing (null), otherwise the value (the empty text stays).
[[nodiscard]] Json nvlNil(const Json& value, const Json& fallback);
// Every space as "%20"; the empty text for nullopt.
[[nodiscard]] std::string getUrlEnconding(const std::optional<std::string_view>& text);

// ---- percent-encoding
// For a value after "key=": "&", "=", "#", "+", "%", space, control and
// non-ASCII bytes become %XX (upper-case hex); every other byte stays.
[[nodiscard]] std::string queryValue(std::string_view value);
// For one path segment: everything but unreserved characters (A–Z a–z 0–9 - . _ ~) becomes %XX,
// and a segment made only of dots ("." "..") has every dot written %2E.
[[nodiscard]] std::string pathSegment(std::string_view value);

}  // namespace core::util
