#include "core/util/files.h"

#include <fstream>

#include "platform/interfaces.h"

namespace core::util {

bool file_exists(const platform::Dirs& dirs, std::string_view name) {
    if (name.empty()) return false;
    const std::ifstream file(dirs.resourceDir() + "/" + std::string(name), std::ios::binary);
    return file.good();
}

std::string bannerFile(const platform::Dirs& dirs, std::string_view name) {
    if (file_exists(dirs, name)) return std::string(name);
    return "images/" + std::string(name);
}

}  // namespace core::util
