#pragma once

#include <functional>
#include <string>

#include "platform/display_facts.h"
#include "platform/interfaces.h"

namespace platform::qt {

// The desktop OS name ("Linux", "Windows", "macOS"), as Device reports it.
[[nodiscard]] std::string desktopPlatformName();

// Facts of the desktop device. The identifier is a UUID made on the first run
// and kept in "device-id" in the documents directory, so it stays the same
// for the install and differs between installs. The platform name is the
// desktop OS name ("Linux", "Windows", "macOS"): none of the mobile names, so
// the scaled text field uses a device factor of 1. A desktop has no
// on-screen keyboard, so forms never lift their fields. The identifier is
// read (or made, which waits for the disk) when first asked for.
class DesktopDevice final : public Device {
public:
    DesktopDevice(const std::string& documentsDir, std::function<DisplayFacts()> display);

    [[nodiscard]] DeviceInfo info() const override;

private:
    std::string documentsDir_;
    mutable std::string identifier_;  // empty until first asked for
    std::string platformName_, model_;
    std::function<DisplayFacts()> display_;
};

}  // namespace platform::qt
