#pragma once

// Renders jobs to images and writes them in the format their name asks for.

#include <filesystem>

#include <QImage>

#include "catalog.h"
#include "svg_builder.h"

namespace art {

// The job's frames side by side, each rendered from its own SVG text at the
// job's frame size. When `svgOut` is not empty the SVG text of each frame is
// written there too, for review. Throws when the SVG renderer rejects or
// warns about a source: an image that renders half is a fault.
[[nodiscard]] QImage renderJob(SvgBuilder& builder, const Job& job, const std::filesystem::path& svgOut);

// PNG keeps transparency unless its template is opaque; a JPEG, and an opaque
// PNG, are flattened onto white. Written through a
// temporary file so a reader never sees half an image.
void writeImage(const QImage& image, const Job& job, const std::filesystem::path& outDir);

}  // namespace art
