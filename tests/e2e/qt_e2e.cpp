#include "qt_e2e.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <poll.h>

#include <algorithm>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>

#include "platform/qt/content_window.h"

namespace e2e {

using namespace std::chrono_literals;

QPointF expectedWindowPoint(QSize window, platform::Point content) {
    const double s = std::min(window.width() / 768.0, window.height() / 1366.0);
    return {(window.width() - 768 * s) / 2 + content.x * s, (window.height() - 1366 * s) / 2 + content.y * s};
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

void settle() {
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

BackendFixture::BackendFixture()
    : backend_(std::make_unique<platform::qt::Backend>(argc_, argv_, registry)) {
    backend_->window().show();
    settle();
}

BackendFixture::~BackendFixture() {
    backend_.reset();
    settle();
}

platform::Services& BackendFixture::services() { return backend_->services(); }

void BackendFixture::resize(int width, int height) {
    backend_->window().resize(width, height);
    waitUntil([&] { return backend_->window().size() == QSize(width, height); });
    settle();
}

LoopbackServer::LoopbackServer(const std::function<void(httplib::Server&, LoopbackServer&)>& routes) {
    routes(server_, *this);
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Ready only once the accept loop runs: stop() before that point is lost
    // and the loop would then run for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(1ms);
}

LoopbackServer::~LoopbackServer() {
    release();
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& target) const {
    return "http://127.0.0.1:" + std::to_string(port_) + target;
}

void LoopbackServer::record(const httplib::Request& request) {
    const std::lock_guard lock(mutex_);
    seen_.push_back({request.method, request.target, request.body, request.headers});
}

std::vector<LoopbackServer::Seen> LoopbackServer::seen() {
    const std::lock_guard lock(mutex_);
    return seen_;
}

void LoopbackServer::waitForRelease(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    released_.wait_for(lock, limit, [this] { return releasedFlag_; });
}

void LoopbackServer::release() {
    {
        const std::lock_guard lock(mutex_);
        releasedFlag_ = true;
    }
    released_.notify_all();
}

int closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

int listenOnLoopback(int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t size = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    return listener;
}

AcceptLoop::AcceptLoop(int listener, std::function<void(int connection)> handle)
    : listener_(listener), handle_(std::move(handle)), thread_([this] {
          while (!stopping_) {
              pollfd p{listener_, POLLIN, 0};
              if (poll(&p, 1, 20) <= 0) continue;
              const int connection = ::accept(listener_, nullptr, nullptr);
              if (connection < 0) continue;
              handle_(connection);
              ::close(connection);
          }
      }) {}

AcceptLoop::~AcceptLoop() {
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace e2e
