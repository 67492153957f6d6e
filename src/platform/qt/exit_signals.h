#pragma once

#include <csignal>
#include <memory>

class QSocketNotifier;

namespace platform::qt {

class AppControl;

// Turns SIGTERM and SIGINT into the app's ordinary exit request, so a session
// ended by the desktop or by Ctrl+C closes the store and removes the per-run
// temporary directory like any other exit. The handler only writes a byte to
// a pipe (all a signal handler may safely do); the event loop reads it. One
// instance at a time; the previous handlers come back when it goes.
class ExitSignals {
public:
    explicit ExitSignals(AppControl& app);
    ~ExitSignals();
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

private:
    int fds_[2] = {-1, -1};  // socket pair: the handler writes to [1], the loop reads [0]
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction oldTerm_ {}, oldInt_ {};
    bool installed_ = false;
};

}  // namespace platform::qt
