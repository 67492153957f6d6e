#pragma once

// Files of the resource directory.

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

}  // namespace core::util
