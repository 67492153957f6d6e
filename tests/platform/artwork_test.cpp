// The rendered artwork against what the code asks for: every image file that
// src/ names (read at run time, so screens added later are covered too) and
// every name built at run time must be in the catalog, built, a whole PNG or
// JPEG, and exactly the catalog's size.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = TELVA_SOURCE_DIR;
const fs::path kResources = TELVA_RESOURCE_OUT;

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.width << " x " << s.height; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "file width height" lines.
std::map<std::string, Size> readList(const fs::path& path) {
    std::map<std::string, Size> list;
    std::istringstream in(readFile(path));
    std::string file;
    Size size;
    while (in >> file >> size.width >> size.height) list[file] = size;
    return list;
}

// ---- image checks, without an image library: the structure must be whole

std::uint32_t bigEndian(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + std::size_t(i)]);
    return v;
}

std::uint32_t crc32(const std::string& data, std::size_t from, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = from; i < from + length; ++i) {
        crc ^= static_cast<unsigned char>(data[i]);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// IHDR first, every chunk's CRC right, image data present, IEND last.
std::optional<Size> pngSize(const std::string& b) {
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    if (b.compare(0, kSignature.size(), kSignature) != 0) return std::nullopt;
    std::size_t at = kSignature.size();
    std::optional<Size> size;
    bool data = false;
    while (at + 12 <= b.size()) {
        const auto length = bigEndian(b, at, 4);
        const auto type = b.substr(at + 4, 4);
        if (at + 12 + length > b.size()) return std::nullopt;
        if (crc32(b, at + 4, 4 + length) != bigEndian(b, at + 8 + length, 4)) return std::nullopt;
        if (!size && type != "IHDR") return std::nullopt;
        if (type == "IHDR") size = Size{int(bigEndian(b, at + 8, 4)), int(bigEndian(b, at + 12, 4))};
        if (type == "IDAT") data = true;
        at += 12 + length;
        if (type == "IEND") return data && at == b.size() ? size : std::nullopt;
    }
    return std::nullopt;
}

// Start and end markers, and a frame header giving the size.
std::optional<Size> jpegSize(const std::string& b) {
    if (b.size() < 4 || b.compare(0, 2, "\xFF\xD8") != 0 || b.compare(b.size() - 2, 2, "\xFF\xD9") != 0) {
        return std::nullopt;
    }
    std::size_t at = 2;
    while (at + 4 <= b.size() && static_cast<unsigned char>(b[at]) == 0xFF) {
        const auto marker = static_cast<unsigned char>(b[at + 1]);
        const auto length = bigEndian(b, at + 2, 2);
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && at + 9 <= b.size()) return Size{int(bigEndian(b, at + 7, 2)), int(bigEndian(b, at + 5, 2))};
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<Size> imageSize(const fs::path& path) {
    if (!fs::is_regular_file(path)) return std::nullopt;
    const auto bytes = readFile(path);
    return path.extension() == ".jpg" ? jpegSize(bytes) : pngSize(bytes);
}

// ---- what the code names

// Names the code builds at run time: title images from each screen's title
// name, and the status strips from a row's status.
const std::vector<std::string> kRunTimeNames = [] {
    std::vector<std::string> names;
    for (const char* title : {"act_datos", "asistencia", "grupos", "horario", "hoy", "matricula", "notas", "pagos",
                              "promedio", "reg_notas", "resumen", "semaforo"}) {
        names.push_back(std::string("images/titulo_") + title + ".png");
    }
    for (const char* status : {"aprobo2", "adicionada", "noaprobo2", "sancionada", "normal2"}) {
        names.push_back(std::string("images/") + status + ".png");
    }
    return names;
}();

// Bare file names in the code that are not artwork: the downloaded photo.
const std::set<std::string> kNotArtwork = {"imaTercero.jpg"};

// Every "….png" / "….jpg" string literal under src/, with where it was seen.
// A bare name is either a file at the top of the resources (the login logo)
// or a banner, which falls back to "images/" + name.
std::map<std::string, std::string> namesInSource() {
    static const std::regex kLiteral(R"re("((images/)?[A-Za-z0-9_\-]+\.(png|jpg))")re");
    std::map<std::string, std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const auto text = readFile(entry.path());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), kLiteral); it != std::sregex_iterator(); ++it) {
            names.emplace((*it)[1].str(), fs::relative(entry.path(), kSource).string());
        }
    }
    return names;
}

class ArtworkTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kResources / "images.json")) GTEST_SKIP() << "the artwork is built with TELVA_APP=ON";
        catalog_ = readList(kSource / "images" / "catalog");
        ASSERT_FALSE(catalog_.empty());
    }
    [[nodiscard]] bool inCatalog(const std::string& name) const { return catalog_.count(name) > 0; }

    std::map<std::string, Size> catalog_;
};

TEST_F(ArtworkTest, CommittedCatalogMatchesTheBuild) {
    EXPECT_EQ(readList(kResources / "images.list"), catalog_)
        << "images/catalog is stale: cmake --build <build> --target telva_catalog";
    const auto manifest = nlohmann::json::parse(readFile(kResources / "images.json"), nullptr, false);
    ASSERT_TRUE(manifest.is_object());
    std::map<std::string, Size> fromManifest;
    for (const auto& [file, size] : manifest.items()) fromManifest[file] = Size{size.at(0).get<int>(), size.at(1).get<int>()};
    EXPECT_EQ(fromManifest, catalog_);
}

TEST_F(ArtworkTest, EveryCatalogImageIsBuiltWholeAtItsSize) {
    for (const auto& [file, size] : catalog_) {
        SCOPED_TRACE(file);
        const auto built = imageSize(kResources / file);
        ASSERT_TRUE(built.has_value()) << "missing or not a whole image";
        EXPECT_EQ(*built, size);
    }
}

TEST_F(ArtworkTest, EveryImageTheCodeNamesIsInTheCatalog) {
    for (const auto& [name, where] : namesInSource()) {
        SCOPED_TRACE(name + " in " + where);
        if (kNotArtwork.count(name)) continue;
        const bool bare = name.rfind("images/", 0) != 0;
        EXPECT_TRUE(inCatalog(name) || (bare && inCatalog("images/" + name))) << "no artwork for it";
    }
    for (const auto& name : kRunTimeNames) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(inCatalog(name));
    }
}

TEST_F(ArtworkTest, SheetsSplitIntoEqualSquareFrames) {
    const struct { const char* file; int frames; } cases[] = {
        {"images/checkbox-custom.png", 2},
        {"images/checkbox-custom_Disabled.png", 2},
        {"images/scrollbar.png", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(inCatalog(c.file));
        const auto size = catalog_.at(c.file);
        EXPECT_EQ(size.width, c.frames * size.height);
    }
}

// The checks above are only as good as the reader: a damaged file must fail it.
TEST_F(ArtworkTest, DamagedFilesAreNotWholeImages) {
    const auto png = readFile(kResources / "images/volver.png");
    const auto jpg = readFile(kResources / "images/backnotas.jpg");
    ASSERT_TRUE(pngSize(png).has_value());
    ASSERT_TRUE(jpegSize(jpg).has_value());
    auto flipped = png;
    flipped[png.size() / 2] = char(flipped[png.size() / 2] ^ 0x55);
    const struct { const char* name; std::string bytes; bool jpeg; } cases[] = {
        {"png cut short", png.substr(0, png.size() - 20), false},
        {"png with a changed byte", flipped, false},
        {"png without its signature", png.substr(8), false},
        {"jpeg cut short", jpg.substr(0, jpg.size() / 2), true},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE((c.jpeg ? jpegSize(c.bytes) : pngSize(c.bytes)).has_value());
    }
}

}  // namespace
