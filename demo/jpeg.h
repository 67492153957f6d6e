#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

// An RGB picture, row by row, three bytes per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// Baseline JPEG (JFIF, 8-bit YCbCr 4:4:4, the standard Huffman tables), written by us so the demo
// needs no image library and no image files. `quality` 1..100.
[[nodiscard]] std::string encodeJpeg(const Picture& picture, int quality = 85);

// The generated photo of a person: a silhouette on a colour derived from `seed`, `size` pixels square.
[[nodiscard]] Picture portrait(std::uint64_t seed, int size);

}  // namespace demo
