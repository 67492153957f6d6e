#pragma once

#include <memory>
#include <string>

#include "platform/interfaces.h"

class QTemporaryDir;

namespace platform::qt {

// The three directories of the app, fixed at start-up. Deployment settings
// override each: TELVA_RESOURCE_DIR, TELVA_DATA_DIR, TELVA_TEMP_DIR. Without
// them the images are in ../resources next to the executable's directory
// (where the build renders them), the documents in the user's app data
// directory, and temporary files in a private directory made for this run
// and removed at exit. Documents and temporary directories are created when
// missing.
class DesktopDirs final : public Dirs {
public:
    DesktopDirs();
    ~DesktopDirs() override;
    DesktopDirs(const DesktopDirs&) = delete;
    DesktopDirs& operator=(const DesktopDirs&) = delete;

    [[nodiscard]] std::string resourceDir() const override { return resources_; }
    [[nodiscard]] std::string documentsDir() const override { return documents_; }
    [[nodiscard]] std::string tempDir() const override { return temp_; }

private:
    std::unique_ptr<QTemporaryDir> ownTemp_;  // only when TELVA_TEMP_DIR is not set
    std::string resources_, documents_, temp_;
};

}  // namespace platform::qt
