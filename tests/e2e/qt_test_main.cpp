// Runs the Qt backend tests offscreen unless a display platform is asked for,
// with the app's directories in a throw-away place.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir scratch;
    qputenv("TELVA_DATA_DIR", (scratch.path() + "/documents").toUtf8());
    qputenv("TELVA_TEMP_DIR", (scratch.path() + "/temp").toUtf8());
    qputenv("TELVA_RESOURCE_DIR", (scratch.path() + "/resources").toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
