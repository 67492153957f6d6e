/*
 * Builds a QIcon whose engine picks one file per requested size and decodes it on demand. Painting
 * and pixmap requests both go through the same choice of file, and size queries answer from the
 * declared edges without reading anything. Decoded pictures stay at their full size in the engine,
 * while scaled copies are made anew for each request.
 */
#include "platform/qt/icon_files.h"

#include <algorithm>
#include <map>

#include <QFileInfo>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>

#include "platform/qt/image_cache.h"

namespace platform::qt {
namespace {

struct IconFile {
    QString path;
    int edge = 0;
};

// One picture for every mode and state: the window and the launcher show the
// normal one only.
class FilesIconEngine final : public QIconEngine {
public:
    explicit FilesIconEngine(std::vector<IconFile> files) : files_(std::move(files)) {
        // The search in best() relies on this order: its first match is the smallest sufficient
        // file, and the last element is the largest.
        std::sort(files_.begin(), files_.end(), [](const IconFile& a, const IconFile& b) { return a.edge < b.edge; });
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    // Never larger than asked for, as QIcon promises.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const IconFile* file = best(size);
        if (!file) return {};
        // With edges 16 and 48, a request for 32 × 32 picks 48 and gives 32; one for 64 × 64 also
        // picks 48 and stays at 48.
        const int edge = std::min({file->edge, size.width(), size.height()});
        return {edge, edge};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const IconFile* file = best(size);
        if (!file) return {};
        QPixmap& read = read_[file->edge];
        // A failed read leaves the entry null, so the next request tries the file again.
        if (read.isNull()) read = QPixmap::fromImage(readImage(file->path));
        const QSize wanted = actualSize(size, mode, state);
        if (read.isNull() || read.size() == wanted) return read;
        return read.scaled(wanted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const IconFile& file : files_) sizes.append(QSize(file.edge, file.edge));
        return sizes;
    }

    // The copy takes the pictures read so far along, sharing their pixels.
    QIconEngine* clone() const override { return new FilesIconEngine(*this); }
    bool isNull() override { return files_.empty(); }
    QString key() const override { return QStringLiteral("FilesIconEngine"); }

private:
    // The smallest file at least as large as `size`, else the largest.
    [[nodiscard]] const IconFile* best(const QSize& size) const {
        // A size with a zero or negative side gets no file, hence a null pixmap.
        if (files_.empty() || size.isEmpty()) return nullptr;
        const int wanted = std::max(size.width(), size.height());
        const auto it = std::find_if(files_.begin(), files_.end(), [&](const IconFile& f) { return f.edge >= wanted; });
        return it == files_.end() ? &files_.back() : &*it;
    }

    std::vector<IconFile> files_;    // by edge, smallest first
    std::map<int, QPixmap> read_;    // by edge, once read
};

}  // namespace

QIcon iconFromFiles(const std::vector<std::pair<QString, int>>& files) {
    std::vector<IconFile> present;
    for (const auto& [path, edge] : files) {
        if (QFileInfo::exists(path)) present.push_back({path, edge});
    }
    // The icon takes ownership of the engine; with no file present it is a null icon.
    return QIcon(new FilesIconEngine(std::move(present)));
}

}  // namespace platform::qt
