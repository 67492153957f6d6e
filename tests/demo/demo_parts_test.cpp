// The demo service's own building blocks: Base64, password hashes, the JPEG writer, option parsing.
#include <gtest/gtest.h>

#include "base64.h"
#include "jpeg.h"
#include "options.h"
#include "password.h"

namespace {

TEST(DemoBase64Test, EncodesAndDecodesTheStandardAlphabet) {
    const struct { const char* plain; const char* encoded; } cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"\xFB\xFF", "+/8="}, {"{\"a\":1}", "eyJhIjoxfQ=="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(demo::base64Encode(c.plain), c.encoded);
        EXPECT_EQ(demo::base64Decode(c.encoded), c.plain);
    }
}

TEST(DemoBase64Test, RejectsWhatIsNotBase64) {
    for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!", "Zg==Zm8=", "Zm 9v", "-_8="}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(demo::base64Decode(bad).has_value());
    }
}

TEST(DemoPasswordTest, VerifiesOnlyTheRightPasswordAndSaltsEachHash) {
    const auto first = demo::hashPassword("Clave2026*");
    const auto second = demo::hashPassword("Clave2026*");
    EXPECT_NE(first.salt, second.salt);
    EXPECT_NE(first.hash, second.hash);
    EXPECT_EQ(first.hash.find("Clave"), std::string::npos);
    EXPECT_TRUE(demo::verifyPassword("Clave2026*", first));
    for (const char* wrong : {"clave2026*", "Clave2026", "", "Clave2026* "}) EXPECT_FALSE(demo::verifyPassword(wrong, first)) << wrong;
    EXPECT_FALSE(demo::verifyPassword("Clave2026*", demo::PasswordHash{})) << "no stored hash never matches";
}

TEST(DemoJpegTest, WritesAFramedBaselineFileOfTheGivenSize) {
    for (const int size : {16, 37, 150}) {
        SCOPED_TRACE(size);
        const auto file = demo::encodeJpeg(demo::portrait(7, size));
        ASSERT_GT(file.size(), 100U);
        EXPECT_EQ(file.substr(0, 2), "\xFF\xD8");
        EXPECT_EQ(file.substr(file.size() - 2), "\xFF\xD9");
        const auto sof = file.find("\xFF\xC0");
        ASSERT_NE(sof, std::string::npos);
        EXPECT_EQ((std::uint8_t(file[sof + 7]) << 8) | std::uint8_t(file[sof + 8]), size);
        // After the scan starts, 0xFF only appears stuffed (0xFF00) or as the final marker.
        const auto scan = file.find("\xFF\xDA");
        for (auto i = file.find('\xFF', scan + 14); i < file.size() - 2; i = file.find('\xFF', i + 2))
            ASSERT_EQ(file[i + 1], '\0') << "at " << i;
    }
}

TEST(DemoOptionsTest, ParsesPortDatabaseAndReset) {
    const auto parsed = demo::parseOptions({"--port", "0", "--db", "/tmp/x.db", "--reset"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->port, 0);
    EXPECT_EQ(parsed.options->db, "/tmp/x.db");
    EXPECT_TRUE(parsed.options->reset);
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--port", "70000"}, {"--port", "x"}, {"--port"}, {"--bind", "0.0.0.0"}})
        EXPECT_FALSE(demo::parseOptions(bad).options.has_value()) << bad[0];
}

}  // namespace
