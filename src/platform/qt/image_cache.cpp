#include "platform/qt/image_cache.h"

#include <algorithm>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include "platform/node.h"

namespace platform::qt {

namespace {

// Modification time and size of an outside file; empty when it is missing.
QString stampOf(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return {};
    return QString::number(info.lastModified().toMSecsSinceEpoch()) + "/" + QString::number(info.size());
}

std::size_t bytesOf(const QPixmap& pixmap) {
    return std::size_t(pixmap.width()) * std::size_t(pixmap.height()) * std::size_t(std::max(1, pixmap.depth() / 8));
}

}  // namespace

// Read directly, not through QPixmap(path): that would also keep a copy in
// Qt's global pixmap cache, out of reach of the trimming here. By the name's
// suffix first: letting every image plugin look at the content loads them
// all, a few milliseconds on the first read.
QImage readImage(const QString& path) {
    QImageReader bySuffix(path, QFileInfo(path).suffix().toLower().toLatin1());
    bySuffix.setAutoDetectImageFormat(false);
    QImage image = bySuffix.read();
    if (image.isNull()) image = QImageReader(path).read();  // a file whose content is not what its name says
    // The formats the painter draws from as they are.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

ImageCache::ImageCache(std::string resourceDir) : dir_(std::move(resourceDir)) {}

ImageCache::~ImageCache() {
    for (auto& reader : readers_) reader.join();
}

void ImageCache::prefetch(const std::vector<std::string>& files) const {
    std::vector<std::pair<std::string, QString>> wanted;
    {
        const std::lock_guard lock(prefetched_.mutex);
        for (const auto& file : files) {
            const auto given = QString::fromStdString(file);
            if (QDir::isAbsolutePath(given) || entries_.count(file) || prefetched_.images.count(file)) continue;
            prefetched_.images.emplace(file, std::nullopt);
            wanted.emplace_back(file, QString::fromStdString(dir_) + "/" + given);
        }
    }
    if (wanted.empty()) return;
    readers_.emplace_back([this, wanted = std::move(wanted)] {
        for (const auto& [file, path] : wanted) {
            QImage image = readImage(path);
            const std::lock_guard lock(prefetched_.mutex);
            prefetched_.images[file] = std::move(image);
            prefetched_.read.notify_all();
        }
    });
}

std::optional<QImage> ImageCache::takePrefetched(std::string_view file) const {
    std::unique_lock lock(prefetched_.mutex);
    const auto it = prefetched_.images.find(file);
    if (it == prefetched_.images.end()) return std::nullopt;
    prefetched_.read.wait(lock, [&] { return it->second.has_value(); });
    std::optional<QImage> image = std::move(it->second);
    prefetched_.images.erase(it);
    return image;
}

void ImageCache::absorbPrefetched() const {
    std::vector<std::string> ready;
    {
        const std::lock_guard lock(prefetched_.mutex);
        for (const auto& [file, image] : prefetched_.images) {
            if (image) ready.push_back(file);
        }
    }
    for (const auto& file : ready) (void)load(file, false, {});
}

const QPixmap* ImageCache::pixmap(std::string_view file) const {
    auto it = entries_.find(file);
    if (it != entries_.end() && !it->second.outside) {
        it->second.lastUse = ++uses_;
        return it->second.pixmap.isNull() ? nullptr : &it->second.pixmap;
    }
    const auto given = QString::fromUtf8(file.data(), qsizetype(file.size()));
    const bool outside = QDir::isAbsolutePath(given);
    // A file outside the resources (the downloaded photo) may be replaced
    // during the run: read it again whenever it changes on disk.
    const QString stamp = outside ? stampOf(given) : QString();
    Entry& entry = it != entries_.end() && it->second.stamp == stamp ? it->second : load(file, outside, stamp);
    entry.lastUse = ++uses_;
    return entry.pixmap.isNull() ? nullptr : &entry.pixmap;
}

ImageCache::Entry& ImageCache::load(std::string_view file, bool outside, QString stamp) const {
    const auto given = QString::fromUtf8(file.data(), qsizetype(file.size()));
    const QString path = outside ? given : QString::fromStdString(dir_) + "/" + given;
    auto [it, added] = entries_.try_emplace(std::string(file));
    Entry& entry = it->second;
    if (!added) bytes_ -= entry.bytes;
    std::optional<QImage> image = outside ? std::nullopt : takePrefetched(file);
    entry.pixmap = QPixmap::fromImage(image ? std::move(*image) : readImage(path));
    entry.bytes = bytesOf(entry.pixmap);
    entry.outside = outside;
    entry.stamp = std::move(stamp);
    bytes_ += entry.bytes;
    return entry;
}

Size ImageCache::imageSize(std::string_view file) const {
    const QPixmap* image = pixmap(file);
    if (!image) return {};
    return {double(image->width()), double(image->height())};
}

// ---- trimming -----------------------------------------------------------------------

void ImageCache::mark(const Node& node, std::uint64_t pass) const {
    if (node.kind() == NodeKind::Image) {
        const auto it = entries_.find(static_cast<const Image&>(node).file());
        if (it != entries_.end()) it->second.shownIn = pass;
    }
    for (const auto& child : node.children()) mark(*child, pass);
}

void ImageCache::trim(const Node& root) const {
    // Prefetched pictures nobody asked for fall under the allowance too.
    absorbPrefetched();
    // Cheap while small: everything fits in the spare allowance anyway.
    if (bytes_ <= kSpareBytes) return;
    const std::uint64_t pass = ++passes_;
    mark(root, pass);
    std::size_t spare = 0;
    for (const auto& [file, entry] : entries_) {
        if (entry.shownIn != pass) spare += entry.bytes;
    }
    while (spare > kSpareBytes) {
        auto oldest = entries_.end();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.shownIn == pass || it->second.bytes == 0) continue;
            if (oldest == entries_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
        }
        if (oldest == entries_.end()) break;
        spare -= oldest->second.bytes;
        bytes_ -= oldest->second.bytes;
        entries_.erase(oldest);
    }
}

}  // namespace platform::qt
