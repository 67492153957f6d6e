#pragma once

// (Header-only: the test globs compile *_test.cpp files alone.)
//
// Runs a piece of a test in a child process, optionally without root: file
// modes do not bind root, so faults such as a read-only data.db can only be
// seen by a process that has given root up. The child reports what it saw as
// text; the parent asserts on it.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fault_child {

inline constexpr uid_t kNobody = 65534;

// What a child process saw, as one line per value (asserted by the parent).
struct ChildRun {
    bool ran = false;  // ended by itself with status 0
    std::string output;
    int signal = 0;  // the signal that ended it (SIGALRM: past its time bound), 0 when none
};

// Runs `body` in a child process and returns what it printed. With
// `unprivileged`, a root child first becomes "nobody", so file modes bind it;
// `before` runs in the child ahead of that (resource limits).
inline ChildRun inChild(const std::function<std::string()>& body, bool unprivileged,
                        const std::function<void()>& before = nullptr) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(pipeFds[0]);
        if (before) before();
        if (unprivileged && geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        const std::string out = body();
        const ssize_t written = write(pipeFds[1], out.data(), out.size());
        _exit(written == ssize_t(out.size()) ? 0 : 4);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, out, WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

// Runs `body` in a child process that is killed (SIGALRM) once `seconds` of
// real time have passed: a crash or a freeze fails the test instead of the
// whole run.
inline ChildRun inChildWithin(unsigned seconds, const std::function<std::string()>& body) {
    return inChild(body, false, [seconds] { alarm(seconds); });
}

// How a child ended, for a failure message.
inline std::string howItEnded(const ChildRun& run) {
    if (run.ran) return "ended normally";
    if (run.signal == SIGALRM) return "still running at its time bound (frozen)";
    if (run.signal != 0) return "killed by signal " + std::to_string(run.signal) + " (crashed)";
    return "failed";
}

// Whether this process can start child processes at all (WebAssembly in node
// cannot fork): the tests that need one are skipped where it cannot.
inline bool childProcesses() {
    return inChild([] { return std::string("ok"); }, false).output == "ok";
}

// Whether a process without root would be stopped by file modes here.
inline bool modesBindAChild(const std::string& dir) {
    const std::string probe = dir + "/probe";
    std::ofstream(probe) << "x";
    chmod(probe.c_str(), 0444);
    if (geteuid() == 0 && chown(probe.c_str(), kNobody, kNobody) != 0) return false;
    const auto run = inChild([&] { return std::string(open(probe.c_str(), O_WRONLY) < 0 ? "bound" : "free"); }, true);
    std::filesystem::remove(probe);
    return run.ran && run.output == "bound";
}

}  // namespace fault_child
