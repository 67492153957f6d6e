/*
 * Builds the HTTP requests for the service, checks the replies and raises the resulting alerts. A
 * Call passes through request() and send(), and the raw reply goes to the caller's callback, which
 * is expected to hand it to validateResponse(). That method turns it into an Outcome, with the
 * refusal helpers reading the decoded JSON and the alert methods bounding their texts before
 * display. The client's one piece of changing state is the screen whose reply is being handled,
 * which decides where the busy indicator is switched. The functions after the class methods are
 * stateless text and value helpers.
 */
#include "core/util/client.h"

#include <utility>

#include "core/util/json_reader.h"
#include "core/util/store.h"
#include "core/util/values.h"
#include "platform/screen_manager.h"
#include "platform/services.h"

namespace core::util {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The unsigned cast matters: a plain char may be negative for bytes from 0x80 up, and the shifted
// value would then index outside kHex. The byte 0xC3 gives "%C3".
void appendEscaped(std::string& out, char c) {
    const auto byte = std::uint8_t(c);
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// Compares as double, so 0 and 0.0 both match code 0, while the text "0" does not because it is
// not a JSON number.
bool isStatus(const Json& status, int code) {
    return status.is_number() && status.get<double>() == double(code);
}

// A reply body goes to the console as one line; past this size only its
// start is written, so a huge reply cannot flood the log.
constexpr std::size_t kLoggedBodyLimit = 64 * 1024;

std::string loggedBody(std::string_view body) {
    if (body.size() <= kLoggedBodyLimit) return std::string(body);
    return std::string(body.substr(0, kLoggedBodyLimit)) + "… (" + std::to_string(body.size()) + " bytes)";
}

// Where `text` must be cut so that it keeps at most kAlertTextLimit
// characters (UTF-8 sequences, never split) and kAlertLineLimit lines;
// npos when it fits whole.
std::size_t alertCut(std::string_view text) {
    std::size_t characters = 0, lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = std::uint8_t(text[i]);
        if ((byte & 0xC0) == 0x80) continue;  // inside a character
        // Continuation bytes were skipped above, so i is the first byte of a character here and
        // cutting at i leaves whole characters before it.
        if (++characters > kAlertTextLimit) return i;
        if (byte == '\n' && ++lines > kAlertLineLimit) return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::vector<platform::HttpHeader> standardHeaders() {
    return {{"Content-Type", "application/json;charset=UTF-8"}, {"Accept-Language", "es-CO"}};
}

Client::Client(platform::Services& services, Store& store) : services_(services), store_(store) {}

// ---- requests

platform::HttpRequest Client::request(const Call& call) const {
    // An empty base selects the stored project URL. With a User or Custom token the path must not
    // carry its own query, since the token is always introduced by "?".
    std::string url = (call.base.empty() ? store_.getURL() : call.base) + call.path;
    bool hasQuery = call.path.find('?') != std::string::npos;
    switch (call.tokenKind) {
        case Token::User: url += "?usuario=" + store_.getJsonUsuario().value_or(std::string()); hasQuery = true; break;
        case Token::Custom: url += "?usuario=" + call.token; hasQuery = true; break;
        case Token::None: break;
    }
    for (const auto& param : call.query) {
        // With Token::None and a plain path the first parameter gets "?" and later ones "&"; after
        // a token or a fixed query even the first gets "&".
        url += hasQuery ? '&' : '?';
        hasQuery = true;
        url += param.key + "=" + (param.raw ? param.value : queryValue(param.value));
    }
    return {.method = call.method, .url = std::move(url), .headers = standardHeaders(), .body = call.body,
            .timeout = call.timeout};
}

platform::RequestHandle Client::send(const Call& call, std::function<void(platform::HttpReply)> done) {
    return services_.http.send(request(call), std::move(done));
}

void Client::setBusy(bool on) {
    // While a reply is being handled the indicator belongs to the screen that asked, which need
    // not be the active one by then.
    services_.screens.setBusy(replying_ ? replying_ : services_.screens.active(), on);
}

void Client::handleReplyOf(platform::Screen* screen, const std::function<void()>& handle) {
    // The previous screen is kept and put back so that nested handling works: once the inner call
    // returns, setBusy() again targets the outer reply's screen.
    const auto outer = std::exchange(replying_, screen);
    handle();
    replying_ = outer;
}

// ---- replies

Outcome Client::validateResponse(const platform::HttpReply& reply, bool showFormatAlert, bool handleStatusErrors,
                                 std::function<void()> closed) {
    // Comes before every check so that the indicator goes off on each return path, failures
    // included.
    setBusy(false);
    if (!reply.reached()) {
        validateInternet(std::move(closed));
        return {.failure = Failure::Network, .alertShown = true};
    }
    // No alert is raised here, so `closed` is not run; the caller has to react to NoBody itself.
    // The same holds for BadJson when showFormatAlert is false.
    if (reply.body.empty()) return {.failure = Failure::NoBody};
    log(loggedBody(reply.body));
    Json data = readJson(reply.body);
    // Only an object is a reply; an array, a text or null counts as unreadable.
    if (data.is_discarded() || !data.is_object()) {
        if (!showFormatAlert) return {.failure = Failure::BadJson};
        alert(std::string(kTitleMensaje), std::string(kTextBadFormat) + store_.getURL(),
              {std::string(kButtonContinuar)}, [closed = std::move(closed)](int) {
                  if (closed) closed();
              });
        return {.failure = Failure::BadJson, .alertShown = true};
    }
    const Json& status = field(data, "status");
    log("STATUS*****" + text(status));
    // With handleStatusErrors off, a reply with status -1 or -7 comes back as Failure::None, and
    // the caller must test it with isRefusal() or confirmed().
    if (handleStatusErrors && isRefusal(data)) {
        // Bounded here as well as in alert(), so that Outcome::message equals the text on screen.
        // The second pass changes nothing because a cut text already fits.
        std::string message = alertText(refusalMessage(data));
        alertContinuarSalir(std::string(kTitleAviso), message, std::move(closed));
        return {.failure = Failure::Refused, .message = std::move(message), .alertShown = true};
    }
    const Json& total = field(data, "totalRows");
    log("TOTALROWS*****" + text(total));
    // A missing or non-numeric total becomes 0, so screens can read totalRows as a number without
    // checking.
    if (!total.is_number()) data["totalRows"] = 0;
    return {.failure = Failure::None, .data = std::move(data)};
}

void Client::validateInternet(std::function<void()> closed) {
    // Captures the services, which outlive any client, not the client itself.
    services_.reachability.test(store_.getURL(), [services = &services_, closed = std::move(closed)](bool reachable) {
        // Both texts are fixed and short, so they go to the alert service directly instead of
        // through alertText().
        const std::string text(reachable ? kTextLostService : kTextNoInternet);
        services->alerts.show(std::string(kTitleAlerta), text, {std::string(kButtonContinuar), std::string(kButtonSalir)},
                              [services, closed](int button) {
                                  if (button == 1) return services->app.requestExit();
                                  if (closed) closed();
                              });
    });
}

// ---- alerts

void Client::alert(std::string title, std::string text, std::vector<std::string> buttons,
                   std::function<void(int)> answered) {
    // Worked out before `buttons` is moved into the call below. When it holds, pressing the second
    // button exits without running `answered`.
    const bool secondExits = buttons.size() == 2 && buttons[1] == kButtonSalir;
    services_.alerts.show(alertText(std::move(title)), alertText(std::move(text)), std::move(buttons),
                          [app = &services_.app, secondExits, answered = std::move(answered)](int button) {
                              if (secondExits && button == 1) return app->requestExit();
                              if (answered) answered(button);
                          });
}

void Client::alertContinuarSalir(std::string title, std::string text, std::function<void()> closed) {
    alert(std::move(title), std::move(text), {std::string(kButtonContinuar), std::string(kButtonSalir)},
          [closed = std::move(closed)](int) {
              // The button index can be ignored: alert() has already dealt with "Salir".
              if (closed) closed();
          });
}

void Client::log(std::string_view line) { services_.log.line(logLine(line)); }

// ---- refusals

bool isRefusal(const Json& reply) noexcept {
    const Json& status = field(reply, "status");
    return isStatus(status, -1) || isStatus(status, -7);
}

bool confirmed(const Json& reply) noexcept { return isStatus(field(reply, "status"), 0); }

// One pass: a service may send a message of a million "<br>", and it is
// turned into lines on the UI thread.
std::string withLineBreaks(std::string_view text) {
    static constexpr std::string_view kBreak = "<br>";
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    // Each search resumes after the last match, so no part is scanned twice. "a<br><br>b" becomes
    // "a", two line breaks and "b"; other spellings such as "<br/>" stay as they are.
    for (auto at = text.find(kBreak); at != std::string_view::npos; at = text.find(kBreak, from)) {
        out.append(text.substr(from, at - from)).push_back('\n');
        from = at + kBreak.size();
    }
    return out.append(text.substr(from));
}

std::string refusalMessage(const Json& reply) { return withLineBreaks(text(field(field(reply, "errors"), "form"))); }

std::string logLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (const char c : line) {
        const auto byte = std::uint8_t(c);
        // Bytes from 0x80 up pass unchanged, which keeps accented UTF-8 letters readable in the
        // log. A tab comes out as "\x09".
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

std::string alertText(std::string text) {
    const std::size_t cut = alertCut(text);
    if (cut == std::string::npos) return text;
    // The ellipsis takes the place of the last character kept, so a cut text
    // fits again and is never cut twice.
    std::size_t keep = cut;
    // Steps back over one whole character, continuation bytes included. For 601 plain letters the
    // cut is 600 and keep becomes 599, so with the ellipsis the result has exactly 600 characters.
    // The cut is never 0, because both limits are above 1, so the first decrement cannot wrap.
    do --keep;
    while (keep > 0 && (std::uint8_t(text[keep]) & 0xC0) == 0x80);
    text.resize(keep);
    return text.append(kEllipsis);
}

// ---- value functions

Json clearNil(const Json& value) { return value.is_null() ? Json("") : value; }

Json nvlNil(const Json& value, const Json& fallback) { return value.is_null() ? fallback : value; }

// Replaces spaces only; "&", "%" and non-ASCII bytes stay, unlike in queryValue().
std::string getUrlEnconding(const std::optional<std::string_view>& text) {
    if (!text) return {};
    std::string out;
    for (const char c : *text) {
        if (c == ' ') out += "%20";
        else out += c;
    }
    return out;
}

std::string queryValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto byte = std::uint8_t(c);
        // "%" is escaped too, so a value that already contains "%20" arrives as that literal text
        // and not as a space. "a b&c" becomes "a%20b%26c".
        const bool structural = c == '&' || c == '=' || c == '#' || c == '+' || c == '%' || c == ' ';
        if (structural || byte < 0x20 || byte >= 0x7f) appendEscaped(out, c);
        else out += c;
    }
    return out;
}

std::string pathSegment(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    // "." and ".." are no names but steps of the path, which the HTTP stack
    // resolves away ("…/login/fetch/.." would become "…/login"): a segment
    // made only of dots goes out with every dot escaped.
    if (!value.empty() && value.find_first_not_of('.') == std::string_view::npos) {
        for (const char c : value) appendEscaped(out, c);
        return out;
    }
    for (const char c : value) {
        // Tested by explicit ranges, so the result does not depend on the locale. "/" is escaped,
        // which keeps a value such as "a/b" one segment: "a%2Fb".
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) out += c;
        else appendEscaped(out, c);
    }
    return out;
}

}  // namespace core::util
