#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <QPixmap>
#include <QString>

#include "platform/interfaces.h"

namespace platform {
class Node;
}

namespace platform::qt {

// Images of the resource directory, read when first asked for and kept while
// a node on the stage shows them. Of the images no node shows any more (the
// screens left behind), the most recently used are kept up to kSpareBytes of
// decoded pixels, so going back and forth stays cheap while memory stays
// flat however many screens are visited; the others are read again when
// next shown. A missing or unreadable file is remembered as such, has size
// 0 × 0 and draws nothing. An absolute path names a file outside the
// resources (the photo in the temporary directory); it is read again
// whenever it changes on disk.
class ImageCache final : public ImageInfo {
public:
    static constexpr std::size_t kSpareBytes = std::size_t(4) << 20;

    explicit ImageCache(std::string resourceDir);

    [[nodiscard]] Size imageSize(std::string_view file) const override;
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
    // Lookups by string_view without building a key string each time.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    Entry& load(std::string_view file, bool outside, QString stamp) const;
    void mark(const Node& node, std::uint64_t pass) const;

    std::string dir_;
    // Filled lazily from const queries: the cache is not part of the value.
    mutable std::unordered_map<std::string, Entry, Hash, std::equal_to<>> entries_;
    mutable std::size_t bytes_ = 0;
    mutable std::uint64_t uses_ = 0, passes_ = 0;
};

}  // namespace platform::qt
