#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/interfaces.h"

class QTemporaryDir;

namespace platform::qt {

// Reads one deployment setting by name; nullopt when it is not set.
using SettingLookup = std::function<std::optional<std::string>(std::string_view)>;
// One setting through `settings`, or from the environment when none is given.
[[nodiscard]] std::optional<std::string> readSetting(const SettingLookup& settings, std::string_view name);

// The three directories of the app, fixed at start-up. Deployment settings
// override each: TELVA_RESOURCE_DIR, TELVA_DATA_DIR, TELVA_TEMP_DIR (read
// through `settings`, the environment when none is given). Without them the
// images are found from the executable's directory: ../share/telva in an
// installed tree, ../resources in the build tree (where the build renders
// them); the documents go to the user's app data directory, and temporary
// files to a private directory made for this run and removed at exit.
// Documents and temporary directories are created when missing.
class DesktopDirs final : public Dirs {
public:
    explicit DesktopDirs(const SettingLookup& settings = {});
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
