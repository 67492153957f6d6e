/*
 * Draws rendered images as labelled thumbnails on one page and saves it as a PNG. The first pass
 * gives each image a cell and each section a heading position, which fixes the page height; the
 * second creates the page and paints it. A section starts where its name differs from that of the
 * image before, so the images must arrive grouped, as the catalog lists them.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

namespace art {
namespace {

constexpr int kColumns = 6;
constexpr int kCellW = 280, kCellH = 250;
constexpr int kThumbW = 260, kThumbH = 180;
constexpr int kMargin = 24, kSectionH = 56, kTitleH = 80;
constexpr double kMaxUpscale = 2.0;  // small marks are shown larger, never more than this

QColor backdropColor(const std::string& name) {
    if (name == "brand") return QColor("#B42A2A");
    if (name == "dark") return QColor("#404040");
    if (name == "light") return QColor("#F2EFEC");
    if (name == "white") return QColor("#FFFFFF");
    // An invalid colour tells drawBackdrop to paint the checker, so an unknown name gets it as
    // well.
    return QColor();  // checker
}

void drawBackdrop(QPainter& p, const QRectF& area, const std::string& backdrop) {
    const QColor color = backdropColor(backdrop);
    if (color.isValid()) {
        p.fillRect(area, color);
        return;
    }
    constexpr int kSquare = 10;
    // The clip cuts squares that would run past the edge of an area not divisible by 10. Saving
    // and restoring keeps it from affecting what is drawn next.
    p.save();
    p.setClipRect(area);
    for (double y = area.top(); y < area.bottom(); y += kSquare) {
        for (double x = area.left(); x < area.right(); x += kSquare) {
            // Counted from the area's own corner, so the pattern starts light in every cell:
            // column 3, row 2 sums to 5, which is odd and dark.
            const bool dark = (int((x - area.left()) / kSquare) + int((y - area.top()) / kSquare)) % 2;
            p.fillRect(QRectF(x, y, kSquare, kSquare), dark ? QColor("#D8D8D8") : QColor("#F4F4F4"));
        }
    }
    p.restore();
}

QFont font(int pixels, bool bold) {
    QFont f("DejaVu Sans");
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

void drawCell(QPainter& p, const Rendered& r, int x, int y) {
    const auto& job = *r.job;
    // The tightest limit wins. A 1280 × 720 image gets 260 / 1280 = 0.203 and becomes 260 × 146; a
    // 32 × 32 mark stops at 2 and becomes 64 × 64.
    const double scale = std::min({double(kThumbW) / job.width(), double(kThumbH) / job.height, kMaxUpscale});
    const QSizeF size(job.width() * scale, job.height * scale);
    const QRectF thumb(x + (kCellW - size.width()) / 2, y + 8 + (kThumbH - size.height()) / 2, size.width(),
                       size.height());
    // Fills the whole box, not just the thumbnail, and comes first so that it shows through
    // transparent parts.
    drawBackdrop(p, QRectF(x + 10, y + 8, kThumbW, kThumbH), job.tmpl->backdrop);
    p.drawImage(thumb, r.image);
    if (job.frames.size() > 1) {  // frame borders of a sheet
        p.setPen(QPen(QColor(0, 120, 255, 160), 1, Qt::DashLine));
        // Starts at 1 because borders lie between frames: three frames get two lines, at one and
        // two thirds.
        for (std::size_t i = 1; i < job.frames.size(); ++i) {
            const double fx = thumb.left() + thumb.width() * double(i) / double(job.frames.size());
            p.drawLine(QPointF(fx, thumb.top()), QPointF(fx, thumb.bottom()));
        }
    }
    p.setPen(QColor("#222222"));
    const auto name = QString::fromStdString(job.file);
    // Long names shrink a pixel at a time from 15 and stop at 10, whatever their width then.
    int pixels = 15;
    while (pixels > 10 && QFontMetricsF(font(pixels, true)).horizontalAdvance(name) > kCellW - 8) --pixels;
    p.setFont(font(pixels, true));
    p.drawText(QRectF(x, y + kThumbH + 14, kCellW, 22), Qt::AlignHCenter, name);
    p.setPen(QColor("#666666"));
    p.setFont(font(14, false));
    const auto dims = std::to_string(job.width()) + " × " + std::to_string(job.height) +
                      (job.frames.size() > 1 ? "  (" + std::to_string(job.frames.size()) + " frames)" : "");
    p.drawText(QRectF(x, y + kThumbH + 36, kCellW, 20), Qt::AlignHCenter, QString::fromUtf8(dims.c_str()));
}

}  // namespace

void writeContactSheet(const std::vector<Rendered>& images, const std::filesystem::path& path) {
    // Lay out first: sections start on a new row.
    struct Place { const Rendered* r; int x, y; };
    std::vector<Place> places;
    std::vector<std::pair<std::string, int>> headings;
    int y = kTitleH, column = 0;
    // Null until the first image, which tells "no section yet" apart from a section with an empty
    // name.
    const std::string* section = nullptr;
    for (const auto& r : images) {
        if (!section || r.job->section != *section) {
            if (section) y += kCellH;  // close the last row of the section before
            section = &r.job->section;
            headings.emplace_back(*section, y);
            y += kSectionH;
            column = 0;
        } else if (column == kColumns) {
            // The row is closed when a seventh image arrives, not after the sixth, so a full row
            // at the end of a section leaves no blank one.
            y += kCellH;
            column = 0;
        }
        places.push_back({&r, kMargin + column * kCellW, y});
        ++column;
    }
    // Here y is the top of the last row. One section of seven images gives 80 + 56 + 250 = 386,
    // and a height of 386 + 250 + 24 = 660.
    const int height = y + kCellH + kMargin;
    QImage sheet(kMargin * 2 + kColumns * kCellW, height, QImage::Format_RGB32);
    sheet.fill(QColor("#FFFFFF"));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(QColor("#B42A2A"));
    p.setFont(font(34, true));
    p.drawText(QRectF(kMargin, 18, sheet.width(), 48), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromUtf8(("TELVA · imágenes (" + std::to_string(images.size()) + ")").c_str()));
    for (const auto& [name, top] : headings) {
        p.fillRect(QRectF(kMargin, top + 10, sheet.width() - 2 * kMargin, 36), QColor("#F1ECE8"));
        p.setPen(QColor("#333333"));
        p.setFont(font(20, true));
        p.drawText(QRectF(kMargin + 12, top + 10, sheet.width(), 36), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(name));
    }
    for (const auto& place : places) drawCell(p, *place.r, place.x, place.y);
    // Painting must be finished before the image is saved.
    p.end();
    if (!sheet.save(QString::fromStdString(path.string()), "PNG")) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace art
