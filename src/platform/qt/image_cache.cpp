#include "platform/qt/image_cache.h"

#include <QString>

namespace platform::qt {

ImageCache::ImageCache(std::string resourceDir) : dir_(std::move(resourceDir)) {}

const QPixmap* ImageCache::pixmap(std::string_view file) const {
    auto it = pixmaps_.find(std::string(file));
    if (it == pixmaps_.end()) {
        const auto path = QString::fromStdString(dir_ + "/" + std::string(file));
        it = pixmaps_.emplace(std::string(file), QPixmap(path)).first;
    }
    return it->second.isNull() ? nullptr : &it->second;
}

Size ImageCache::imageSize(std::string_view file) const {
    const QPixmap* image = pixmap(file);
    if (!image) return {};
    return {double(image->width()), double(image->height())};
}

}  // namespace platform::qt
