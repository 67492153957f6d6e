// The demo service's own building blocks: password hashes, the photo, option parsing.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <turbojpeg.h>

#include "jpeg.h"
#include "options.h"
#include "password.h"

namespace {

// Both calls get the same password, so differing salts and hashes show that the salt is drawn per
// call and that verification must use the one stored in the record.
TEST(DemoPasswordTest, VerifiesOnlyTheRightPasswordAndSaltsEachHash) {
    const auto first = demo::hashPassword("Clave2026*");
    const auto second = demo::hashPassword("Clave2026*");
    EXPECT_NE(first.salt, second.salt);
    EXPECT_NE(first.hash, second.hash);
    EXPECT_EQ(first.hash.find("Clave"), std::string::npos);
    EXPECT_TRUE(demo::verifyPassword("Clave2026*", first));
    // Each candidate is off by one thing, such as the case of the first letter, a missing asterisk
    // or a trailing space, so input may be neither trimmed nor case-folded.
    for (const char* wrong : {"clave2026*", "Clave2026", "", "Clave2026* "}) EXPECT_FALSE(demo::verifyPassword(wrong, first)) << wrong;
    EXPECT_FALSE(demo::verifyPassword("Clave2026*", demo::PasswordHash{})) << "no stored hash never matches";
}

// Decoded again by the same library: the size asked for, the white silhouette in the middle and the
// person's own colour in the corner.
TEST(DemoJpegTest, EncodesThePortraitAtTheGivenSize) {
    for (const int size : {16, 37, 150}) {
        SCOPED_TRACE(size);
        const auto picture = demo::portrait(7, size);
        const auto file = demo::encodeJpeg(picture);
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(file->substr(0, 2), "\xFF\xD8");
        const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
        const auto* bytes = reinterpret_cast<const unsigned char*>(file->data());
        int width = 0, height = 0, subsampling = 0, colourspace = 0;
        ASSERT_EQ(tjDecompressHeader3(decoder.get(), bytes, file->size(), &width, &height, &subsampling, &colourspace), 0);
        EXPECT_EQ(width, size);
        EXPECT_EQ(height, size);
        // Three bytes per pixel with no row padding: the pitch of 0 passed to tjDecompress2 means
        // tightly packed rows, so size 37 needs 4107 bytes.
        std::vector<unsigned char> rgb(std::size_t(size * size * 3));
        ASSERT_EQ(tjDecompress2(decoder.get(), bytes, file->size(), rgb.data(), size, 0, size, TJPF_RGB, 0), 0);
        // JPEG is lossy, so each channel may differ from the expected value by up to 12.
        const auto near = [&](int x, int y, const std::uint8_t* expected) {
            const auto* got = &rgb[std::size_t((y * size + x) * 3)];
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], expected[c], 12) << "pixel " << x << "," << y;
        };
        const std::uint8_t white[3] = {245, 245, 245};
        // Integer arithmetic picks the point: size 16 gives (8, 6) and size 150 gives (75, 57).
        near(size / 2, size * 38 / 100, white);
        near(1, 1, &picture.rgb[std::size_t((1 * size + 1) * 3)]);
    }
    // A 4 by 4 picture needs 48 bytes of pixels, so an empty buffer has to be refused rather than
    // read.
    EXPECT_FALSE(demo::encodeJpeg(demo::Picture{.width = 4, .height = 4, .rgb = {}}).has_value()) << "pixels missing";
}

TEST(DemoOptionsTest, ParsesPortDatabaseAndReset) {
    const auto parsed = demo::parseOptions({"--port", "0", "--db", "/tmp/x.db", "--reset"});
    ASSERT_TRUE(parsed.options);
    EXPECT_EQ(parsed.options->port, 0);
    EXPECT_EQ(parsed.options->db, "/tmp/x.db");
    EXPECT_TRUE(parsed.options->reset);
    // Above 65535, not a number, value absent, and an option the parser does not accept.
    for (const auto& bad : std::vector<std::vector<std::string>>{{"--port", "70000"}, {"--port", "x"}, {"--port"}, {"--bind", "0.0.0.0"}})
        EXPECT_FALSE(demo::parseOptions(bad).options.has_value()) << bad[0];
}

}  // namespace
