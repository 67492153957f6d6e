/*
 * Runs each test as a probe, a socket and a one-shot timer kept in probes_ under a fresh id.
 * Connection, error and time-out all lead to answer(), and the first to get there takes the probe
 * out of the map, so a test is answered at most once. Destroying the object drops the open probes
 * without an answer.
 */
#include "platform/qt/tcp_reachability.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include "platform/qt/event_clock.h"

namespace platform::qt {

struct TcpReachability::Probe {
    std::function<void(bool)> answered;
    std::unique_ptr<QTcpSocket> socket;
    std::unique_ptr<QTimer> deadline;
};

TcpReachability::TcpReachability(EventClock& clock) : clock_(clock) {}

TcpReachability::~TcpReachability() {
    for (auto& [id, probe] : probes_) {
        // Cut off first, so that a socket closing during destruction cannot signal into this
        // object.
        probe->socket->disconnect();
        probe->deadline->disconnect();
    }
}

void TcpReachability::test(std::string url, std::function<void(bool reachable)> answered) {
    const auto id = nextId_++;
    auto probe = std::make_unique<Probe>();
    probe->answered = std::move(answered);
    probe->socket = std::make_unique<QTcpSocket>();
    probe->deadline = std::make_unique<QTimer>();
    probe->deadline->setSingleShot(true);

    const QUrl parsed = QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::TolerantMode);
    // A port in the URL wins; otherwise https gives 443 and every other scheme 80.
    const int port = parsed.port(parsed.scheme() == QLatin1String("https") ? 443 : 80);
    // These references survive the move into the map, which moves only the owning pointer.
    QTcpSocket& socket = *probe->socket;
    QTimer& deadline = *probe->deadline;
    probes_.emplace(id, std::move(probe));

    // Every answer is queued so none arrives inside test().
    const auto queued = Qt::QueuedConnection;
    QObject::connect(&socket, &QTcpSocket::connected, &context_, [this, id] { answer(id, true); }, queued);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &context_, [this, id] { answer(id, false); }, queued);
    QObject::connect(&deadline, &QTimer::timeout, &context_, [this, id] { answer(id, false); }, queued);
    if (parsed.host().isEmpty()) {
        // With no host to connect to, a zero time-out delivers the failure by the same queued
        // path.
        deadline.start(0);
        return;
    }
    deadline.start(int(kTimeout.count()));
    socket.connectToHost(parsed.host(), quint16(port));
}

void TcpReachability::answer(std::uint64_t id, bool reachable) {
    const auto it = probes_.find(id);
    if (it == probes_.end()) return;  // already answered (a late error after the time-out)
    // Taken out before the callback runs, since that may call test() and change the map.
    std::unique_ptr<Probe> probe = std::move(it->second);
    probes_.erase(it);
    probe->socket->disconnect();
    probe->deadline->disconnect();
    probe->socket->abort();
    // Deleted later: we may be inside one of the socket's own signals.
    probe->socket.release()->deleteLater();
    probe->deadline.release()->deleteLater();
    clock_.sync();
    // Comes last, and nothing of this object is used after it.
    probe->answered(reachable);
}

}  // namespace platform::qt
