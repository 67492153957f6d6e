#pragma once

// A child process for the whole-process benchmarks: spawned with extra
// environment variables, its stdout read line by line on a thread of its
// own (so a chatty child never blocks on a full pipe), stopped with SIGTERM
// when the object goes.

#include <sys/types.h>

#include <chrono>

#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace bench {

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    [[nodiscard]] bool started() const { return pid_ > 0; }
    // The monotonic time (wallSeconds) just before the spawn.
    [[nodiscard]] double spawnedAt() const { return spawned_; }
    // The first line starting with `prefix` (waiting up to `seconds`), or nullopt.
    [[nodiscard]] std::optional<std::string> waitForLine(const std::string& prefix, double seconds);
    // Seconds from the spawn to the arrival of the first line starting with
    // `prefix`; negative when none has arrived.
    [[nodiscard]] double lineArrival(const std::string& prefix);
    // Waits for the exit; the exit status, or -1 when it had to be killed.
    int wait(double seconds);

private:
    void drain();

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::mutex mutex_;
    std::condition_variable grown_;
    std::vector<std::string> lines_;
    std::vector<double> arrivals_;  // parallel to lines_, seconds since the spawn
    double spawned_ = 0;
    std::string partial_;
    bool closed_ = false;
    std::thread reader_;
};

// A fresh temporary directory, removed with its contents.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The demo service on a free loopback port over a fresh database, for the
// length of a benchmark. port() is 0 when it did not come up.
class DemoService {
public:
    explicit DemoService(const std::string& binary);
    [[nodiscard]] int port() const { return port_; }
    // The deployment settings that point the app at it.
    [[nodiscard]] std::map<std::string, std::string> settings() const;

private:
    ScratchDir scratch_;
    ChildProcess process_;
    int port_ = 0;
};

}  // namespace bench
