#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>

class QLocalServer;

namespace platform::qt {

// One running app per documents directory, so two windows never share a
// data.db. The first launch holds a lock file and listens on a local socket,
// both named after the directory in the user's runtime directory; a later
// launch on the same directory asks it to raise its window and ends. The lock
// of a process that died is free again; the file left behind is reused.
class SingleInstance {
public:
    enum class Launch {
        Run,         // this launch is the one that runs
        HandedOver,  // the running one raised its window; end with status 0
        NoAnswer,    // the directory is taken by a process that did not answer
    };

    explicit SingleInstance(const std::string& documentsDir);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Blocks for at most a few seconds (before the event loop runs).
    // `raise` is called, on the event loop, each time a later launch asks.
    [[nodiscard]] Launch claim(std::function<void()> raise);
    // After claim() gave Run: answers later launches from now on. Those keep
    // asking for a few seconds, so this may wait until the start-up is through.
    void listen();

private:
    [[nodiscard]] QString lockPath() const;
    [[nodiscard]] bool lock();
    [[nodiscard]] Launch handOver() const;

    QString base_;  // runtime dir + "/telva-<uid>-<hash of the directory>"
    int lockFd_ = -1;  // the lock file, open and locked while this launch holds the directory
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> raise_;
};

}  // namespace platform::qt
