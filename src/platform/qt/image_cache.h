#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <QPixmap>
#include <QString>

#include "platform/interfaces.h"

namespace platform::qt {

// Images of the resource directory, each file read once and kept for the
// life of the app (the app names a few dozen small images). A missing or
// unreadable file is remembered as such, has size 0 × 0 and draws nothing.
// An absolute path names a file outside the resources (the photo in the
// temporary directory); it is read again whenever it changes on disk.
class ImageCache final : public ImageInfo {
public:
    explicit ImageCache(std::string resourceDir);

    [[nodiscard]] Size imageSize(std::string_view file) const override;
    [[nodiscard]] const QPixmap* pixmap(std::string_view file) const;  // null when missing

private:
    std::string dir_;
    // Filled lazily from const queries: the cache is not part of the value.
    mutable std::unordered_map<std::string, QPixmap> pixmaps_;
    mutable std::unordered_map<std::string, QString> stamps_;  // absolute paths: modification time and size
};

}  // namespace platform::qt
