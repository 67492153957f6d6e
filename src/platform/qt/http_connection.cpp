#include "platform/qt/http_connection.h"

#include <sys/socket.h>

#include <cerrno>

#include <QNetworkProxy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

namespace platform::qt {

HttpConnection::HttpConnection(Route route) : route_(std::move(route)) {
    if (tls()) {
        auto socket = std::make_unique<QSslSocket>();
        // The default configuration trusts the system's authorities; the peer
        // must present a chain to one of them for this host name.
        socket->setPeerVerifyMode(QSslSocket::VerifyPeer);
        socket->setProtocol(QSsl::SecureProtocols);
        socket_ = std::move(socket);
    } else {
        socket_ = std::make_unique<QTcpSocket>();
    }
    // The route was chosen from the proxy settings already: the socket
    // must not consult them again.
    if (route_.proxyType == QNetworkProxy::NoProxy || route_.wholeUrl)
        socket_->setProxy(QNetworkProxy::NoProxy);
    else
        socket_->setProxy(QNetworkProxy(QNetworkProxy::ProxyType(route_.proxyType),
                                        QString::fromStdString(route_.proxyHost), quint16(route_.proxyPort),
                                        QString::fromStdString(route_.proxyUser),
                                        QString::fromStdString(route_.proxyPassword)));
}

HttpConnection::~HttpConnection() {
    socket_->disconnect();
    socket_->abort();
    // Later: this may run inside one of the socket's own signals.
    socket_.release()->deleteLater();
}

void HttpConnection::open() {
    if (route_.wholeUrl) return socket_->connectToHost(QString::fromStdString(route_.proxyHost), quint16(route_.proxyPort));
    const auto host = QString::fromStdString(route_.origin.host);
    if (tls())
        static_cast<QSslSocket&>(*socket_).connectToHostEncrypted(host, quint16(route_.origin.port));
    else
        socket_->connectToHost(host, quint16(route_.origin.port));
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

QByteArray HttpConnection::take() { return socket_->readAll(); }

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
