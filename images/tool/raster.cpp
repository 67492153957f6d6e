/*
 * Turns jobs into images and images into files. renderJob paints each frame's SVG into its own
 * strip of one transparent canvas, while a temporary Qt message handler gathers what the renderer
 * complains about. writeImage then settles alpha and format and saves. The handler and gWarnings
 * are shared by the whole process, so renders must run one at a time.
 */
#include "raster.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>

#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QtGlobal>

namespace art {
namespace {

constexpr int kJpegQuality = 92;

// Warnings of the SVG renderer, collected while one source renders.
std::string* gWarnings = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Debug and info messages go to stderr even while a source renders, so they do not fail the
    // job.
    if (gWarnings && type != QtDebugMsg && type != QtInfoMsg) {
        *gWarnings += std::string(context.category ? context.category : "") + ": " + message.toStdString() + "\n";
        return;
    }
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// Keeps the SVG copies in one flat folder: "a/b.png" is written as "a_b.png.svg", or
// "a_b.png.0.svg" for the first frame of a sheet.
std::string safeName(std::string file) {
    for (auto& c : file) {
        if (c == '/') c = '_';
    }
    return file;
}

}  // namespace

QImage renderJob(SvgBuilder& builder, const Job& job, const std::filesystem::path& svgOut) {
    QImage image(job.width(), job.height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before painting.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (std::size_t i = 0; i < job.frames.size(); ++i) {
        const auto svg = builder.frameSvg(job, i);
        if (!svgOut.empty()) {
            const auto suffix = job.frames.size() > 1 ? "." + std::to_string(i) : std::string();
            // Written before rendering, so the text is there to look at even when the renderer
            // rejects it.
            std::ofstream(svgOut / (safeName(job.file) + suffix + ".svg"), std::ios::binary) << svg;
        }
        std::string warnings;
        gWarnings = &warnings;
        // Installed before the renderer is built, because parsing in its constructor can already
        // warn. The old handler and the null pointer are put back before the throw, as `warnings`
        // dies with this pass of the loop.
        const auto previous = qInstallMessageHandler(collect);
        QSvgRenderer renderer(QByteArray::fromStdString(svg));
        const bool valid = renderer.isValid();
        // Frame 2 of a sheet with frames 48 wide starts at x = 96.
        if (valid) renderer.render(&painter, QRectF(double(i) * job.frameWidth, 0, job.frameWidth, job.height));
        qInstallMessageHandler(previous);
        gWarnings = nullptr;
        if (!valid || !warnings.empty()) {
            throw std::runtime_error(job.file + ": the SVG renderer " + (valid ? "warned" : "rejected it") + "\n" +
                                     warnings);
        }
    }
    return image;
}

void writeImage(const QImage& image, const Job& job, const std::filesystem::path& outDir) {
    const auto path = outDir / job.file;
    std::filesystem::create_directories(path.parent_path());
    QImage out = image;
    if (job.jpeg() || job.tmpl->opaque) {
        // RGB32 has no alpha, so transparent parts must be blended over white here.
        out = QImage(image.size(), QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter painter(&out);
        painter.drawImage(0, 0, image);
    } else {
        out = image.convertToFormat(QImage::Format_ARGB32);
    }
    QSaveFile file(QString::fromStdString(path.string()));
    // The target is replaced at commit(); a failure before it leaves an existing file as it was.
    // Quality -1 is Qt's default.
    if (!file.open(QIODevice::WriteOnly) || !out.save(&file, job.jpeg() ? "JPG" : "PNG", job.jpeg() ? kJpegQuality : -1) ||
        !file.commit()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

}  // namespace art
