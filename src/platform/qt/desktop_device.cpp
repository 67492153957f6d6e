/*
 * Gathers the device facts at different times: the platform name and model once in the
 * constructor, the display facts on each info() call, and the identifier on the first call, after
 * which the member serves it without the disk.
 */
#include "platform/qt/desktop_device.h"

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QSysInfo>
#include <QUuid>

namespace platform::qt {
namespace {

std::string storedIdentifier(const std::string& documentsDir) {
    const auto path = QString::fromStdString(documentsDir + "/device-id");
    QFile stored(path);
    if (stored.open(QIODevice::ReadOnly)) {
        // Text that does not parse as a UUID gives a null id, so an empty or damaged file falls
        // through to a new id that replaces it.
        const QUuid id = QUuid::fromString(QString::fromLatin1(stored.read(64).trimmed()));
        if (!id.isNull()) return id.toString(QUuid::WithoutBraces).toStdString();
    }
    const auto id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSaveFile file(path);  // never a half-written id
    // If the write fails, the new id is still returned and info() keeps it for this object.
    if (file.open(QIODevice::WriteOnly)) {
        file.write(id.toLatin1() + '\n');
        file.commit();
    }
    return id.toStdString();
}

}  // namespace

std::string desktopPlatformName() {
    const QString kernel = QSysInfo::kernelType();
    if (kernel == QLatin1String("linux")) return "Linux";
    if (kernel == QLatin1String("winnt")) return "Windows";
    if (kernel == QLatin1String("darwin")) return "macOS";
    return kernel.isEmpty() ? "Desktop" : kernel.toStdString();
}

DesktopDevice::DesktopDevice(const std::string& documentsDir, std::function<DisplayFacts()> display)
    : documentsDir_(documentsDir),
      platformName_(desktopPlatformName()),
      model_(QSysInfo::prettyProductName().toStdString()),
      display_(std::move(display)) {}

DeviceInfo DesktopDevice::info() const {
    if (identifier_.empty()) identifier_ = storedIdentifier(documentsDir_);
    return deviceInfoOf(identifier_, platformName_, model_, display_ ? display_() : DisplayFacts{}, false);
}

}  // namespace platform::qt
