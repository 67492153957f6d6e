#pragma once

// Helpers for tests of the real Qt backend: waiting on the event loop (never
// a bare sleep), a backend per test, and a loopback HTTP server.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

#include <QPointF>
#include <QSize>

#include "platform/geometry.h"
#include "platform/qt/backend.h"
#include "platform/screen_manager.h"

namespace e2e {

// Where a content point must land in a window of this size (logical pixels):
// the content area scaled to fit with its aspect kept, centred. Written out
// here on purpose, not taken from the backend, so the tests pin the mapping.
[[nodiscard]] QPointF expectedWindowPoint(QSize window, platform::Point content);

// Runs the event loop until `done()` holds or `limit` passes; returns done().
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));
// Lets queued work (frames, editor moves, deferred deletes) run.
void settle();

// One backend with its own window, sized and shown offscreen.
class BackendFixture {
public:
    BackendFixture();
    ~BackendFixture();
    platform::ScreenRegistry registry;
    platform::qt::Backend& backend() { return *backend_; }
    platform::Services& services();
    void resize(int width, int height);

private:
    int argc_ = 1;
    char name_[8] = "telva";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<platform::qt::Backend> backend_;
};

// An HTTP server on 127.0.0.1 and a free port, running on its own thread
// from construction (ready once the constructor returns) until destruction.
// Handlers registered by `routes` run on the server's threads; what they
// record goes through `lock()`.
class LoopbackServer {
public:
    struct Seen {
        std::string method, target, body;
        httplib::Headers headers;
    };

    explicit LoopbackServer(const std::function<void(httplib::Server&, LoopbackServer&)>& routes);
    ~LoopbackServer();

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(const std::string& target) const;
    void record(const httplib::Request& request);
    [[nodiscard]] std::vector<Seen> seen();
    // Handlers that hold a reply back wait here until release() (or the end).
    void waitForRelease(std::chrono::milliseconds limit);
    void release();

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool releasedFlag_ = false;
    std::vector<Seen> seen_;
};

// A loopback port that nothing listens on (bound, then closed).
[[nodiscard]] int closedPort();

// A listening TCP socket on 127.0.0.1 and a free port (set in `port`), for
// servers that misbehave below HTTP; the caller closes it.
[[nodiscard]] int listenOnLoopback(int& port);
// Sends all of `bytes` unless the peer is gone; false then.
bool sendAll(int fd, std::string_view bytes);

// The thread of a server that misbehaves below HTTP: accepts on `listener`
// one connection at a time and hands it to `handle`, closing it when that
// returns, until destroyed; then it joins and closes the listener. Declared
// last in its server, so it stops before anything its handler uses goes.
class AcceptLoop {
public:
    AcceptLoop(int listener, std::function<void(int connection)> handle);
    ~AcceptLoop();
    AcceptLoop(const AcceptLoop&) = delete;
    AcceptLoop& operator=(const AcceptLoop&) = delete;

    // True once destruction began: a handler that waits or trickles ends then.
    [[nodiscard]] bool stopping() const { return stopping_; }

private:
    int listener_;
    std::function<void(int)> handle_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace e2e
