#pragma once

#include <chrono>
#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

class QHostInfo;
class QObject;
class QTcpSocket;
class QTimer;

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
// time. It only moves bytes: NetworkHttp hears through `Events` what arrives
// and when the connection ends, and decides what the bytes mean. TLS peers
// are verified against the system's certificate authorities and the host
// name; a failed check ends the connection before anything of ours is sent.
//
// A direct route races the host's addresses: families alternate, a new
// attempt starts every kAttemptDelay (at once when one fails) while the
// earlier ones keep trying, and the first to connect carries the connection.
// So a host whose IPv6 address swallows every SYN still answers over IPv4
// at once, instead of after the request's time-out. Through a proxy the
// proxy is connected by name, as it is configured.
class HttpConnection {
public:
    using Clock = std::chrono::steady_clock;
    // Bytes arrived (`closed` false), or the connection ended: closed by the
    // peer, reset, refused, TLS refused, or no address could be reached.
    // Only the socket that won reports, never a losing attempt. May be called
    // inside a socket's signal; the connection may be destroyed in it.
    using Events = std::function<void(bool closed, const QString& why)>;

    HttpConnection(Route route, Events events);
    ~HttpConnection();  // closes every socket at once; safe inside their signals
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    [[nodiscard]] const Route& route() const { return route_; }
    [[nodiscard]] bool tls() const { return route_.origin.scheme == "https"; }
    // Starts connecting; call it from the event loop (an early failure is
    // reported through Events, possibly before open() returns).
    void open();

    // Writes now when the connection is up (and encrypted), or once it is.
    void send(QByteArray bytes);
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
    // How long an address may try alone before the next one joins the race:
    // longer than a connect on a sound network takes, short enough that a
    // black-holed address costs a user nothing they would notice.
    static constexpr std::chrono::milliseconds kAttemptDelay{250};

private:
    [[nodiscard]] std::unique_ptr<QTcpSocket> makeSocket() const;
    void lookedUp(const QHostInfo& info);
    void attemptNext();
    void attemptFailed(QTcpSocket* attempt);
    void won(QTcpSocket* attempt);
    void wire();
    void report(bool closed, const QString& why) const;
    void ready();  // the socket connected (plain) or finished its handshake (TLS)
    void failSoon(QString why);

    Route route_;
    Events events_;
    // Receiver of the race's lookups, timers and attempt signals: deleting
    // it with the connection silences whatever of them is still under way.
    std::unique_ptr<QObject> context_;
    std::unique_ptr<QTcpSocket> socket_;                  // the connection's socket, once there is one
    std::vector<std::unique_ptr<QTcpSocket>> attempts_;  // still racing
    QList<QHostAddress> addresses_;                        // in the order they are tried
    qsizetype nextAddress_ = 0;
    int lookupId_ = -1;
    QTimer* stagger_ = nullptr;  // lets the next address join; a child of context_, made when needed
    QString lastError_;
    QByteArray outgoing_;
    bool ready_ = false;
    std::uint64_t request_ = 0;
    int exchanges_ = 0;
    Clock::time_point idleSince_{};
};

}  // namespace platform::qt
