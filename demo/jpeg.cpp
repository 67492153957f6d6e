#include "jpeg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace demo {
namespace {

constexpr std::array<int, 64> kZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

constexpr std::array<int, 64> kLumaQuant = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24,  40,  57,
    69, 56, 14, 17, 22,  29,  51,  87,  80, 62, 18, 22, 37,  56,  68,  109, 103, 77, 24, 35, 55,  64,
    81, 104, 113, 92, 49, 64, 78,  87,  103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};

constexpr std::array<int, 64> kChromaQuant = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Huffman tables as the file stores them: code counts per length 1..16, then the symbols.
struct HuffmanTable {
    std::array<std::uint8_t, 16> counts;
    std::vector<std::uint8_t> symbols;
};

const HuffmanTable kDcLuma = {{0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanTable kDcChroma = {{0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
const HuffmanTable kAcLuma = {
    {0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d},
    {0x01, 0x02, 0x03, 0x00, 0x04, 0x11, 0x05, 0x12, 0x21, 0x31, 0x41, 0x06, 0x13, 0x51, 0x61, 0x07, 0x22, 0x71, 0x14,
     0x32, 0x81, 0x91, 0xa1, 0x08, 0x23, 0x42, 0xb1, 0xc1, 0x15, 0x52, 0xd1, 0xf0, 0x24, 0x33, 0x62, 0x72, 0x82, 0x09,
     0x0a, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3a,
     0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64, 0x65,
     0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88,
     0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9,
     0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8, 0xc9, 0xca,
     0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe1, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9, 0xea,
     0xf1, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};
const HuffmanTable kAcChroma = {
    {0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77},
    {0x00, 0x01, 0x02, 0x03, 0x11, 0x04, 0x05, 0x21, 0x31, 0x06, 0x12, 0x41, 0x51, 0x07, 0x61, 0x71, 0x13, 0x22, 0x32,
     0x81, 0x08, 0x14, 0x42, 0x91, 0xa1, 0xb1, 0xc1, 0x09, 0x23, 0x33, 0x52, 0xf0, 0x15, 0x62, 0x72, 0xd1, 0x0a, 0x16,
     0x24, 0x34, 0xe1, 0x25, 0xf1, 0x17, 0x18, 0x19, 0x1a, 0x26, 0x27, 0x28, 0x29, 0x2a, 0x35, 0x36, 0x37, 0x38, 0x39,
     0x3a, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4a, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5a, 0x63, 0x64,
     0x65, 0x66, 0x67, 0x68, 0x69, 0x6a, 0x73, 0x74, 0x75, 0x76, 0x77, 0x78, 0x79, 0x7a, 0x82, 0x83, 0x84, 0x85, 0x86,
     0x87, 0x88, 0x89, 0x8a, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0x9a, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7,
     0xa8, 0xa9, 0xaa, 0xb2, 0xb3, 0xb4, 0xb5, 0xb6, 0xb7, 0xb8, 0xb9, 0xba, 0xc2, 0xc3, 0xc4, 0xc5, 0xc6, 0xc7, 0xc8,
     0xc9, 0xca, 0xd2, 0xd3, 0xd4, 0xd5, 0xd6, 0xd7, 0xd8, 0xd9, 0xda, 0xe2, 0xe3, 0xe4, 0xe5, 0xe6, 0xe7, 0xe8, 0xe9,
     0xea, 0xf2, 0xf3, 0xf4, 0xf5, 0xf6, 0xf7, 0xf8, 0xf9, 0xfa}};

struct Code {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};
using CodeTable = std::array<Code, 256>;

// Canonical codes: consecutive values per length, doubling when the length grows.
CodeTable buildCodes(const HuffmanTable& huffman) {
    CodeTable table{};
    std::uint16_t code = 0;
    std::size_t k = 0;
    for (int length = 1; length <= 16; ++length) {
        for (int i = 0; i < huffman.counts[std::size_t(length - 1)]; ++i) table[huffman.symbols[k++]] = {code++, std::uint8_t(length)};
        code <<= 1;
    }
    return table;
}

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void put(std::uint32_t bits, int length) {
        for (int i = length - 1; i >= 0; --i) {
            byte_ = std::uint8_t((byte_ << 1) | ((bits >> i) & 1U));
            if (++count_ == 8) flushByte();
        }
    }
    void finish() {  // pad the last byte with ones, as the format asks
        while (count_ != 0) put(1, 1);
    }

private:
    void flushByte() {
        out_ += char(byte_);
        if (byte_ == 0xFF) out_ += char(0x00);  // a literal 0xFF is stuffed so it is not read as a marker
        byte_ = 0;
        count_ = 0;
    }
    std::string& out_;
    std::uint8_t byte_ = 0;
    int count_ = 0;
};

void put16(std::string& out, int value) {
    out += char((value >> 8) & 0xFF);
    out += char(value & 0xFF);
}

std::array<int, 64> scaledQuant(const std::array<int, 64>& base, int quality) {
    quality = std::clamp(quality, 1, 100);
    const int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    std::array<int, 64> out{};
    for (std::size_t i = 0; i < 64; ++i) out[i] = std::clamp((base[i] * scale + 50) / 100, 1, 255);
    return out;
}

void writeHeaders(std::string& out, const Picture& p, const std::array<int, 64>& luma, const std::array<int, 64>& chroma) {
    out += "\xFF\xD8";                                                 // SOI
    out += std::string("\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);  // APP0
    for (int t = 0; t < 2; ++t) {                                      // DQT, tables in zigzag order
        const auto& q = t == 0 ? luma : chroma;
        out += "\xFF\xDB";
        put16(out, 67);
        out += char(t);
        for (int k = 0; k < 64; ++k) out += char(q[std::size_t(kZigzag[std::size_t(k)])]);
    }
    out += "\xFF\xC0";  // SOF0: 8-bit, three components, no subsampling
    put16(out, 17);
    out += char(8);
    put16(out, p.height);
    put16(out, p.width);
    out += char(3);
    for (int c = 0; c < 3; ++c) out += std::string{char(c + 1), char(0x11), char(c == 0 ? 0 : 1)};
    const struct { const HuffmanTable* huffman; int id; } tables[] = {{&kDcLuma, 0x00}, {&kAcLuma, 0x10}, {&kDcChroma, 0x01}, {&kAcChroma, 0x11}};
    for (const auto& t : tables) {
        out += "\xFF\xC4";
        put16(out, int(2 + 1 + 16 + t.huffman->symbols.size()));
        out += char(t.id);
        for (const auto n : t.huffman->counts) out += char(n);
        for (const auto s : t.huffman->symbols) out += char(s);
    }
    out += std::string("\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00", 14);  // SOS
}

// Forward DCT of one 8x8 block (level-shifted samples), quantised, in natural order.
std::array<int, 64> transform(const std::array<double, 64>& block, const std::array<int, 64>& quant) {
    static const auto kCos = [] {
        std::array<double, 64> c{};
        for (int x = 0; x < 8; ++x)
            for (int u = 0; u < 8; ++u) c[std::size_t(x * 8 + u)] = std::cos((2 * x + 1) * u * std::numbers::pi / 16);
        return c;
    }();
    std::array<int, 64> out{};
    for (int v = 0; v < 8; ++v)
        for (int u = 0; u < 8; ++u) {
            double sum = 0;
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    sum += block[std::size_t(y * 8 + x)] * kCos[std::size_t(x * 8 + u)] * kCos[std::size_t(y * 8 + v)];
            const double cu = u == 0 ? std::numbers::sqrt2 / 2 : 1, cv = v == 0 ? std::numbers::sqrt2 / 2 : 1;
            const double coefficient = 0.25 * cu * cv * sum;
            out[std::size_t(v * 8 + u)] = int(std::lround(coefficient / quant[std::size_t(v * 8 + u)]));
        }
    return out;
}

// Magnitude category and the bits that follow the Huffman code of a coefficient.
std::pair<int, std::uint32_t> category(int value) {
    const int magnitude = value < 0 ? -value : value;
    int size = 0;
    while ((magnitude >> size) != 0) ++size;
    const std::uint32_t bits = value < 0 ? std::uint32_t(value + (1 << size) - 1) : std::uint32_t(value);
    return {size, bits};
}

void encodeBlock(BitWriter& w, const std::array<int, 64>& q, int& previousDc, const CodeTable& dc, const CodeTable& ac) {
    const auto [dcSize, dcBits] = category(q[0] - previousDc);
    previousDc = q[0];
    w.put(dc[std::size_t(dcSize)].bits, dc[std::size_t(dcSize)].length);
    w.put(dcBits, dcSize);
    int run = 0;
    for (std::size_t k = 1; k < 64; ++k) {
        const int value = q[std::size_t(kZigzag[k])];
        if (value == 0) {
            ++run;
            continue;
        }
        for (; run > 15; run -= 16) w.put(ac[0xF0].bits, ac[0xF0].length);  // sixteen zeros
        const auto [size, bits] = category(value);
        const auto& code = ac[std::size_t((run << 4) | size)];
        w.put(code.bits, code.length);
        w.put(bits, size);
        run = 0;
    }
    if (run > 0) w.put(ac[0x00].bits, ac[0x00].length);  // end of block
}

}  // namespace

std::string encodeJpeg(const Picture& p, int quality) {
    const auto luma = scaledQuant(kLumaQuant, quality), chroma = scaledQuant(kChromaQuant, quality);
    static const CodeTable dcL = buildCodes(kDcLuma), acL = buildCodes(kAcLuma), dcC = buildCodes(kDcChroma),
                           acC = buildCodes(kAcChroma);
    std::string out;
    writeHeaders(out, p, luma, chroma);
    BitWriter w(out);
    int dc[3] = {0, 0, 0};
    for (int by = 0; by < p.height; by += 8)
        for (int bx = 0; bx < p.width; bx += 8) {
            std::array<std::array<double, 64>, 3> blocks{};
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x) {  // edge blocks repeat the last row and column
                    const int px = std::min(bx + x, p.width - 1), py = std::min(by + y, p.height - 1);
                    const auto* rgb = &p.rgb[std::size_t((py * p.width + px) * 3)];
                    const double r = rgb[0], g = rgb[1], b = rgb[2];
                    const auto i = std::size_t(y * 8 + x);
                    blocks[0][i] = 0.299 * r + 0.587 * g + 0.114 * b - 128;
                    blocks[1][i] = -0.168736 * r - 0.331264 * g + 0.5 * b;
                    blocks[2][i] = 0.5 * r - 0.418688 * g - 0.081312 * b;
                }
            for (int c = 0; c < 3; ++c)
                encodeBlock(w, transform(blocks[std::size_t(c)], c == 0 ? luma : chroma), dc[c], c == 0 ? dcL : dcC, c == 0 ? acL : acC);
        }
    w.finish();
    out += "\xFF\xD9";  // EOI
    return out;
}

Picture portrait(std::uint64_t seed, int size) {
    Picture p{.width = size, .height = size, .rgb = std::vector<std::uint8_t>(std::size_t(size * size * 3))};
    const double hue = double(seed * 2654435761ULL % 360);
    const auto channel = [&](double shift) {  // a soft colour wheel, kept light so the silhouette shows
        return std::uint8_t(150 + 60 * std::cos((hue + shift) * std::numbers::pi / 180));
    };
    const std::uint8_t background[3] = {channel(0), channel(120), channel(240)};
    const double s = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const double dx = x - s / 2, headY = y - s * 0.38, bodyY = y - s * 1.02;
            const bool head = dx * dx + headY * headY < (s * 0.19) * (s * 0.19);
            const bool body = dx * dx / (s * 0.38 * s * 0.38) + bodyY * bodyY / (s * 0.42 * s * 0.42) < 1.0;
            auto* rgb = &p.rgb[std::size_t((y * size + x) * 3)];
            for (int c = 0; c < 3; ++c) rgb[c] = head || body ? std::uint8_t(245) : background[c];
        }
    return p;
}

}  // namespace demo
