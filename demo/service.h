#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "routes.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace demo {

// The HTTP side: binds 127.0.0.1 (another address only on request), answers
// CORS preflights, optionally serves the web app, dispatches every request through the routes table under one lock
// (one SQLite connection, handlers run one at a time), and writes one log line per request.
class Service {
public:
    explicit Service(Db& db);
    ~Service();
    Service(const Service&) = delete;
    Service& operator=(const Service&) = delete;

    // 0 picks a free port; returns the bound port or -1. `host` is the
    // loopback address unless the user asked for another.
    [[nodiscard]] int bind(int port, const std::string& host = "127.0.0.1");
    // Also serves the web app in `dir` at "/", and /config.json with settings
    // for this service unless `dir` has its own. False when `dir` is unusable.
    [[nodiscard]] bool serveWebApp(const std::string& dir);
    void run();                        // serves until stop()
    void stop();

private:
    void handle(const httplib::Request& request, httplib::Response& response);
    [[nodiscard]] Reply dispatch(const httplib::Request& request);
    [[nodiscard]] Reply prepare(const Route& route, Call& call, const httplib::Request& request);

    Db& db_;
    Routes routes_;
    std::unique_ptr<httplib::Server> server_;
    std::mutex mutex_;
    int port_ = 0;
    bool webApp_ = false;
    std::string bearerToken_;  // handed to the web app in its config.json
};

// Writes one line to stdout and flushes it, whole, even when several threads log at once.
void logLine(const std::string& line);

}  // namespace demo
