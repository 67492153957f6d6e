#include "platform/qt/desktop_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace platform::qt {
namespace {

// Where the images are, seen from the executable's directory: the installed
// tree's data directory (set by the build), then the build tree's.
constexpr const char* kResourcesFromBin[] = {TELVA_RESOURCES_FROM_BIN, "../resources"};

QString defaultResources() {
    const QDir bin(QCoreApplication::applicationDirPath());
    for (const char* relative : kResourcesFromBin) {
        const QString dir = QDir::cleanPath(bin.absoluteFilePath(QString::fromUtf8(relative)));
        if (QFileInfo::exists(dir + "/images.json")) return dir;
    }
    return QDir::cleanPath(bin.absoluteFilePath(QStringLiteral("../resources")));
}

std::string made(const QString& path) {
    QDir().mkpath(path);
    return QDir::cleanPath(QDir(path).absolutePath()).toStdString();
}

}  // namespace

std::optional<std::string> readSetting(const SettingLookup& settings, std::string_view name) {
    if (settings) return settings(name);
    const QString value = qEnvironmentVariable(std::string(name).c_str());
    if (value.isNull()) return std::nullopt;
    return value.toStdString();
}

DesktopDirs::DesktopDirs(const SettingLookup& settings) {
    const auto setting = [&](std::string_view name) {
        return QString::fromStdString(readSetting(settings, name).value_or(std::string()));
    };
    const QString resources = setting("TELVA_RESOURCE_DIR");
    resources_ = (resources.isEmpty() ? defaultResources() : QDir::cleanPath(QDir(resources).absolutePath())).toStdString();

    const QString documents = setting("TELVA_DATA_DIR");
    documents_ = made(documents.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                                          : documents);

    const QString temp = setting("TELVA_TEMP_DIR");
    if (!temp.isEmpty()) {
        temp_ = made(temp);
        return;
    }
    // A fresh mkdtemp directory: private to the user, so nobody else can plant
    // a file under the name the app downloads to.
    ownTemp_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/telva-XXXXXX");
    temp_ = ownTemp_->isValid() ? ownTemp_->path().toStdString() : made(QDir::tempPath());
}

DesktopDirs::~DesktopDirs() = default;

}  // namespace platform::qt
