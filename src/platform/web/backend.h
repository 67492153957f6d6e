#pragma once

#include <memory>
#include <string_view>

namespace platform {
class ScreenRegistry;
struct Services;
}  // namespace platform

namespace platform::web {

// The app in the browser: every platform service on the page, the runtime and
// stage, the page that shows them, and the screen manager over them. The page
// delivers its events to it through the telva_on_* exports; it lives for the
// rest of the page's life once main() has returned.
class Backend {
public:
    explicit Backend(ScreenRegistry& registry);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    [[nodiscard]] Services& services();
    // A TELVA_MAX_REPLY_MB value (whole MiB, 1 to 4096); anything else keeps the bound (false).
    bool setMaxReplyMegabytes(std::string_view megabytes);
    // Connects the page's events; the first frame follows.
    void run();

    struct Parts;  // reached by the exports

private:
    std::unique_ptr<Parts> parts_;
};

}  // namespace platform::web
