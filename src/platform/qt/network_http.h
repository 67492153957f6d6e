#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <QNetworkAccessManager>
#include <QObject>

#include "platform/interfaces.h"

class QNetworkReply;

namespace platform::qt {

class EventClock;

// HTTP over QNetworkAccessManager. A reply that reached us is status + body
// whatever the status (Qt flags 404 or 500 as errors; we don't); only a
// transport failure is a network error, and a transfer that stalls past its
// time-out, or is still under way when its time-out has passed since it was
// sent (a server that trickles a byte now and then), is TimedOut. TLS certificates are always verified. Redirects
// are followed only within the request's origin (see followRedirect). Completions
// are queued, so `done` never runs inside send(). Destroying the client
// drops every pending request without calling its `done`.
class NetworkHttp final : public Http {
public:
    static constexpr Millis kDefaultTimeout{30000};
    // The largest reply accepted (a larger one is cut off: a network error).
    // The biggest real list, a course offer of a few thousand rows, is under
    // 2 MiB; TELVA_MAX_REPLY_MB or setMaxReplyBytes changes it.
    static constexpr std::int64_t kDefaultMaxReplyBytes = 16LL * 1024 * 1024;
    // After a reply of at least this size, releaseFreedMemory() gives the
    // freed memory back to the system.
    static constexpr std::size_t kLargeReplyBytes = 1024 * 1024;
    // A download past this is not kept (saveFailed): the photo is 150 pixels wide.
    static constexpr std::int64_t kMaxDownloadBytes = 4LL * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;  // same-origin hops followed before the request fails

    explicit NetworkHttp(EventClock& clock);
    ~NetworkHttp() override;
    NetworkHttp(const NetworkHttp&) = delete;
    NetworkHttp& operator=(const NetworkHttp&) = delete;

    [[nodiscard]] RequestHandle send(HttpRequest request, std::function<void(HttpReply)> done) override;
    [[nodiscard]] RequestHandle download(HttpRequest request, std::string targetPath,
                                         std::function<void(HttpReply)> done) override;

    [[nodiscard]] std::size_t pendingCount() const { return pending_.size(); }
    void setMaxReplyBytes(std::int64_t bytes) { maxReplyBytes_ = bytes; }
    [[nodiscard]] std::int64_t maxReplyBytes() const { return maxReplyBytes_; }
    // Hands memory freed since a large reply back to the system; the backend
    // calls it whenever the app goes still (a screen left is discarded when
    // its transition ends).
    void releaseFreedMemory();
    // The time-out of requests that name none (kDefaultTimeout until set).
    void setDefaultTimeout(Millis timeout) { defaultTimeout_ = timeout; }
    // The product named in the User-Agent of every request ("TELVA/3.1.31");
    // the platform is added in brackets.
    void setUserAgent(const std::string& product);

private:
    struct Pending;

    RequestHandle start(HttpRequest request, std::unique_ptr<Pending> pending);
    void issueFor(std::uint64_t id, Pending& state);
    bool followRedirect(std::uint64_t id, Pending& state);
    void received(Pending& pending);
    void receivedBody(Pending& pending);
    void finish(std::uint64_t id);

    EventClock& clock_;
    QNetworkAccessManager manager_;
    QObject context_;  // receiver of the queued completions; dies before manager_
    std::uint64_t nextId_ = 1;
    Millis defaultTimeout_ = kDefaultTimeout;
    std::int64_t maxReplyBytes_ = kDefaultMaxReplyBytes;
    bool largeReplySeen_ = false;
    QByteArray userAgent_;
    std::map<std::uint64_t, std::unique_ptr<Pending>> pending_;
};

}  // namespace platform::qt
