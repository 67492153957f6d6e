/*
 * Carries a signal into the event loop through a socket pair: onSignal writes at one end, the
 * notifier drains the other and calls requestExit.
 */
#include "platform/qt/exit_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "platform/qt/app_control.h"

namespace platform::qt {
namespace {

volatile std::sig_atomic_t gWriteFd = -1;

void onSignal(int) {
    const int fd = gWriteFd;
    if (fd < 0) return;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(fd, &byte, 1);  // a full pipe already holds a request
}

}  // namespace

ExitSignals::ExitSignals(AppControl& app) {
    // With another instance active or no socket pair, nothing is installed.
    if (gWriteFd >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this, &app] {
        char bytes[16];
        // Reads until empty, so signals that piled up give one exit request.
        while (::read(fds_[0], bytes, sizeof bytes) > 0) {
        }
        app.requestExit();
    });
    // Set before the handlers, so the first signal finds a descriptor.
    gWriteFd = fds_[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &oldTerm_);
    ::sigaction(SIGINT, &action, &oldInt_);
    installed_ = true;
}

ExitSignals::~ExitSignals() {
    // The old handlers go back first, so onSignal can't write to a closed descriptor.
    if (installed_) {
        ::sigaction(SIGTERM, &oldTerm_, nullptr);
        ::sigaction(SIGINT, &oldInt_, nullptr);
        gWriteFd = -1;
    }
    notifier_.reset();
    for (const int fd : fds_)
        if (fd >= 0) ::close(fd);
}

}  // namespace platform::qt
