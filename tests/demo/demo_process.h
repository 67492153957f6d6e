#pragma once

#include <string>
#include <sys/types.h>
#include <thread>
#include <condition_variable>
#include <mutex>
#include <vector>

// Runs the real telva-demo-service binary in a child process on a free port and stops it again. The
// port is read from the "listening on 127.0.0.1:<port>" line, so a test never sleeps to wait for it.
class DemoProcess {
public:
    DemoProcess(std::string dbPath, bool reset = false, std::vector<std::string> extraArgs = {});
    ~DemoProcess();
    DemoProcess(const DemoProcess&) = delete;
    DemoProcess& operator=(const DemoProcess&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string output();  // everything it printed so far
    // Waits (up to `seconds`) until the output contains `text`; log lines follow the reply they describe.
    [[nodiscard]] bool waitForOutput(const std::string& text, int seconds = 10);
    void stop();                         // SIGTERM and wait; idempotent

private:
    void drain();
    pid_t pid_ = -1;
    int out_ = -1;
    int port_ = 0;
    std::string text_;
    std::mutex mutex_;
    std::condition_variable grown_;
    std::thread reader_;
};

// A fresh temporary directory, removed with everything in it when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
