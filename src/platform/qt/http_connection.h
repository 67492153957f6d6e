#pragma once

#include <chrono>
#include <compare>
#include <memory>
#include <string>

#include <QByteArray>

class QTcpSocket;

namespace platform::qt {

// Scheme, host and port: where a connection goes, and which requests may
// share it (a request's headers and body are only meant for its origin).
struct Origin {
    std::string scheme, host;  // host lower-case, as the URL parser gives it
    int port = 0;
    auto operator<=>(const Origin&) const = default;
};

// How requests reach an origin: straight, through a proxy that takes whole
// URLs (plain http; the request line names the URL), or tunnelled through a
// proxy (TLS, SOCKS). Requests share a connection only on the same route.
struct Route {
    Origin origin;
    int proxyType = 0;  // a QNetworkProxy::ProxyType; 0 (DefaultProxy) is never chosen
    std::string proxyHost{}, proxyUser{}, proxyPassword{};
    int proxyPort = 0;
    bool wholeUrl = false;
    auto operator<=>(const Route&) const = default;
};

// One TCP (or TLS) connection to one origin, carrying one exchange at a
// time. It only moves bytes: NetworkHttp connects to its socket's signals,
// decides what the bytes mean and when the connection is done. TLS peers are
// verified against the system's certificate authorities and the host name;
// a failed check ends the connection before anything of ours is sent.
class HttpConnection {
public:
    using Clock = std::chrono::steady_clock;

    explicit HttpConnection(Route route);
    ~HttpConnection();  // closes at once; safe inside the socket's own signals
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    [[nodiscard]] const Route& route() const { return route_; }
    [[nodiscard]] QTcpSocket& socket() { return *socket_; }
    [[nodiscard]] bool tls() const { return route_.origin.scheme == "https"; }
    void open();

    // Writes now when the connection is up (and encrypted), or once it is.
    void send(QByteArray bytes);
    void ready();  // the socket connected (plain) or finished its handshake (TLS)
    [[nodiscard]] QByteArray take();  // what has arrived

    // The exchange it carries (0: idle). A connection that has carried one
    // before was kept alive, so the server may have closed it meanwhile.
    [[nodiscard]] std::uint64_t request() const { return request_; }
    [[nodiscard]] bool usedBefore() const { return exchanges_ > 0; }
    void carry(std::uint64_t request) { request_ = request; }
    void idle();
    // Idle, still open, not kept past kIdleLifetime, and with nothing unasked
    // waiting on it (a close or stray bytes from the server).
    [[nodiscard]] bool reusable(Clock::time_point now) const;

    // A kept-alive connection is dropped after this long idle: some servers
    // and middle boxes forget them silently, and a request sent on one would
    // wait for its time-out.
    static constexpr std::chrono::seconds kIdleLifetime{15};

private:
    Route route_;
    std::unique_ptr<QTcpSocket> socket_;
    QByteArray outgoing_;
    bool ready_ = false;
    std::uint64_t request_ = 0;
    int exchanges_ = 0;
    Clock::time_point idleSince_{};
};

}  // namespace platform::qt
