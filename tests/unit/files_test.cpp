/*
 * Checks file reading against real temporary files, then the two resource lookups built on the
 * same folders. A read takes an upper limit in bytes and gives back an optional, which keeps a
 * file that cannot be found apart from one that is merely empty. The banner lookup falls back to a
 * name under images/ when the resource is absent.
 */
#include "core/util/files.h"

#include <gtest/gtest.h>

#include <string>

#include "sim/sim_services.h"

namespace {

using core::util::readFile;

TEST(ReadFileTest, ReadsTheWholeFileOrItsStartByteForByte) {
    sim::TempDirs dirs;
    // NULs, line ends of both kinds, and more than one read's worth of bytes.
    std::string bytes("a\0b\r\nc\n", 7);
    while (bytes.size() < 10000) bytes += bytes;
    // The seed's length is given as 7 because its NUL would otherwise end it; doubling from there
    // stops at 14336 bytes.
    dirs.writeResource("data.bin", bytes);
    dirs.writeResource("empty", "");
    const std::string path = dirs.resourceDir() + "/data.bin";
    const struct {
        const char* name;
        std::string path;
        std::size_t most;
        std::optional<std::string> expected;
    } cases[] = {
        {"whole file", path, std::string::npos, bytes},
        {"first four bytes", path, 4, bytes.substr(0, 4)},
        {"exactly its size", path, bytes.size(), bytes},
        {"more than its size", path, bytes.size() + 1, bytes},
        {"nothing asked", path, 0, std::string()},
        {"empty file", dirs.resourceDir() + "/empty", std::string::npos, std::string()},
        {"missing file", dirs.resourceDir() + "/missing", std::string::npos, std::nullopt},
        {"missing folder", dirs.resourceDir() + "/no/such", 4, std::nullopt},
    };
    // A limit past the end is no error: asking for 14337 bytes gives the 14336 there are.
    for (const auto& c : cases) EXPECT_EQ(readFile(c.path, c.most), c.expected) << c.name;
}

TEST(ReadFileTest, ResourceFilesExistOnlyWhenTheyCanBeRead) {
    sim::TempDirs dirs;
    dirs.writeResource("backnotas.jpg", "x");
    EXPECT_TRUE(core::util::file_exists(dirs, "backnotas.jpg"));
    EXPECT_FALSE(core::util::file_exists(dirs, "backasistencia.jpg"));
    EXPECT_FALSE(core::util::file_exists(dirs, ""));
    EXPECT_EQ(core::util::bannerFile(dirs, "backnotas.jpg"), "backnotas.jpg");
    // Nothing was written under images/, so the fallback name is returned without that file having
    // to exist.
    EXPECT_EQ(core::util::bannerFile(dirs, "backasistencia.jpg"), "images/backasistencia.jpg");
}

}  // namespace
