// Image files the backend draws: resources by name, and files outside the
// resources (the downloaded photo) by absolute path, read again when replaced.

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/node.h"
#include "platform/qt/font_metrics.h"
#include "platform/qt/image_cache.h"
#include "platform/qt/stage_painter.h"

namespace {

void writeImage(const QString& path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 90, 160));
    ASSERT_TRUE(image.save(path, "JPG"));
}

TEST(ImageCacheTest, ReadsResourcesByNameAndOutsideFilesByAbsolutePath) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("resources/images"));
    writeImage(dir.path() + "/resources/images/rfoto.jpg", 16, 20);
    writeImage(dir.path() + "/imaTercero.jpg", 150, 200);
    const platform::qt::ImageCache cache((dir.path() + "/resources").toStdString());

    EXPECT_EQ(cache.imageSize("images/rfoto.jpg"), (platform::Size{16, 20}));
    EXPECT_EQ(cache.imageSize((dir.path() + "/imaTercero.jpg").toStdString()), (platform::Size{150, 200}));
    EXPECT_EQ(cache.imageSize((dir.path() + "/missing.jpg").toStdString()), (platform::Size{}));
}

TEST(ImageCacheTest, OutsideFileIsReadAgainWhenReplacedOrRemoved) {
    QTemporaryDir dir;
    const QString photo = dir.path() + "/imaTercero.jpg";
    const platform::qt::ImageCache cache(dir.path().toStdString());
    writeImage(photo, 150, 200);
    EXPECT_EQ(cache.imageSize(photo.toStdString()), (platform::Size{150, 200}));
    writeImage(photo, 150, 150);  // another user's photo, downloaded later in the run
    EXPECT_EQ(cache.imageSize(photo.toStdString()), (platform::Size{150, 150}));
    ASSERT_TRUE(QFile::remove(photo));
    EXPECT_EQ(cache.imageSize(photo.toStdString()), (platform::Size{}));
}

// Six images of 1 MiB decoded each (512 × 512, 32-bit pixels), and the
// cache's allowance for images no node shows: four.
class ImageCacheTrimTest : public ::testing::Test {
protected:
    static constexpr int kImages = 6, kSide = 512;
    static constexpr std::size_t kImageBytes = std::size_t(kSide) * kSide * 4;

    ImageCacheTrimTest() {
        static_assert(platform::qt::ImageCache::kSpareBytes == 4 * kImageBytes);
        QDir(dir.path()).mkpath("images");
        for (int i = 0; i < kImages; ++i) writeImage(dir.path() + "/" + QString::fromStdString(name(i)), kSide, kSide);
        for (int i = 0; i < kImages; ++i) EXPECT_NE(cache.pixmap(name(i)), nullptr);  // image 0 used first
    }
    static std::string name(int i) { return "images/big" + std::to_string(i) + ".jpg"; }
    // Whether the cache still holds image i: its file is gone, so only a kept copy draws.
    bool kept(int i) {
        QFile::remove(dir.path() + "/" + QString::fromStdString(name(i)));
        return cache.pixmap(name(i)) != nullptr;
    }

    QTemporaryDir dir;
    const platform::qt::ImageCache cache{dir.path().toStdString()};
};

TEST_F(ImageCacheTrimTest, ImagesNoNodeShowsGoOldestFirstBeyondTheAllowance) {
    EXPECT_EQ(cache.bytes(), kImages * kImageBytes);
    const platform::Group nothingShown;
    cache.trim(nothingShown);
    EXPECT_EQ(cache.bytes(), platform::qt::ImageCache::kSpareBytes);
    const struct { int image; bool kept; } cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(name(c.image));
        EXPECT_EQ(kept(c.image), c.kept);
    }
}

TEST_F(ImageCacheTrimTest, ImagesOnTheStageStayWhateverTheirSize) {
    platform::Group screen;
    for (int i = 0; i < kImages; ++i) screen.add(std::make_unique<platform::Image>(name(i), 100, 100));
    cache.trim(screen);
    EXPECT_EQ(cache.bytes(), kImages * kImageBytes);
    for (int i = 0; i < kImages; ++i) EXPECT_TRUE(kept(i)) << name(i);
}

TEST_F(ImageCacheTrimTest, ADroppedImageIsReadAgainWhenShownAgainAKeptOneIsNot) {
    cache.trim(platform::Group());
    // Both files change on disk: only the dropped image is read again.
    for (const int i : {0, 5}) writeImage(dir.path() + "/" + QString::fromStdString(name(i)), 64, 32);
    EXPECT_EQ(cache.imageSize(name(0)), (platform::Size{64, 32}));
    EXPECT_EQ(cache.imageSize(name(5)), (platform::Size{kSide, kSide}));
}

// A screen that is not drawn yet but is about to be (transparent at the
// start of a fade, off to the side at the start of a slide) has its images
// read by the frame before, so its first visible frame does not stall on
// decoding them. A hidden one is left alone.
TEST_F(ImageCacheTrimTest, PaintingReadsTheImagesOfAScreenAboutToShow) {
    const platform::qt::FontMetrics metrics;
    const platform::qt::StagePainter painter(cache, metrics);
    const struct {
        const char* name;
        std::function<void(platform::Group&)> place;
        bool read;
    } cases[] = {
        {"transparent, fading in", [](platform::Group& g) { g.setAlpha(0); }, true},
        {"off to the right, sliding in", [](platform::Group& g) { g.setX(768); }, true},
        {"hidden", [](platform::Group& g) { g.setVisible(false); }, false},
    };
    int image = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = "images/next" + std::to_string(image++) + ".jpg";
        writeImage(dir.path() + "/" + QString::fromStdString(file), 64, 64);
        platform::Group root;
        auto& screen = root.add(std::make_unique<platform::Group>());
        screen.add(std::make_unique<platform::Image>(file, 64, 64));
        c.place(screen);
        QImage frame(432, 768, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter p(&frame);
            p.setClipRect(QRect(0, 0, 432, 768));
            p.scale(432.0 / 768, 432.0 / 768);
            painter.paint(p, root);
        }
        QFile::remove(dir.path() + "/" + QString::fromStdString(file));  // only a copy read before can draw now
        EXPECT_EQ(cache.pixmap(file) != nullptr, c.read);
    }
}

}  // namespace
