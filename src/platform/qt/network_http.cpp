#include "platform/qt/network_http.h"

#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include <QDir>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QTimer>
#include <QUrl>

#include "platform/http_reply_parser.h"
#include "platform/qt/desktop_device.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/http_connection.h"
#include "platform/qt/replacing_file.h"

namespace platform::qt {

struct NetworkHttp::Pending {
    std::function<void(HttpReply)> done;
    HttpRequest request;                  // as it goes out now (a followed redirect changes it)
    Millis timeout{};
    std::unique_ptr<ReplacingFile> file;  // downloads only; never committed unless complete
    std::string body;                     // the reply, read straight into one buffer
    std::int64_t received = 0;            // body bytes as they came off the wire, file or memory
    int redirects = 0;
    bool tooLarge = false, writeFailed = false, retried = false;
    // The exchange under way.
    QUrl url;
    Route route;
    QByteArray wire;              // request line, headers and body, as sent
    std::uint64_t connection = 0;  // 0 while waiting for one
    HttpReplyParser parser;
};

namespace {

// A failed or partial download never replaces the file under its name.
void settleDownload(ReplacingFile& file, bool writeFailed, HttpReply& out) {
    if (!out.success() || out.saveFailed) {
        file.cancel();
        return;
    }
    if (!writeFailed && file.commit()) return;
    // The service answered; only our side failed, which is no network error.
    file.cancel();
    out.saveFailed = true;
    out.errorText = "cannot write " + file.target();
}

// True when a segment of the URL's path is "." or ".." once unescaped: a URL
// parser would resolve it and send the request to another path (a user
// name ".." turned the sign-in into a POST to "…/basf00/login").
bool hasDotSegment(const QUrl& url) {
    const QStringList segments = url.path(QUrl::FullyDecoded).split('/');
    return std::any_of(segments.begin(), segments.end(), [](const QString& s) { return s == "." || s == ".."; });
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

int defaultPort(const QString& scheme) { return scheme == QLatin1String("https") ? 443 : 80; }

std::optional<Origin> originOf(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != "http" && scheme != "https")) return std::nullopt;
    return Origin{scheme.toStdString(), url.host(QUrl::FullyEncoded).toLower().toStdString(),
                  url.port(defaultPort(scheme))};
}

bool isToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(char(c)) != std::string_view::npos;
    });
}

bool isFieldValue(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// Ours to write, whatever a caller names.
bool framingHeader(const std::string& name) {
    for (const char* ours : {"Host", "Content-Length", "Transfer-Encoding", "Connection", "User-Agent"})
        if (QByteArray::fromStdString(name).compare(ours, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The request as it goes on the wire; nullopt when a method or header could
// not be written without changing its meaning (a line break in a value).
std::optional<QByteArray> wireRequest(const HttpRequest& request, const QUrl& url, const Route& route,
                                      const QByteArray& userAgent) {
    const Origin& origin = route.origin;
    if (!isToken(request.method)) return std::nullopt;
    // The URL's bytes as given: the user token travels with its "+", "/"
    // and "=" exactly as the service expects them.
    QByteArray target = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (!target.startsWith('/')) target.prepend('/');
    QByteArray host = QByteArray::fromStdString(origin.host);
    if (host.contains(':')) host = '[' + host + ']';
    if (origin.port != defaultPort(QString::fromStdString(origin.scheme))) host += ':' + QByteArray::number(origin.port);

    if (route.wholeUrl) target.prepend("http://" + host);
    QByteArray out = QByteArray::fromStdString(request.method) + ' ' + target + " HTTP/1.1\r\nHost: " + host + "\r\n";
    for (const auto& header : request.headers) {
        if (!isToken(header.name) || !isFieldValue(header.value)) return std::nullopt;
        if (framingHeader(header.name)) continue;
        out += QByteArray::fromStdString(header.name) + ": " + QByteArray::fromStdString(header.value) + "\r\n";
    }
    out += "User-Agent: " + userAgent + "\r\n";
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT")
        out += "Content-Length: " + QByteArray::number(qulonglong(request.body.size())) + "\r\n";
    out += "\r\n";
    out += QByteArray::fromStdString(request.body);
    return out;
}

// The proxy the system settings (or the environment's http_proxy and
// https_proxy) name for this URL, used as a web stack uses one: plain http
// goes to a caching proxy as whole URLs, TLS is tunnelled, and the origin's
// certificate is still the one checked.
std::optional<Route> routeFor(const QUrl& url, const Origin& origin) {
    const bool tls = origin.scheme == "https";
    for (const QNetworkProxy& proxy : QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url))) {
        if (proxy.type() == QNetworkProxy::NoProxy) return Route{.origin = origin, .proxyType = int(proxy.type())};
        const bool caching = (proxy.capabilities() & QNetworkProxy::CachingCapability) &&
                             (proxy.type() == QNetworkProxy::HttpProxy || proxy.type() == QNetworkProxy::HttpCachingProxy);
        if ((tls || !caching) && !proxy.isTransparentProxy()) continue;  // of no use for this URL
        return Route{.origin = origin,
                     .proxyType = int(proxy.type()),
                     .proxyHost = proxy.hostName().toStdString(),
                     .proxyUser = proxy.user().toStdString(),
                     .proxyPassword = proxy.password().toStdString(),
                     .proxyPort = proxy.port(),
                     .wholeUrl = !tls && caching};
    }
    return std::nullopt;
}

// Only these may go out again when a kept-alive connection turns out to be
// closed: repeating anything else could apply a change twice.
bool safeToRepeat(const std::string& method) { return method == "GET" || method == "HEAD"; }

}  // namespace

NetworkHttp::NetworkHttp(EventClock& clock) : clock_(clock) {
    setUserAgent("TELVA");
}

bool NetworkHttp::setMaxReplyMegabytes(std::string_view megabytes) {
    const auto bytes = replyLimitBytes(megabytes);
    if (bytes) maxReplyBytes_ = *bytes;
    return bytes.has_value();
}

void NetworkHttp::setUserAgent(const std::string& product) {
    userAgent_ = QByteArray::fromStdString(product) + " (" + QByteArray::fromStdString(desktopPlatformName()) + ")";
}

// The connections go first (their sockets stop reporting to us), then the
// pending requests, whose unfinished downloads discard their files; queued
// completions and time-outs die with context_.
NetworkHttp::~NetworkHttp() {
    connections_.clear();
    pending_.clear();
}

RequestHandle NetworkHttp::send(HttpRequest request, std::function<void(HttpReply)> done) {
    auto pending = std::make_unique<Pending>();
    pending->done = std::move(done);
    return start(std::move(request), std::move(pending));
}

RequestHandle NetworkHttp::download(HttpRequest request, std::string targetPath,
                                    std::function<void(HttpReply)> done) {
    auto pending = std::make_unique<Pending>();
    pending->done = std::move(done);
    const auto path = QString::fromStdString(targetPath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    pending->file = std::make_unique<ReplacingFile>(targetPath);
    pending->writeFailed = !pending->file->isOpen();
    return start(std::move(request), std::move(pending));
}

RequestHandle NetworkHttp::start(HttpRequest request, std::unique_ptr<Pending> pending) {
    const auto id = nextId_++;
    const Millis timeout = request.timeout.count() > 0 ? request.timeout : defaultTimeout_;
    pending->request = std::move(request);
    pending->timeout = timeout;
    pending_.emplace(id, std::move(pending));
    issue(id);
    // One bound for the whole exchange, waiting for a connection and
    // redirects included: a stalled reply and a trickling one end alike.
    QTimer::singleShot(int(timeout.count()), &context_, [this, id] {
        const auto it = pending_.find(id);
        if (it == pending_.end()) return;
        const auto connection = it->second->connection;
        const auto why = "no complete reply within " + std::to_string(it->second->timeout.count()) + " ms";
        // Mid-exchange the connection cannot carry another request.
        if (connection != 0) dropConnection(connection);
        fail(id, NetError::TimedOut, why);
    });
    return RequestHandle{id};
}

// Prepares the request's bytes for its URL (again after a redirect) and
// sends it on its way; a URL that cannot be sent as given fails, later.
void NetworkHttp::issue(std::uint64_t id) {
    Pending& state = *pending_.at(id);
    state.url = QUrl::fromEncoded(QByteArray::fromStdString(state.request.url), QUrl::TolerantMode);
    const auto origin = originOf(state.url);
    if (!origin) return fail(id, NetError::Network, "not an http or https URL: " + state.request.url);
    if (hasDotSegment(state.url)) return fail(id, NetError::Network, "not sent: a \".\" or \"..\" path segment");
    const auto route = routeFor(state.url, *origin);
    if (!route) return fail(id, NetError::Network, "no usable proxy for " + state.request.url);
    state.route = *route;
    auto wire = wireRequest(state.request, state.url, state.route, userAgent_);
    if (!wire) return fail(id, NetError::Network, "not sent: a method or header that cannot be written");
    state.wire = std::move(*wire);
    dispatch(id);
}

// An idle connection to the origin if one is still good (unless `fresh`),
// else a new one while the origin has fewer than kMaxConnectionsPerOrigin,
// else the queue.
void NetworkHttp::dispatch(std::uint64_t id, bool fresh) {
    Pending& state = *pending_.at(id);
    const auto now = HttpConnection::Clock::now();
    std::size_t open = 0;
    std::vector<std::uint64_t> stale;
    std::uint64_t chosen = 0;
    for (const auto& [key, connection] : connections_) {
        if (connection->route() != state.route) continue;
        if (connection->request() == 0 && !connection->reusable(now) && connection->usedBefore()) {
            stale.push_back(key);
            continue;
        }
        ++open;
        if (!fresh && chosen == 0 && connection->request() == 0 && connection->reusable(now)) chosen = key;
    }
    for (const auto key : stale) connections_.erase(key);
    if (chosen == 0 && open < kMaxConnectionsPerOrigin) chosen = openConnection(state.route);
    if (chosen == 0) return waiting_.push_back(id);
    exchange(id, chosen);
}

void NetworkHttp::dispatchWaiting(const Route& route) {
    const auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](std::uint64_t id) {
        const auto p = pending_.find(id);
        return p != pending_.end() && p->second->route == route;
    });
    if (it == waiting_.end()) return;
    const auto id = *it;
    waiting_.erase(it);
    dispatch(id);
}

std::uint64_t NetworkHttp::openConnection(const Route& route) {
    const auto key = nextConnection_++;
    auto connection = std::make_unique<HttpConnection>(
        route, [this, key](bool closed, const QString& why) { connectionEvent(key, closed, why); });
    connections_.emplace(key, std::move(connection));
    // Opened from the event loop: a socket may report an immediate failure
    // from inside its connect call, and the caller is not done with it yet.
    QMetaObject::invokeMethod(
        &context_,
        [this, key] {
            if (const auto it = connections_.find(key); it != connections_.end()) it->second->open();
        },
        Qt::QueuedConnection);
    return key;
}

void NetworkHttp::exchange(std::uint64_t id, std::uint64_t connection) {
    Pending& state = *pending_.at(id);
    HttpConnection& carrier = *connections_.at(connection);
    state.connection = connection;
    state.parser = HttpReplyParser(state.request.method == "HEAD");
    state.body.clear();
    state.received = 0;
    carrier.carry(id);
    carrier.send(state.wire);
}

// Bytes arrived on a connection, or it ended (closed, reset, TLS refused).
void NetworkHttp::connectionEvent(std::uint64_t connection, bool closed, const QString& why) {
    const auto it = connections_.find(connection);
    if (it == connections_.end()) return;  // already dropped (a close reports twice)
    HttpConnection& carrier = *it->second;
    const QByteArray bytes = carrier.take();
    const auto request = pending_.find(carrier.request());
    if (request == pending_.end()) {
        // Idle: a close, or bytes nobody asked for, end it.
        if (closed || !bytes.isEmpty()) dropConnection(connection);
        return;
    }
    Pending& state = *request->second;
    const auto id = request->first;
    const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
    const std::size_t used = state.parser.feed(view, [&](std::string_view body) { return received(state, body); });
    if (state.parser.done()) {
        const bool keep = !closed && used == view.size() && state.parser.keepAlive();
        keep ? carrier.idle() : dropConnection(connection);
        if (keep) dispatchWaiting(state.route);
        return replied(id);
    }
    if (state.parser.failed()) return lost(id, connection, state.parser.error());
    if (!closed) return;
    state.parser.closed();
    if (state.parser.done()) {
        dropConnection(connection);
        return replied(id);
    }
    lost(id, connection, why.toStdString() + " (" + state.parser.error() + ")");
}

// The body as it is decoded: into the file (a download's 2xx) or the one
// buffer, reserved once from Content-Length when that is within the bound.
bool NetworkHttp::received(Pending& state, std::string_view bytes) {
    state.received += std::int64_t(bytes.size());
    if (state.file) {
        if (state.received > kMaxDownloadBytes) return !(state.tooLarge = true);
        const int status = state.parser.status();
        if (status >= 200 && status < 300 && !state.writeFailed) state.writeFailed = !state.file->write(bytes);
        return true;
    }
    if (state.received > maxReplyBytes_) {
        state.body = std::string();
        return !(state.tooLarge = true);
    }
    if (state.body.capacity() == 0) {
        const auto length = state.parser.contentLength();
        if (length && *length <= std::uint64_t(maxReplyBytes_)) state.body.reserve(std::size_t(*length));
    }
    state.body.append(bytes);
    return true;
}

// The connection ended without a whole reply. A kept-alive connection the
// server had closed before it read the request fails this way through no
// fault of the request: one that is safe to repeat goes out once more, on a
// new connection.
void NetworkHttp::lost(std::uint64_t id, std::uint64_t connection, std::string why) {
    Pending& state = *pending_.at(id);
    const bool stale = connections_.at(connection)->usedBefore() && state.parser.nothingReceived();
    dropConnection(connection);
    state.connection = 0;
    if (state.tooLarge && state.file) return replied(id);
    if (state.tooLarge) return fail(id, NetError::Network, "reply larger than " + std::to_string(maxReplyBytes_) + " bytes");
    if (stale && !state.retried && safeToRepeat(state.request.method)) {
        state.retried = true;
        return dispatch(id, true);
    }
    fail(id, NetError::Network, why);
}

void NetworkHttp::replied(std::uint64_t id) {
    Pending& state = *pending_.at(id);
    state.connection = 0;
    // A proxy that wants credentials is not the service answering.
    if (state.route.wholeUrl && state.parser.status() == 407)
        return fail(id, NetError::Network, "the proxy asks for credentials");
    if (followRedirect(id, state)) return;
    HttpReply out;
    out.status = state.parser.status();
    if (state.tooLarge) {
        // The service did answer, with more than any photo can be: the file
        // cannot be kept, which is no network error.
        out.saveFailed = true;
        out.errorText = "download larger than " + std::to_string(kMaxDownloadBytes) + " bytes";
    } else if (!state.file) {
        out.body = std::move(state.body);
        largeReplySeen_ = largeReplySeen_ || out.body.size() >= kLargeReplyBytes;
    }
    complete(id, std::move(out));
}

// A 3xx with a Location is followed only to the origin the request was made
// for, and at most kMaxRedirects times; a redirect that is not followed is
// a network error (nothing of the request reaches the other host). As
// browsers do, only 307 and 308 repeat the method and body; 301, 302 and 303
// become a GET without a body. Returns true when the request is settled here.
bool NetworkHttp::followRedirect(std::uint64_t id, Pending& state) {
    const int status = state.parser.status();
    const auto location = state.parser.header("Location");
    if (state.tooLarge || !isRedirect(status) || !location) return false;
    const QUrl to = state.url.resolved(QUrl::fromEncoded(QByteArray(location->data(), qsizetype(location->size())),
                                                         QUrl::TolerantMode));
    const auto origin = originOf(to);
    if (!origin || *origin != state.route.origin || ++state.redirects > kMaxRedirects) {
        fail(id, NetError::Network, "redirect refused (another origin, or too many)");
        return true;
    }
    if (status != 307 && status != 308) {
        state.request.method = "GET";
        state.request.body.clear();
    }
    state.request.url = to.toEncoded().toStdString();
    issue(id);
    return true;
}

void NetworkHttp::dropConnection(std::uint64_t connection) {
    const auto it = connections_.find(connection);
    if (it == connections_.end()) return;
    const Route route = it->second->route();
    connections_.erase(it);
    dispatchWaiting(route);
}

void NetworkHttp::fail(std::uint64_t id, NetError error, std::string why) {
    HttpReply out;
    out.error = error;
    out.errorText = std::move(why);
    complete(id, std::move(out));
}

// Settles the request now and reports it from the event loop, so `done`
// never runs inside send() or inside a socket's signal.
void NetworkHttp::complete(std::uint64_t id, HttpReply out) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    std::unique_ptr<Pending> pending = std::move(it->second);
    pending_.erase(it);
    waiting_.erase(std::remove(waiting_.begin(), waiting_.end(), id), waiting_.end());
    if (pending->file) settleDownload(*pending->file, pending->writeFailed, out);
    ++delivering_;
    QMetaObject::invokeMethod(
        &context_,
        [this, done = std::move(pending->done), out = std::move(out)]() mutable {
            --delivering_;
            clock_.sync();
            if (done) done(std::move(out));
        },
        Qt::QueuedConnection);
}

void NetworkHttp::releaseFreedMemory() {
    if (!largeReplySeen_) return;
    largeReplySeen_ = false;
    // The decoded rows of a large reply are many small blocks; once freed
    // they stay resident until the allocator hands them back.
    malloc_trim(0);
}

}  // namespace platform::qt
