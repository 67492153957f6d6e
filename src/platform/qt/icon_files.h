#pragma once

#include <utility>
#include <vector>

#include <QIcon>
#include <QString>

namespace platform::qt {

// An icon drawn from square PNG files, each given with its edge in pixels.
// A file is read when its size is first asked for (by its suffix, as the
// image cache reads), so an icon no one draws costs no reading at all:
// QIcon::addFile would have every image plugin loaded at once to recognise
// the files. Missing files are left out.
[[nodiscard]] QIcon iconFromFiles(const std::vector<std::pair<QString, int>>& files);

}  // namespace platform::qt
