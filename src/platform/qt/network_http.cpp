#include "platform/qt/network_http.h"

#include <malloc.h>

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "platform/qt/desktop_device.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/replacing_file.h"

namespace platform::qt {

struct NetworkHttp::Pending {
    std::function<void(HttpReply)> done;
    HttpRequest request;              // as it goes out now (a followed redirect changes it)
    Millis timeout{};
    QNetworkReply* reply = nullptr;   // owned by the manager; deleted after finish()
    std::unique_ptr<ReplacingFile> file;  // downloads only; never committed unless complete
    std::string body;     // the reply, read straight into one buffer
    qint64 received = 0;  // body bytes as they came off the wire, file or memory
    int redirects = 0;
    bool tooLarge = false, writeFailed = false, deadlinePassed = false, redirectRefused = false, dotSegment = false;
};

namespace {

QNetworkRequest networkRequest(const HttpRequest& request, Millis timeout, const QByteArray& userAgent) {
    // fromEncoded keeps the URL's bytes: the user token travels with its
    // "+", "/" and "=" exactly as the service expects them.
    QNetworkRequest out(QUrl::fromEncoded(QByteArray::fromStdString(request.url), QUrl::TolerantMode));
    for (const auto& header : request.headers)
        out.setRawHeader(QByteArray::fromStdString(header.name), QByteArray::fromStdString(header.value));
    out.setRawHeader("User-Agent", userAgent);
    out.setTransferTimeout(int(timeout.count()));
    return out;
}

QNetworkReply* issue(QNetworkAccessManager& manager, const HttpRequest& request, Millis timeout,
                     const QByteArray& userAgent) {
    const auto net = networkRequest(request, timeout, userAgent);
    const auto body = QByteArray::fromStdString(request.body);
    if (request.method == "GET" && body.isEmpty()) return manager.get(net);
    if (request.method == "POST") return manager.post(net, body);
    if (request.method == "PUT") return manager.put(net, body);
    if (request.method == "DELETE" && body.isEmpty()) return manager.deleteResource(net);
    // DELETE with a body (sign-out) and anything else.
    return manager.sendCustomRequest(net, QByteArray::fromStdString(request.method), body);
}

// Transport failures have no reply to show; every other error Qt reports
// after a status line (403, 404, 409, 500 …) is the service answering.
bool transportFailure(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return (code > 0 && code < 200) || error == QNetworkReply::ProtocolUnknownError ||
           error == QNetworkReply::ProtocolFailure;
}

// A connection reset after part of the body can reach us as a normal end:
// a body shorter than its Content-Length is a broken transfer, not a reply.
// (With a Content-Encoding the length counts other bytes, so it says nothing.)
bool cutShort(const QNetworkReply& reply, qint64 received) {
    if (reply.hasRawHeader("Content-Encoding")) return false;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() && received < length.toLongLong();
}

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

// Scheme, host and port: a request's headers (the bearer token among them)
// and body are only ever meant for the origin they were sent to.
bool sameOrigin(const QUrl& a, const QUrl& b) {
    const auto port = [](const QUrl& url) { return url.port(url.scheme() == "https" ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && port(a) == port(b);
}

// True when a segment of the URL's path is "." or ".." once unescaped: the
// HTTP stack would resolve it and send the request to another path (a user
// name ".." turned the sign-in into a POST to "…/basf00/login").
bool hasDotSegment(const std::string& url) {
    const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::TolerantMode);
    const QStringList segments = parsed.path(QUrl::FullyDecoded).split('/');
    return std::any_of(segments.begin(), segments.end(), [](const QString& s) { return s == "." || s == ".."; });
}

bool isRedirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

NetworkHttp::NetworkHttp(EventClock& clock) : clock_(clock) {
    // Redirects are ours to judge (see followRedirect): Qt would follow one to
    // another host with the Authorization header and, for 307, the body.
    manager_.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    // A deployment may allow larger replies than the default (TELVA_MAX_REPLY_MB).
    bool ok = false;
    const int megabytes = qEnvironmentVariableIntValue("TELVA_MAX_REPLY_MB", &ok);
    if (ok && megabytes > 0) maxReplyBytes_ = std::int64_t(megabytes) * 1024 * 1024;
    setUserAgent("TELVA");
}

void NetworkHttp::setUserAgent(const std::string& product) {
    userAgent_ = QByteArray::fromStdString(product) + " (" + QByteArray::fromStdString(desktopPlatformName()) + ")";
}

NetworkHttp::~NetworkHttp() {
    // Cut our handlers first, so aborting reports to nobody; the manager then
    // deletes the replies, and unfinished downloads discard their files.
    for (auto& [id, pending] : pending_) {
        QObject::disconnect(pending->reply, nullptr, &context_, nullptr);
        pending->reply->abort();
    }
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
    Pending& state = *pending;
    pending_.emplace(id, std::move(pending));
    issueFor(id, state);
    // The transfer time-out only notices silence; this one bounds the whole
    // exchange, redirects included.
    QTimer::singleShot(int(timeout.count()), &context_, [this, id] {
        const auto it = pending_.find(id);
        if (it == pending_.end() || it->second->deadlinePassed) return;
        it->second->deadlinePassed = true;
        it->second->reply->abort();
    });
    return RequestHandle{id};
}

void NetworkHttp::issueFor(std::uint64_t id, Pending& state) {
    if (hasDotSegment(state.request.url)) {
        // Never sent: an unusable URL fails through Qt, after send() returns.
        state.dotSegment = true;
        state.request.url = "invalid:";
    }
    QNetworkReply* reply = issue(manager_, state.request, state.timeout, userAgent_);
    state.reply = reply;
    QObject::connect(reply, &QNetworkReply::readyRead, &context_, [this, &state] { received(state); });
    const qint64 limit = state.file ? kMaxDownloadBytes : maxReplyBytes_;
    QObject::connect(reply, &QNetworkReply::downloadProgress, &context_, [&state, limit](qint64 bytes, qint64) {
        if (bytes <= limit || state.tooLarge) return;
        state.tooLarge = true;
        state.reply->abort();
    });
    // Queued: Qt may report some failures (a malformed URL) from inside the
    // call that issued the request, and `done` must never run there.
    QObject::connect(reply, &QNetworkReply::finished, &context_, [this, id] { finish(id); }, Qt::QueuedConnection);
}

// A 3xx with a Location is followed only to the origin the request was made
// for, and at most kMaxRedirects times; a redirect that is not followed is
// a network error (nothing of the request reaches the other host). As
// browsers do, only 307 and 308 repeat the method and body; 301, 302 and 303
// become a GET without a body. Returns true when the request went out again.
bool NetworkHttp::followRedirect(std::uint64_t id, Pending& state) {
    QNetworkReply* reply = state.reply;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (state.tooLarge || state.deadlinePassed || !isRedirect(status) || !location.isValid()) return false;
    const QUrl from = reply->url();
    const QUrl to = from.resolved(location.toUrl());
    if (!to.isValid() || !sameOrigin(from, to) || ++state.redirects > kMaxRedirects) {
        state.redirectRefused = true;
        return false;
    }
    if (status != 307 && status != 308) {
        state.request.method = "GET";
        state.request.body.clear();
    }
    state.request.url = to.toEncoded().toStdString();
    QObject::disconnect(reply, nullptr, &context_, nullptr);
    reply->deleteLater();
    state.body.clear();
    state.received = 0;
    issueFor(id, state);
    return true;
}

void NetworkHttp::received(Pending& pending) {
    if (!pending.reply->isOpen()) return;  // aborted
    if (!pending.file) return receivedBody(pending);
    const QByteArray chunk = pending.reply->readAll();
    pending.received += chunk.size();
    if (pending.tooLarge) return;
    const int status = pending.reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status >= 300 || pending.writeFailed) return;  // only a 2xx body goes to the file
    pending.writeFailed = !pending.file->write(std::string_view(chunk.constData(), std::size_t(chunk.size())));
}

// The body goes from Qt's buffer into ours and nowhere else: reserved once
// from Content-Length (when it is within the bound), then handed on by move.
void NetworkHttp::receivedBody(Pending& pending) {
    QNetworkReply& reply = *pending.reply;
    if (pending.body.empty() && pending.body.capacity() == 0) {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > 0 && length.toLongLong() <= maxReplyBytes_)
            pending.body.reserve(std::size_t(length.toLongLong()));
    }
    for (qint64 available = reply.bytesAvailable(); available > 0 && !pending.tooLarge;
         available = reply.bytesAvailable()) {
        pending.received += available;
        if (pending.received > maxReplyBytes_) {
            pending.tooLarge = true;
            pending.body = std::string();
            reply.abort();
            return;
        }
        const std::size_t at = pending.body.size();
        pending.body.resize(at + std::size_t(available));
        const qint64 n = reply.read(pending.body.data() + at, available);
        pending.body.resize(at + std::size_t(std::max<qint64>(n, 0)));
    }
}

void NetworkHttp::releaseFreedMemory() {
    if (!largeReplySeen_) return;
    largeReplySeen_ = false;
    // The decoded rows of a large reply are many small blocks; once freed
    // they stay resident until the allocator hands them back.
    malloc_trim(0);
}

void NetworkHttp::finish(std::uint64_t id) {
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    received(*it->second);  // whatever arrived after the last readyRead
    if (followRedirect(id, *it->second)) return;
    std::unique_ptr<Pending> pending = std::move(it->second);
    pending_.erase(it);
    QNetworkReply* reply = pending->reply;
    reply->deleteLater();

    HttpReply out;
    const auto error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (pending->tooLarge && pending->file) {
        // The service did answer, with more than any photo can be: the file
        // cannot be kept, which is no network error.
        out.status = status.toInt();
        out.saveFailed = true;
        out.errorText = "download larger than " + std::to_string(kMaxDownloadBytes) + " bytes";
    } else if (pending->tooLarge) {
        out.error = NetError::Network;
        out.errorText = "reply larger than " + std::to_string(maxReplyBytes_) + " bytes";
    } else if (pending->dotSegment) {
        out.error = NetError::Network;
        out.errorText = "not sent: a \".\" or \"..\" path segment";
    } else if (pending->redirectRefused) {
        out.error = NetError::Network;
        out.errorText = "redirect refused (another origin, or too many)";
    } else if (pending->deadlinePassed || error == QNetworkReply::OperationCanceledError ||
               error == QNetworkReply::TimeoutError) {
        out.error = NetError::TimedOut;  // setTransferTimeout aborts a stalled transfer this way
        out.errorText = reply->errorString().toStdString();
    } else if (transportFailure(error) || !status.isValid() || cutShort(*reply, pending->received)) {
        out.error = NetError::Network;
        out.errorText = reply->errorString().toStdString();
    } else {
        out.status = status.toInt();
        out.body = std::move(pending->body);
        largeReplySeen_ = largeReplySeen_ || out.body.size() >= kLargeReplyBytes;
    }

    if (pending->file) settleDownload(*pending->file, pending->writeFailed, out);
    clock_.sync();
    if (pending->done) pending->done(std::move(out));
}

}  // namespace platform::qt
