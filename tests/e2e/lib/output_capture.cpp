#include "lib/output_capture.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>

namespace e2e {

namespace {

constexpr std::string_view kMarker = "\x1e<drained>\x1e";

void writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) return;
        data += n;
        size -= std::size_t(n);
    }
}

}  // namespace

OutputCapture::OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    int fds[2];
    // Close-on-exec: a child process (the demo service) must not hold the
    // pipe open, or the reader would never see its end.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the output capture");
    pipeRead_ = fds[0];
    pipeWrite_ = fds[1];
    savedOut_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    savedErr_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    ::dup2(pipeWrite_, STDOUT_FILENO);
    ::dup2(pipeWrite_, STDERR_FILENO);
    reader_ = std::thread([this] { pump(); });
}

OutputCapture::~OutputCapture() {
    std::fflush(stdout);
    std::fflush(stderr);
    // The reader sees the end of the pipe once no descriptor writes to it.
    ::dup2(savedOut_, STDOUT_FILENO);
    ::dup2(savedErr_, STDERR_FILENO);
    ::close(pipeWrite_);
    reader_.join();
    ::close(pipeRead_);
    ::close(savedOut_);
    ::close(savedErr_);
}

void OutputCapture::pump() {
    char buffer[4096];
    while (true) {
        const ssize_t n = ::read(pipeRead_, buffer, sizeof buffer);
        if (n <= 0) break;
        const std::lock_guard lock(mutex_);
        pending_.append(buffer, std::size_t(n));
        const std::size_t before = text_.size();
        // Markers never reach the console or the text; a tail that could be
        // the start of one waits for the next read.
        std::size_t done = 0;
        for (auto at = pending_.find(kMarker); at != std::string::npos; at = pending_.find(kMarker, done)) {
            text_.append(pending_, done, at - done);
            done = at + kMarker.size();
            ++markersSeen_;
        }
        std::size_t keep = 0;
        for (std::size_t k = std::min(kMarker.size() - 1, pending_.size() - done); k > 0; --k) {
            if (std::string_view(pending_).substr(pending_.size() - k) == kMarker.substr(0, k)) {
                keep = k;
                break;
            }
        }
        text_.append(pending_, done, pending_.size() - done - keep);
        pending_.erase(0, pending_.size() - keep);
        writeAll(savedOut_, text_.data() + before, text_.size() - before);
        seen_.notify_all();
    }
}

std::string OutputCapture::text() {
    std::fflush(stdout);
    std::fflush(stderr);
    std::size_t wanted = 0;
    {
        const std::lock_guard lock(mutex_);
        wanted = ++markersSent_;
    }
    // Written outside the lock: a full pipe needs the reader to take it.
    writeAll(pipeWrite_, kMarker.data(), kMarker.size());
    std::unique_lock lock(mutex_);
    seen_.wait(lock, [&] { return markersSeen_ >= wanted; });
    return text_;
}

}  // namespace e2e
