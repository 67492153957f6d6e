/*
 * Runs the demo service as a child process and learns its port from what it prints. start() notes
 * the current size of the log file, launches the binary with its output appended to that file,
 * then polls the text after that size until a listening line yields a port or the time limit
 * passes. The port is kept in port_, so the next start() asks for the same one and the URLs are
 * built from it. stop() ends the process but leaves port, database and log in place.
 */
#include "lib/demo_service.h"

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <QProcess>
#include <QStringList>

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartLimit = 20s;
constexpr auto kPoll = 10ms;

}  // namespace

DemoService::DemoService(std::filesystem::path binary, std::filesystem::path folder)
    : binary_(std::move(binary)), database_(folder / "demo.db"), logFile_(folder / "service.log") {
    std::filesystem::create_directories(folder);
}

DemoService::~DemoService() { stop(); }

bool DemoService::start() {
    if (running()) return true;
    // Must be read before the launch, since the log keeps the output of earlier runs. If those
    // left 500 bytes, the search begins at byte 500, and an old listening line can't be taken for
    // the new one.
    const std::size_t from = log().size();
    process_ = std::make_unique<QProcess>();
    process_->setProgram(QString::fromStdString(binary_.string()));
    process_->setArguments({"--port", QString::number(port_), "--db", QString::fromStdString(database_.string())});
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setStandardOutputFile(QString::fromStdString(logFile_.string()), QIODevice::Append);
    process_->start();
    if (!process_->waitForStarted()) return false;
    // The first line is printed once the port accepts connections.
    const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (const int port = reportedPort(from); port > 0) {
            port_ = port;
            return true;
        }
        if (process_->state() == QProcess::NotRunning) return false;
        std::this_thread::sleep_for(kPoll);
    }
    return false;
}

void DemoService::stop() {
    if (!process_) return;
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(10000)) {
            process_->kill();
            process_->waitForFinished();
        }
    }
    process_.reset();
}

bool DemoService::running() const { return process_ && process_->state() == QProcess::Running; }

std::string DemoService::statusUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string DemoService::projectUrl() const { return statusUrl() + "/demo/services"; }

std::string DemoService::log() const {
    std::ifstream in(logFile_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int DemoService::reportedPort(std::size_t from) const {
    // The newline is part of the pattern so that a line still being written does not match: port
    // 45123 could otherwise be read as 45.
    static const std::regex kListening(R"(listening on 127\.0\.0\.1:(\d+)\n)");
    const std::string fresh = log().substr(std::min(from, log().size()));
    std::smatch match;
    if (!std::regex_search(fresh, match, kListening)) return 0;
    return std::stoi(match[1]);
}

}  // namespace e2e
