/*
 * Runs a child program with its stdout on a pipe and makes what it prints searchable by line. The
 * constructor spawns the child and starts a reader thread, which cuts the bytes into lines under
 * mutex_ and signals grown_; waitForLine sleeps on that signal, while lineArrival looks only at
 * what is already there. End of file ends the reader, so the destructor stops the child before
 * joining the thread. DemoService combines this with ScratchDir to run a server and learn its
 * port.
 */
#include "child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The parent's environment with `extra` laid over it, as "NAME=value" texts.
std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& extra) {
    // A parent variable that extra also names is left out, so an overridden name appears once,
    // with the new value.
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        const auto name = entry.substr(0, entry.find('='));
        if (!extra.count(name)) out.push_back(entry);
    }
    for (const auto& [name, value] : extra) out.push_back(name + "=" + value);
    return out;
}

// The pointers lead into texts itself, so texts must outlive them unchanged; the closing null
// marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

}  // namespace

// ---- ChildProcess -------------------------------------------------------------------

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args = argv, envs = mergedEnvironment(env);
    auto argp = pointers(args), envp = pointers(envs);
    // Set before the reader thread starts, so drain can read it without the lock.
    spawned_ = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
    if (posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argp.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its write end, or read would never report end of file and the join
    // would hang. After a failed spawn this ends the reader at once.
    close(pipeFds[1]);
    out_ = pipeFds[0];
    reader_ = std::thread([this] { drain(); });
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !exited_) {
        kill(pid_, SIGTERM);
        (void)wait(5);
    }
    if (reader_.joinable()) reader_.join();
    if (out_ >= 0) close(out_);
}

void ChildProcess::drain() {
    char buffer[4096];
    while (true) {
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) break;
        // Taken before the lock, so waiting for it is not counted; lines completed by the same
        // chunk share this time.
        const double now = std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
        const std::lock_guard lock(mutex_);
        partial_.append(buffer, std::size_t(n));
        for (auto nl = partial_.find('\n'); nl != std::string::npos; nl = partial_.find('\n')) {
            lines_.push_back(partial_.substr(0, nl));
            arrivals_.push_back(now - spawned_);
            partial_.erase(0, nl + 1);
        }
        grown_.notify_all();
    }
    const std::lock_guard lock(mutex_);
    closed_ = true;
    grown_.notify_all();
}

std::optional<std::string> ChildProcess::waitForLine(const std::string& prefix, double seconds) {
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    std::unique_lock lock(mutex_);
    std::size_t seen = 0;
    while (true) {
        for (; seen < lines_.size(); ++seen) {
            if (lines_[seen].rfind(prefix, 0) == 0) return lines_[seen];
        }
        // The second scan catches a line that arrived just as the time ran out.
        if (closed_ || grown_.wait_until(lock, limit) == std::cv_status::timeout) {
            for (; seen < lines_.size(); ++seen) {
                if (lines_[seen].rfind(prefix, 0) == 0) return lines_[seen];
            }
            return std::nullopt;
        }
    }
}

double ChildProcess::lineArrival(const std::string& prefix) {
    const std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].rfind(prefix, 0) == 0) return arrivals_[i];
    }
    return -1;
}

// Polls about every millisecond and kills the child past the limit; exited_ then keeps later calls
// from signalling a pid already reaped.
int ChildProcess::wait(double seconds) {
    if (pid_ <= 0 || exited_) return -1;
    const auto limit = Clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > limit) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            exited_ = true;
            return -1;
        }
        usleep(1000);
    }
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---- ScratchDir ---------------------------------------------------------------------

ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "telva-bench-XXXXXX").string();
    // mkdtemp fills in the pattern in place; on failure path_ stays empty and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// ---- DemoService --------------------------------------------------------------------

DemoService::DemoService(const std::string& binary)
    : process_({binary, "--port", "0", "--db", scratch_.path() + "/demo.db"}, {}) {
    // scratch_ is declared before process_, so the directory is made before the spawn and removed
    // only after the service has stopped. A line ending in :45123 gives port 45123; no line within
    // 30 s leaves 0.
    const auto line = process_.waitForLine("listening on 127.0.0.1:", 30);
    if (line) port_ = std::atoi(line->c_str() + std::string("listening on 127.0.0.1:").size());
}

std::map<std::string, std::string> DemoService::settings() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    return {{"TELVA_STATUS_URL", base},
            {"TELVA_PROJECT_URL", base + "/demo/services"},
            {"TELVA_BEARER_TOKEN", "0123456789abcdef0123456789abcdef"}};
}

}  // namespace bench
