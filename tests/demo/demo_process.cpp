/*
 * Starts the demo service as a child process with its standard output on a pipe, and collects what
 * it prints. The constructor blocks until the first line gives the port, then hands the pipe to a
 * reader thread that appends to the shared text under the mutex and wakes waiters. Stopping ends
 * the child first, which ends the reader, and only then closes the pipe. The temporary directory
 * helper is independent of this.
 */
#include "demo_process.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

DemoProcess::DemoProcess(std::string dbPath, bool reset, std::vector<std::string> extraArgs) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args = {TELVA_DEMO_BINARY, "--port", "0", "--db", std::move(dbPath)};
    if (reset) args.emplace_back("--reset");
    for (auto& arg : extraArgs) args.push_back(std::move(arg));
    // These pointers refer into the strings of args, so args must be complete before this loop and
    // stay untouched until the spawn returns.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&pid_, TELVA_DEMO_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held a write end, read would never report end of file and drain() would
    // never return.
    close(pipeFds[1]);
    out_ = pipeFds[0];
    if (rc != 0) throw std::runtime_error("cannot start " TELVA_DEMO_BINARY);

    // Read until the first line is complete (the service prints it once it accepts connections).
    std::string first;
    while (first.find('\n') == std::string::npos) {
        pollfd fd{.fd = out_, .events = POLLIN, .revents = 0};
        if (poll(&fd, 1, 15000) <= 0) throw std::runtime_error("demo service did not report its port");
        char buf[256];
        const auto n = read(out_, buf, sizeof buf);
        if (n <= 0) throw std::runtime_error("demo service exited before listening");
        first.append(buf, std::size_t(n));
    }
    text_ = first;
    const std::string prefix = "listening on 127.0.0.1:";
    if (first.rfind(prefix, 0) != 0) throw std::runtime_error("unexpected first line: " + first);
    // The number starts at offset 23, and atoi stops at the line break.
    port_ = std::atoi(first.c_str() + prefix.size());
    // Started last, so the constructor can fill text_ without the lock.
    reader_ = std::thread([this] { drain(); });
}

DemoProcess::~DemoProcess() { stop(); }

void DemoProcess::drain() {
    char buf[4096];
    for (;;) {
        const auto n = read(out_, buf, sizeof buf);
        if (n <= 0) return;
        {
            const std::lock_guard lock(mutex_);
            text_.append(buf, std::size_t(n));
        }
        grown_.notify_all();
    }
}

bool DemoProcess::waitForOutput(const std::string& text, int seconds) {
    std::unique_lock lock(mutex_);
    // The predicate runs before the first wait and searches the whole output, so text printed
    // earlier returns at once.
    return grown_.wait_for(lock, std::chrono::seconds(seconds), [&] { return text_.find(text) != std::string::npos; });
}

std::string DemoProcess::output() {
    const std::lock_guard lock(mutex_);
    return text_;
}

void DemoProcess::stop() {
    // The guard makes a second call harmless; kill with pid -1 would signal every process the user
    // may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    // The reader keeps emptying the pipe while the child shuts down, and out_ must stay open until
    // it has joined.
    if (reader_.joinable()) reader_.join();
    close(out_);
}

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in place, so pattern holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "telva-demo-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}
