/*
 * Converts between raw bytes and base64 text by packing three bytes, or four characters, into one
 * 24-bit chunk. The encoder indexes the alphabet directly and the decoder uses a reverse table
 * built from that same alphabet at compile time, so the two cannot drift apart.
 */
#include "base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace demo {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int, 256> kValues = [] {
    std::array<int, 256> values{};
    // Filling with -1 first keeps unknown characters distinct from 'A', whose value is 0.
    values.fill(-1);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i) values[static_cast<unsigned char>(kAlphabet[i])] = int(i);
    return values;
}();

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t chunk = 0;
        for (std::size_t k = 0; k < 3; ++k)
            chunk = (chunk << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0U);
        // n input bytes need n + 1 characters: "M" (0x4D) gives the values 19 and 16, then two
        // pads, so "TQ==".
        for (std::size_t k = 0; k < 4; ++k)
            out += k <= n ? kAlphabet[(chunk >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        std::uint32_t chunk = 0;
        int padding = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // Anywhere else '=' falls through to the table, where it is -1 and rejects the text.
            if (c == '=' && last && k >= 2) {
                ++padding;
                // Shifting in zeros keeps the earlier values aligned for the byte extraction
                // below.
                chunk <<= 6;
                continue;
            }
            const int v = kValues[static_cast<unsigned char>(c)];
            if (v < 0 || padding > 0) return std::nullopt;  // data after padding is malformed
            chunk = (chunk << 6) | std::uint32_t(v);
        }
        for (int k = 0; k < 3 - padding; ++k) out += char((chunk >> (16 - 8 * k)) & 0xFF);
    }
    return out;
}

}  // namespace demo
