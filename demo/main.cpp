// telva-demo-service: the bundled stand-in for the status service and the academic service.
//   telva-demo-service [--port N] [--db PATH] [--reset] [--web DIR] [--host ADDR]
// Prints "listening on <host>:<port>" as its first line once it accepts connections.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <thread>

#include "db.h"
#include "options.h"
#include "schema.h"
#include "service.h"

namespace {

void removeDatabase(const std::string& path) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix, ignored);
}

// SIGINT/SIGTERM are taken by a watcher thread with sigwait, so stopping the server happens outside a
// signal handler and every committed change is already on disk.
sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = demo::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.options) {
        std::cerr << "telva-demo-service: " << parsed.error << "\nusage: telva-demo-service [--port N] [--db PATH] [--reset] [--web DIR] [--host ADDR]\n";
        return 2;
    }
    const auto& options = *parsed.options;
    try {
        if (options.reset) removeDatabase(options.db);
        demo::Db db(options.db);
        const bool seeded = demo::prepareDatabase(db);

        const sigset_t signals = stopSignals();
        pthread_sigmask(SIG_BLOCK, &signals, nullptr);  // inherited by the server's worker threads

        demo::Service service(db);
        if (!options.web.empty() && !service.serveWebApp(options.web)) {
            std::cerr << "telva-demo-service: cannot serve the web app from " << options.web << "\n";
            return 1;
        }
        const int port = service.bind(options.port, options.host);
        if (port <= 0) {
            std::cerr << "telva-demo-service: cannot bind " << options.host << ":" << options.port << "\n";
            return 1;
        }
        std::thread watcher([&] {
            int received = 0;
            sigwait(&signals, &received);
            service.stop();
        });
        watcher.detach();
        demo::logLine("listening on " + options.host + ":" + std::to_string(port));
        demo::logLine(std::string(seeded ? "seeded " : "using ") + options.db);
        service.run();
        return 0;
    } catch (const std::exception& error) {
        std::cerr << "telva-demo-service: " << error.what() << "\n";
        return 1;
    }
}
