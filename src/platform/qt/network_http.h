#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <QByteArray>
#include <QObject>

#include "platform/interfaces.h"

namespace platform::qt {

class EventClock;
class HttpConnection;
struct Route;

// HTTP/1.1 of our own over QTcpSocket and QSslSocket: on the wire a request
// carries its request line, Host, the headers its caller names, our one
// User-Agent and, with a body, its Content-Length, and nothing else (a
// toolkit stack adds language and compression headers the service was never
// asked to take). A reply that reached us is status + body whatever the
// status; only a transport failure, a malformed reply or a body cut short is
// a network error, and a request still under way when its time-out has
// passed since it was sent (stalled, or trickling a byte now and then) is
// TimedOut. TLS certificates are always verified. Redirects are followed
// only within the request's origin (see followRedirect). Connections are
// kept alive and reused, up to kMaxConnectionsPerOrigin per origin, with a
// queue behind them. Completions are queued, so `done` never runs inside
// send(). Destroying the client drops every pending request without calling
// its `done`.
class NetworkHttp final : public Http {
public:
    static constexpr Millis kDefaultTimeout{30000};
    // The largest reply accepted (a larger one is cut off: a network error).
    // The biggest real list, a course offer of a few thousand rows, is under
    // 2 MiB; the backend applies TELVA_MAX_REPLY_MB through setMaxReplyMegabytes.
    static constexpr std::int64_t kDefaultMaxReplyBytes = 16LL * 1024 * 1024;
    // After a reply of at least this size, releaseFreedMemory() gives the
    // freed memory back to the system.
    static constexpr std::size_t kLargeReplyBytes = 1024 * 1024;
    // A download past this is not kept (saveFailed): the photo is 150 pixels wide.
    static constexpr std::int64_t kMaxDownloadBytes = 4LL * 1024 * 1024;
    static constexpr int kMaxRedirects = 5;  // same-origin hops followed before the request fails
    static constexpr std::size_t kMaxConnectionsPerOrigin = 6;

    explicit NetworkHttp(EventClock& clock);
    ~NetworkHttp() override;
    NetworkHttp(const NetworkHttp&) = delete;
    NetworkHttp& operator=(const NetworkHttp&) = delete;

    [[nodiscard]] RequestHandle send(HttpRequest request, std::function<void(HttpReply)> done) override;
    [[nodiscard]] RequestHandle download(HttpRequest request, std::string targetPath,
                                         std::function<void(HttpReply)> done) override;

    // Requests whose `done` has not run yet.
    [[nodiscard]] std::size_t pendingCount() const { return pending_.size() + delivering_; }
    void setMaxReplyBytes(std::int64_t bytes) { maxReplyBytes_ = bytes; }
    // A TELVA_MAX_REPLY_MB value: whole MiB, 1 to 4096; anything else keeps
    // the limit (false).
    bool setMaxReplyMegabytes(std::string_view megabytes);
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
    void issue(std::uint64_t id);
    void dispatch(std::uint64_t id, bool fresh = false);
    void dispatchWaiting(const Route& route);
    std::uint64_t openConnection(const Route& route);
    void exchange(std::uint64_t id, std::uint64_t connection);
    void connectionEvent(std::uint64_t connection, bool closed, const QString& why);
    bool received(Pending& pending, std::string_view bytes);
    void replied(std::uint64_t id);
    void lost(std::uint64_t id, std::uint64_t connection, std::string why);
    bool followRedirect(std::uint64_t id, Pending& state);
    void dropConnection(std::uint64_t connection);
    void fail(std::uint64_t id, NetError error, std::string why);
    void complete(std::uint64_t id, HttpReply out);

    EventClock& clock_;
    QObject context_;  // receiver of socket signals, timers and queued completions
    std::uint64_t nextId_ = 1, nextConnection_ = 1;
    Millis defaultTimeout_ = kDefaultTimeout;
    std::int64_t maxReplyBytes_ = kDefaultMaxReplyBytes;
    bool largeReplySeen_ = false;
    std::size_t delivering_ = 0;  // completions queued but not yet run
    QByteArray userAgent_;
    std::map<std::uint64_t, std::unique_ptr<Pending>> pending_;
    std::map<std::uint64_t, std::unique_ptr<HttpConnection>> connections_;
    std::deque<std::uint64_t> waiting_;  // requests for an origin whose connections are all busy
};

}  // namespace platform::qt
