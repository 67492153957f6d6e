// The window carries the launcher's icon, the artwork build's own drawing, at
// every size the launcher entry is installed with. No resource setting: the
// images are found from the executable's directory, as an installed app finds
// them.

#include <gtest/gtest.h>

#include <QColor>
#include <QIcon>
#include <QImage>

#include "platform/qt/backend.h"
#include "platform/qt/content_window.h"
#include "platform/screen_manager.h"

namespace {

TEST(WindowIconTest, WindowShowsTheAppIconAtTheInstalledSizes) {
    int argc = 1;
    char name[] = "telva";
    char* argv[] = {name, nullptr};
    platform::ScreenRegistry registry;
    platform::qt::Backend backend(argc, argv, registry, [](std::string_view setting) -> std::optional<std::string> {
        if (setting == "TELVA_RESOURCE_DIR") return std::nullopt;
        return qEnvironmentVariable(std::string(setting).c_str()).toStdString();
    });
    const QIcon icon = backend.window().windowIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {48, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        // The tile is the default app colour with rounded corners and the white book in the middle.
        EXPECT_EQ(QColor(image.pixel(size / 2, size / 20)).name(), QStringLiteral("#b42a2a"));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "rounded corner";
        EXPECT_GT(QColor(image.pixel(size * 30 / 100, size / 2)).lightness(), 200) << "the book's left page";
    }
}

}  // namespace
