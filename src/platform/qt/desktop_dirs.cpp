#include "platform/qt/desktop_dirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace platform::qt {
namespace {

QString setting(const char* name) { return qEnvironmentVariable(name); }

std::string made(const QString& path) {
    QDir().mkpath(path);
    return QDir::cleanPath(QDir(path).absolutePath()).toStdString();
}

}  // namespace

DesktopDirs::DesktopDirs() {
    const QString resources = setting("TELVA_RESOURCE_DIR");
    resources_ = QDir::cleanPath(resources.isEmpty() ? QCoreApplication::applicationDirPath() + "/../resources"
                                                     : QDir(resources).absolutePath())
                     .toStdString();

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
