/*
 * Draws a head-and-shoulders picture from a number and compresses RGB pictures to JPEG in memory.
 * The two functions meet in Picture: portrait fills one of exactly width × height × 3 bytes, which
 * is the size encodeJpeg insists on. The same seed and size always give the same pixels.
 */
#include "jpeg.h"

#include <cmath>
#include <memory>
#include <numbers>

#include <turbojpeg.h>

namespace demo {

std::optional<std::string> encodeJpeg(const Picture& p, int quality) {
    // The library reads through a bare pointer, so a short buffer would be read past its end.
    // Widening before multiplying keeps the product from overflowing int.
    if (p.width <= 0 || p.height <= 0 || p.rgb.size() != std::size_t(p.width) * std::size_t(p.height) * 3) return std::nullopt;
    const std::unique_ptr<void, int (*)(tjhandle)> encoder(tjInitCompress(), tjDestroy);
    if (!encoder) return std::nullopt;
    unsigned char* buffer = nullptr;  // allocated by the library, freed with tjFree
    unsigned long size = 0;
    // A pitch of 0 means rows follow each other without padding.
    const int failed = tjCompress2(encoder.get(), p.rgb.data(), p.width, 0, p.height, TJPF_RGB, &buffer, &size,
                                   TJSAMP_444, quality, TJFLAG_ACCURATEDCT);
    // Takes ownership before the result is tested, so the buffer is freed on failure too.
    const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(buffer, tjFree);
    if (failed != 0) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(buffer), size);
}

Picture portrait(std::uint64_t seed, int size) {
    Picture p{.width = size, .height = size, .rgb = std::vector<std::uint8_t>(std::size_t(size * size * 3))};
    // Multiplying spreads neighbouring seeds over the circle: 1 gives hue 241 and 2 gives 122.
    const double hue = double(seed * 2654435761ULL % 360);
    const auto channel = [&](double shift) {  // a soft colour wheel, kept light so the silhouette shows
        // The result stays between 90 and 210, so it fits a byte.
        return std::uint8_t(150 + 60 * std::cos((hue + shift) * std::numbers::pi / 180));
    };
    const std::uint8_t background[3] = {channel(0), channel(120), channel(240)};
    const double s = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // For size 100 the head is a circle of radius 19 around height 38; the body is an
            // ellipse centred at 102, below the edge, so only its top shows as shoulders from
            // about 60 down.
            const double dx = x - s / 2, headY = y - s * 0.38, bodyY = y - s * 1.02;
            const bool head = dx * dx + headY * headY < (s * 0.19) * (s * 0.19);
            const bool body = dx * dx / (s * 0.38 * s * 0.38) + bodyY * bodyY / (s * 0.42 * s * 0.42) < 1.0;
            auto* rgb = &p.rgb[std::size_t((y * size + x) * 3)];
            for (int c = 0; c < 3; ++c) rgb[c] = head || body ? std::uint8_t(245) : background[c];
        }
    return p;
}

}  // namespace demo
