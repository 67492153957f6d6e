#pragma once

// One PNG showing every image with its file name and size, grouped by the
// catalog's sections, each image on what it sits on in the app.

#include <filesystem>
#include <vector>

#include <QImage>

#include "catalog.h"

namespace art {

struct Rendered {
    const Job* job;
    QImage image;
};

void writeContactSheet(const std::vector<Rendered>& images, const std::filesystem::path& path);

}  // namespace art
