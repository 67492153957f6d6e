#pragma once

#include <filesystem>
#include <memory>
#include <string>

class QProcess;

namespace e2e {

// The `telva-demo-service` binary as a child process, with its database and
// its log (everything it prints) in one scratch folder. Started on a free
// port; stopping and starting again keeps the port and the database, as a
// service that went down and came back would.
class DemoService {
public:
    DemoService(std::filesystem::path binary, std::filesystem::path folder);
    ~DemoService();
    DemoService(const DemoService&) = delete;
    DemoService& operator=(const DemoService&) = delete;

    // Starts it (on the port it had before, if any) and waits for its
    // "listening on 127.0.0.1:<port>" line; false when it did not come.
    [[nodiscard]] bool start();
    void stop();  // SIGTERM, then waits for the exit
    [[nodiscard]] bool running() const;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string statusUrl() const;   // TELVA_STATUS_URL
    [[nodiscard]] std::string projectUrl() const;  // TELVA_PROJECT_URL
    [[nodiscard]] std::string log() const;          // every line it printed, all runs
    [[nodiscard]] const std::filesystem::path& database() const { return database_; }

private:
    [[nodiscard]] int reportedPort(std::size_t from) const;

    std::filesystem::path binary_, database_, logFile_;
    std::unique_ptr<QProcess> process_;
    int port_ = 0;
};

}  // namespace e2e
