#pragma once

// Files of the resource directory.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {
struct Dirs;
}

namespace core::util {

// True when `name` can be opened for reading in the resource directory.
[[nodiscard]] bool file_exists(const platform::Dirs& dirs, std::string_view name);
// A banner file N at the top of the resources wins over "images/" + N.
[[nodiscard]] std::string bannerFile(const platform::Dirs& dirs, std::string_view name);
// The first `most` bytes of a file (all of it by default); nothing when it cannot be opened or read.
// C stdio rather than iostreams: the streams bring the whole locale machinery into the web download.
[[nodiscard]] std::optional<std::string> readFile(const std::string& path, std::size_t most = std::string::npos);

}  // namespace core::util
