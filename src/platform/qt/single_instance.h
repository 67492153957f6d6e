#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QString>

class QLocalServer;
class QLockFile;

namespace platform::qt {

// One running app per documents directory, so two windows never share a
// data.db. The first launch holds a lock file and listens on a local socket,
// both named after the directory in the user's runtime directory; a later
// launch on the same directory asks it to raise its window and ends. A lock
// left by a process that died is taken over.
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

private:
    [[nodiscard]] Launch handOver() const;
    void listen();

    QString base_;  // runtime dir + "/telva-<uid>-<hash of the directory>"
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> raise_;
};

}  // namespace platform::qt
