/*
 * Reads files through C stdio and picks the name under which a banner is found in the resource
 * directory.
 */
#include "core/util/files.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/interfaces.h"

namespace core::util {

bool file_exists(const platform::Dirs& dirs, std::string_view name) {
    // A limit of 0 opens the file without reading its content.
    return !name.empty() && readFile(dirs.resourceDir() + "/" + std::string(name), 0);
}

std::optional<std::string> readFile(const std::string& path, std::size_t most) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    char chunk[4096];
    while (text.size() < most) {
        // The request shrinks near the limit: with most = 5000, it asks for 4096 bytes, then 904.
        const std::size_t got = std::fread(chunk, 1, std::min(sizeof chunk, most - text.size()), file.get());
        text.append(chunk, got);
        if (got == 0) break;
    }
    // fread also returns short counts at the end of a file, so only ferror reveals a failed read.
    if (std::ferror(file.get())) return std::nullopt;
    return text;
}

std::string bannerFile(const platform::Dirs& dirs, std::string_view name) {
    if (file_exists(dirs, name)) return std::string(name);
    return "images/" + std::string(name);
}

}  // namespace core::util
