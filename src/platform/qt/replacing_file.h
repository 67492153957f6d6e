#pragma once

#include <string>
#include <string_view>

namespace platform::qt {

// A download's file under construction: the bytes go to a new file beside
// the target, created for us alone (O_CREAT|O_EXCL|O_NOFOLLOW, mode 0600),
// so a link planted at the target's name or a guessed temporary name is
// never written through; commit() renames it over the target, which
// replaces a link rather than following it. Until then, and after cancel(),
// the target is untouched; a file that is not committed is removed.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    [[nodiscard]] bool isOpen() const { return fd_ >= 0; }
    [[nodiscard]] const std::string& target() const { return target_; }
    [[nodiscard]] bool write(std::string_view bytes);
    [[nodiscard]] bool commit();
    void cancel();

private:
    std::string target_, temp_;
    int fd_ = -1;
};

}  // namespace platform::qt
