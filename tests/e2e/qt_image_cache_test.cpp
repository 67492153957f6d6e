// Image files the backend draws: resources by name, and files outside the
// resources (the downloaded photo) by absolute path, read again when replaced.

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/qt/image_cache.h"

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

}  // namespace
