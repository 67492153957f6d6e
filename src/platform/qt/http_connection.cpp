#include "platform/qt/http_connection.h"

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

#include <QHostInfo>
#include <QNetworkProxy>
#include <QPointer>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

namespace platform::qt {

namespace {

// The addresses with their families alternating, the first family as the
// resolver put it first (it knows which the system prefers).
QList<QHostAddress> alternatingFamilies(const QList<QHostAddress>& addresses) {
    if (addresses.isEmpty()) return {};
    const auto first = addresses.front().protocol();
    QList<QHostAddress> preferred, other, out;
    for (const auto& address : addresses) (address.protocol() == first ? preferred : other).push_back(address);
    for (qsizetype i = 0; i < std::max(preferred.size(), other.size()); ++i) {
        if (i < preferred.size()) out.push_back(preferred[i]);
        if (i < other.size()) out.push_back(other[i]);
    }
    return out;
}

// Stops a socket from reporting and closes it; deleted later, as this may
// run inside one of its own signals.
void discard(std::unique_ptr<QTcpSocket> socket) {
    if (!socket) return;
    socket->disconnect();
    socket->abort();
    socket.release()->deleteLater();
}

}  // namespace

HttpConnection::HttpConnection(Route route, Events events)
    : route_(std::move(route)), events_(std::move(events)), context_(std::make_unique<QObject>()) {}

HttpConnection::~HttpConnection() {
    if (lookupId_ != -1) QHostInfo::abortHostLookup(lookupId_);
    // First: pending timers, lookups and queued reports die with it.
    context_.reset();
    for (auto& attempt : attempts_) discard(std::move(attempt));
    discard(std::move(socket_));
}

std::unique_ptr<QTcpSocket> HttpConnection::makeSocket() const {
    std::unique_ptr<QTcpSocket> socket;
    if (tls()) {
        auto ssl = std::make_unique<QSslSocket>();
        // The default configuration trusts the system's authorities; the peer
        // must present a chain to one of them for this host name.
        ssl->setPeerVerifyMode(QSslSocket::VerifyPeer);
        ssl->setProtocol(QSsl::SecureProtocols);
        socket = std::move(ssl);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    // The route was chosen from the proxy settings already: the socket
    // must not consult them again.
    if (route_.proxyType == QNetworkProxy::NoProxy || route_.wholeUrl)
        socket->setProxy(QNetworkProxy::NoProxy);
    else
        socket->setProxy(QNetworkProxy(QNetworkProxy::ProxyType(route_.proxyType),
                                       QString::fromStdString(route_.proxyHost), quint16(route_.proxyPort),
                                       QString::fromStdString(route_.proxyUser),
                                       QString::fromStdString(route_.proxyPassword)));
    return socket;
}

void HttpConnection::open() {
    const auto host = QString::fromStdString(route_.origin.host);
    const auto port = quint16(route_.origin.port);
    if (route_.wholeUrl || route_.proxyType != QNetworkProxy::NoProxy) {
        socket_ = makeSocket();
        wire();
        if (route_.wholeUrl)
            return socket_->connectToHost(QString::fromStdString(route_.proxyHost), quint16(route_.proxyPort));
        if (tls()) return static_cast<QSslSocket&>(*socket_).connectToHostEncrypted(host, port);
        return socket_->connectToHost(host, port);
    }
    if (const QHostAddress literal(host); !literal.isNull()) {
        addresses_ = {literal};
        return attemptNext();
    }
    lookupId_ = QHostInfo::lookupHost(host, context_.get(), [this](const QHostInfo& info) { lookedUp(info); });
}

void HttpConnection::lookedUp(const QHostInfo& info) {
    lookupId_ = -1;
    addresses_ = alternatingFamilies(info.addresses());
    if (info.error() != QHostInfo::NoError || addresses_.isEmpty())
        return failSoon(info.error() != QHostInfo::NoError ? info.errorString() : QStringLiteral("Host not found"));
    attemptNext();
}

// Starts the next address, and the timer that lets the one after it join
// if no attempt has connected by then.
void HttpConnection::attemptNext() {
    if (nextAddress_ >= addresses_.size()) return;
    const QHostAddress address = addresses_[nextAddress_++];
    auto attempt = makeSocket();
    QTcpSocket* raw = attempt.get();
    QObject::connect(raw, &QTcpSocket::connected, context_.get(), [this, raw] { won(raw); });
    // Reported from the event loop: a socket may fail inside its connect call.
    QObject::connect(raw, &QTcpSocket::errorOccurred, context_.get(), [this, raw] {
        QMetaObject::invokeMethod(
            context_.get(), [this, attempt = QPointer<QTcpSocket>(raw)] { attemptFailed(attempt); },
            Qt::QueuedConnection);
    });
    attempts_.push_back(std::move(attempt));
    if (nextAddress_ < addresses_.size()) {
        if (!stagger_) {
            stagger_ = new QTimer(context_.get());  // stops and goes with context_
            stagger_->setSingleShot(true);
            QObject::connect(stagger_, &QTimer::timeout, context_.get(), [this] { attemptNext(); });
        }
        stagger_->start(kAttemptDelay);
    }
    const auto port = quint16(route_.origin.port);
    if (tls())
        static_cast<QSslSocket*>(raw)->connectToHostEncrypted(address.toString(), port,
                                                              QString::fromStdString(route_.origin.host));
    else
        raw->connectToHost(address, port);
}

void HttpConnection::attemptFailed(QTcpSocket* attempt) {
    if (!attempt) return;  // already deleted
    const auto it = std::find_if(attempts_.begin(), attempts_.end(), [&](const auto& a) { return a.get() == attempt; });
    if (it == attempts_.end()) return;  // reported twice, or the race is over
    lastError_ = attempt->errorString();
    discard(std::move(*it));
    attempts_.erase(it);
    if (nextAddress_ < addresses_.size()) return attemptNext();
    if (attempts_.empty()) failSoon(lastError_);
}

// The first attempt to connect carries the connection; the others stop.
// A TLS handshake goes on on the winner (its peer name is the host's).
void HttpConnection::won(QTcpSocket* attempt) {
    for (auto& a : attempts_) {
        if (a.get() == attempt) {
            a->disconnect(context_.get());
            socket_ = std::move(a);
        } else {
            discard(std::move(a));
        }
    }
    attempts_.clear();
    if (stagger_) stagger_->stop();  // no more attempts
    wire();
    if (!tls()) ready();
}

// From now on the socket reports to NetworkHttp.
void HttpConnection::wire() {
    QTcpSocket* socket = socket_.get();
    if (tls())
        QObject::connect(static_cast<QSslSocket*>(socket), &QSslSocket::encrypted, context_.get(), [this] { ready(); });
    else if (socket->state() != QAbstractSocket::ConnectedState)
        QObject::connect(socket, &QTcpSocket::connected, context_.get(), [this] { ready(); });
    QObject::connect(socket, &QTcpSocket::readyRead, context_.get(), [this] { report(false, {}); });
    QObject::connect(socket, &QTcpSocket::disconnected, context_.get(),
                     [this] { report(true, QStringLiteral("closed by the server")); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, context_.get(),
                     [this, socket] { report(true, socket->errorString()); });
}

// The listener may destroy this connection: it is called on a copy, and
// nothing of this object is touched after it.
void HttpConnection::report(bool closed, const QString& why) const {
    const Events events = events_;
    events(closed, why);
}

// Reported from the event loop, so the caller of open() never meets its own
// connection's end inside that call.
void HttpConnection::failSoon(QString why) {
    QMetaObject::invokeMethod(context_.get(), [this, why = std::move(why)] { report(true, why); },
                              Qt::QueuedConnection);
}

void HttpConnection::send(QByteArray bytes) {
    if (!ready_) {
        outgoing_ += bytes;
        return;
    }
    socket_->write(bytes);
}

void HttpConnection::ready() {
    ready_ = true;
    if (outgoing_.isEmpty()) return;
    socket_->write(outgoing_);
    outgoing_.clear();
}

QByteArray HttpConnection::take() { return socket_ ? socket_->readAll() : QByteArray(); }

void HttpConnection::idle() {
    request_ = 0;
    ++exchanges_;
    idleSince_ = Clock::now();
}

bool HttpConnection::reusable(Clock::time_point now) const {
    if (request_ != 0 || !ready_ || socket_->state() != QAbstractSocket::ConnectedState) return false;
    if (now - idleSince_ > kIdleLifetime || socket_->bytesAvailable() > 0) return false;
    // A close (or anything else) the event loop has not read yet: peeking
    // at the socket finds it before a request is written into a dead one.
    char byte = 0;
    const auto n = ::recv(int(socket_->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

}  // namespace platform::qt
