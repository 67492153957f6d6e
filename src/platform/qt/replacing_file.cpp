/*
 * Keeps its state in fd_ and temp_: both are set while the file is open, and both are cleared
 * after a failed open, commit() or cancel(). The constructor creates the file, write() appends as
 * often as needed, and commit() ends the work; the destructor's cancel() then finds nothing left
 * to do.
 */
#include "platform/qt/replacing_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

namespace platform::qt {

namespace {

// A name nobody can have prepared: the target's name and random letters.
std::string tempName(const std::string& target) {
    static std::random_device device;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string name = target + ".part-";
    // sizeof counts the terminating zero, so one less gives 36 characters, indexes 0 to 35.
    for (int i = 0; i < 12; ++i) name += kLetters[device() % (sizeof kLetters - 1)];
    return name;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target) : target_(std::move(target)) {
    // A clash with an existing name (planted or not) only means another try.
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        temp_ = tempName(target_);
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Another name helps only against a clash; a missing directory or a denied permission
        // would fail again.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) temp_.clear();  // never ours to remove
}

ReplacingFile::~ReplacingFile() { cancel(); }

bool ReplacingFile::write(std::string_view bytes) {
    while (!bytes.empty() && fd_ >= 0) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        // A write may take only part: if 600 of 1000 bytes went out, the last 400 go round again.
        bytes.remove_prefix(std::size_t(n));
    }
    return fd_ >= 0;
}

bool ReplacingFile::commit() {
    if (fd_ < 0) return false;
    // close() can report a delayed write error, so its failure also fails the commit and the
    // target stays as it was.
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (closed && std::rename(temp_.c_str(), target_.c_str()) == 0) {
        temp_.clear();
        return true;
    }
    ::unlink(temp_.c_str());
    temp_.clear();
    return false;
}

void ReplacingFile::cancel() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) ::unlink(temp_.c_str());
    temp_.clear();
}

}  // namespace platform::qt
