// The app's directories: deployment settings win, defaults are created, and
// the default temporary directory is private to the run.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "platform/qt/desktop_dirs.h"

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    ~ScopedEnv() {
        if (had_) {
            qputenv(name_, old_);
        } else {
            qunsetenv(name_);
        }
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    QByteArray old_;
    bool had_;
};

TEST(DirsTest, SettingsWinAndMissingDirectoriesAreCreated) {
    QTemporaryDir scratch;
    const QString base = scratch.path();
    const ScopedEnv resources("TELVA_RESOURCE_DIR", (base + "/res").toUtf8());
    const ScopedEnv documents("TELVA_DATA_DIR", (base + "/a/b/documents").toUtf8());
    const ScopedEnv temp("TELVA_TEMP_DIR", (base + "/tmp/").toUtf8());
    const platform::qt::DesktopDirs dirs;
    EXPECT_EQ(dirs.resourceDir(), (base + "/res").toStdString());
    EXPECT_EQ(dirs.documentsDir(), (base + "/a/b/documents").toStdString());
    EXPECT_EQ(dirs.tempDir(), (base + "/tmp").toStdString());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dirs.documentsDir())).isDir());
    EXPECT_TRUE(QFileInfo(QString::fromStdString(dirs.tempDir())).isDir());
}

TEST(DirsTest, DefaultsNextToTheExecutableAndAPrivateTemporaryDirectory) {
    const ScopedEnv resources("TELVA_RESOURCE_DIR", QByteArray());
    const ScopedEnv temp("TELVA_TEMP_DIR", QByteArray());
    std::string own;
    {
        const platform::qt::DesktopDirs dirs;
        EXPECT_EQ(dirs.resourceDir(), QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../resources").toStdString());
        own = dirs.tempDir();
        const QFileInfo info(QString::fromStdString(own));
        ASSERT_TRUE(info.isDir());
        EXPECT_EQ(info.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup), 0)
            << "nobody else may plant a file where the photo is downloaded";
        const platform::qt::DesktopDirs second;
        EXPECT_NE(second.tempDir(), own) << "one per run";
    }
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(own))) << "removed at exit";
}

}  // namespace
