#include "platform/qt/image_cache.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace platform::qt {

ImageCache::ImageCache(std::string resourceDir) : dir_(std::move(resourceDir)) {}

const QPixmap* ImageCache::pixmap(std::string_view file) const {
    const std::string name(file);
    const auto given = QString::fromStdString(name);
    const bool outside = QDir::isAbsolutePath(given);
    auto it = pixmaps_.find(name);
    if (outside) {
        // A file outside the resources (the downloaded photo) may be replaced
        // during the run: read it again whenever it changes on disk.
        const QFileInfo info(given);
        const auto stamp = info.exists() ? QString::number(info.lastModified().toMSecsSinceEpoch()) + "/" +
                                               QString::number(info.size())
                                         : QString();
        auto& known = stamps_[name];
        if (it != pixmaps_.end() && known != stamp) {
            pixmaps_.erase(it);
            it = pixmaps_.end();
        }
        known = stamp;
    }
    if (it == pixmaps_.end()) {
        const auto path = outside ? given : QString::fromStdString(dir_ + "/" + name);
        it = pixmaps_.emplace(name, QPixmap(path)).first;
    }
    return it->second.isNull() ? nullptr : &it->second;
}

Size ImageCache::imageSize(std::string_view file) const {
    const QPixmap* image = pixmap(file);
    if (!image) return {};
    return {double(image->width()), double(image->height())};
}

}  // namespace platform::qt
