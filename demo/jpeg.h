#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// An RGB picture, row by row, three bytes per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// A JFIF file of the picture (4:4:4, `quality` 1..100), encoded by libjpeg-turbo; nothing when the
// library refuses the picture.
[[nodiscard]] std::optional<std::string> encodeJpeg(const Picture& picture, int quality = 85);

// The generated photo of a person: a silhouette on a colour derived from `seed`, `size` pixels square.
[[nodiscard]] Picture portrait(std::uint64_t seed, int size);

}  // namespace demo
