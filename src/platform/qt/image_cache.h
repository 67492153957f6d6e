#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <QImage>
#include <QPixmap>
#include <QString>

#include "platform/interfaces.h"
#include "platform/text_map.h"

namespace platform {
class Node;
}

namespace platform::qt {

// Reads an image file by its name's suffix (content detection only when that
// fails), in the format the painter draws from. Safe on any thread.
[[nodiscard]] QImage readImage(const QString& path);

// Images of the resource directory, read when first asked for and kept while
// a node on the stage shows them. Of the images no node shows any more (the
// screens left behind), the most recently used are kept up to kSpareBytes of
// decoded pixels, so going back and forth stays cheap while memory stays
// flat however many screens are visited; the others are read again when
// next shown. A missing or unreadable file is remembered as such, has size
// 0 × 0 and draws nothing. An absolute path names a file outside the
// resources (the photo in the temporary directory); it is read again
// whenever it changes on disk.
//
// Images named in advance (prefetch) are decoded on a thread of their own
// while the event thread goes on; the first lookup of one takes the decoded
// picture, waiting for it if it is still being read.
class ImageCache final : public ImageInfo {
public:
    static constexpr std::size_t kSpareBytes = std::size_t(4) << 20;

    explicit ImageCache(std::string resourceDir);
    ~ImageCache() override;
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    [[nodiscard]] Size imageSize(std::string_view file) const override;
    // Resource images only; files already read or asked for are skipped.
    void prefetch(const std::vector<std::string>& files) const override;
    [[nodiscard]] const QPixmap* pixmap(std::string_view file) const;  // null when missing
    // After a paint of `root`'s tree: drops the least recently used images
    // that no Image node of the tree shows while they hold more than kSpareBytes.
    void trim(const Node& root) const;
    [[nodiscard]] std::size_t bytes() const { return bytes_; }  // decoded pixels held

private:
    struct Entry {
        QPixmap pixmap;
        std::size_t bytes = 0;
        std::uint64_t lastUse = 0;  // use counter at the last lookup
        std::uint64_t shownIn = 0;  // trim pass that found a node showing it
        bool outside = false;       // absolute path: checked against the file on every lookup
        QString stamp;              // outside files: modification time and size when read
    };
    Entry& load(std::string_view file, bool outside, QString stamp) const;
    void mark(const Node& node, std::uint64_t pass) const;
    // The prefetched picture of `file`, waiting for it; nullopt when it was
    // never asked for.
    [[nodiscard]] std::optional<QImage> takePrefetched(std::string_view file) const;
    void absorbPrefetched() const;  // finished ones become entries

    // Shared with the reading thread, under `mutex`.
    struct Prefetched {
        std::mutex mutex;
        std::condition_variable read;
        std::map<std::string, std::optional<QImage>, std::less<>> images;  // nullopt: still being read
    };

    std::string dir_;
    // Filled lazily from const queries: the cache is not part of the value.
    mutable TextMap<Entry> entries_;  // looked up by string_view, without a key string each time
    mutable std::size_t bytes_ = 0;
    mutable std::uint64_t uses_ = 0, passes_ = 0;
    mutable Prefetched prefetched_;
    mutable std::vector<std::thread> readers_;
};

}  // namespace platform::qt
