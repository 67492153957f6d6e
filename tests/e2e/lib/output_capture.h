#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace e2e {

// Copies everything this process writes to stdout and stderr (the app's log
// lines, Qt's warnings, the test runner's own output) into memory while it
// still reaches the console, so a journey can search what the app logged.
// One at a time per process: it takes over file descriptors 1 and 2.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Everything written so far (flushes first; what is still in the pipe is
    // waited for, so a line logged before the call is in the result).
    [[nodiscard]] std::string text();
    // The text written after `offset` (a size of text() taken earlier).
    [[nodiscard]] std::string since(std::size_t offset) { return text().substr(offset); }

private:
    void pump();

    int pipeRead_ = -1, pipeWrite_ = -1, savedOut_ = -1, savedErr_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable seen_;
    std::string text_;
    std::string pending_;  // read but not yet passed on: may end in part of a marker
    // text() sends a marker through the pipe and waits for the reader to
    // strip it: then everything written before it has been read.
    std::size_t markersSent_ = 0, markersSeen_ = 0;
};

}  // namespace e2e
