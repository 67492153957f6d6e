#pragma once

// Deterministic stand-ins for the native parts, one small class each. The
// Sim owns one of every kind; tests reach them as sim.alerts, sim.log ...

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interfaces.h"

namespace platform {
class Runtime;
}

namespace sim {

// ---- Alerts -----------------------------------------------------------------------

struct ShownAlert {
    std::string title, text;
    std::vector<std::string> buttons;
    bool operator==(const ShownAlert&) const = default;
};
std::ostream& operator<<(std::ostream& os, const ShownAlert& a);

class AlertRecorder final : public platform::Alerts {
public:
    void show(std::string title, std::string text, std::vector<std::string> buttons,
              std::function<void(int button)> answered) override;
    void setBusy(bool on) override { busy_ = on; }

    [[nodiscard]] const std::vector<ShownAlert>& shown() const { return shown_; }  // every alert, in order
    [[nodiscard]] std::vector<ShownAlert> open() const;  // not answered yet, oldest first
    [[nodiscard]] bool busy() const { return busy_; }
    // Presses `button` on the newest open alert that has it; false (and a test
    // failure) when none has.
    bool press(std::string_view button);
    void dropPending();  // forgets the callbacks (they hold screens)
    std::function<void()> afterEvent;

private:
    struct Open {
        std::size_t index;
        std::function<void(int)> answered;
    };
    std::vector<ShownAlert> shown_;
    std::vector<Open> open_;
    bool busy_ = false;
};

// ---- Reachability -------------------------------------------------------------------

class FakeReachability final : public platform::Reachability {
public:
    explicit FakeReachability(platform::Runtime& runtime) : runtime_(runtime) {}
    void test(std::string url, std::function<void(bool reachable)> answered) override;
    void setReachable(bool reachable) { reachable_ = reachable; }
    [[nodiscard]] const std::vector<std::string>& tested() const { return tested_; }

private:
    platform::Runtime& runtime_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool reachable_ = true;
    std::vector<std::string> tested_;
};

// ---- Device -----------------------------------------------------------------------

class FakeDevice final : public platform::Device {
public:
    FakeDevice();
    [[nodiscard]] platform::DeviceInfo info() const override { return info_; }
    void set(platform::DeviceInfo info) { info_ = std::move(info); }
    void setPlatform(std::string name) { info_.platformName = std::move(name); }
    void setModel(std::string model) { info_.model = std::move(model); }
    void setPixelWidth(int width) { info_.pixelWidth = width; }
    void setDensity(double dpi) { info_.density = dpi; }
    void setContentScale(double x, double y) { info_.contentScaleX = x, info_.contentScaleY = y; }
    void setVisibleArea(platform::RectF area) { info_.visibleArea = area; }

private:
    platform::DeviceInfo info_;
};

// ---- Directories: a fresh temporary tree per Sim, removed with it ----------------------

class TempDirs final : public platform::Dirs {
public:
    TempDirs();
    ~TempDirs() override;
    TempDirs(const TempDirs&) = delete;
    TempDirs& operator=(const TempDirs&) = delete;

    [[nodiscard]] std::string resourceDir() const override { return resources_; }
    [[nodiscard]] std::string documentsDir() const override { return root_ + "/documents"; }
    [[nodiscard]] std::string tempDir() const override { return root_ + "/temp"; }

    // The resource directory starts empty; point it at real artwork with
    // setResourceDir, or drop single files in with writeResource.
    void setResourceDir(std::string dir) { resources_ = std::move(dir); }
    void writeResource(const std::string& name, std::string_view bytes) const;
    [[nodiscard]] const std::string& root() const { return root_; }

private:
    std::string root_, resources_;
};

// ---- Keys and application ---------------------------------------------------------------

class FakeKeys final : public platform::Keys {
public:
    [[nodiscard]] platform::Subscription onKey(std::function<bool(platform::Key)> handler) override;
    bool pressBack();  // true when a handler took it; the newest handler is asked first
    bool press(platform::Key key);  // any key, asked the same way
    std::function<void()> afterEvent;

private:
    std::map<std::uint64_t, std::function<bool(platform::Key)>> handlers_;
    std::uint64_t next_ = 1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class FakeApp final : public platform::App {
public:
    void requestExit() override { ++exitRequests_; }
    [[nodiscard]] platform::Subscription onExit(std::function<void()> handler) override;
    [[nodiscard]] bool exitRequested() const { return exitRequests_ > 0; }
    [[nodiscard]] int exitRequests() const { return exitRequests_; }
    void fireExit();  // the exit event; fires the handlers once

private:
    std::map<std::uint64_t, std::function<void()>> handlers_;
    std::uint64_t next_ = 1;
    int exitRequests_ = 0;
    bool fired_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// ---- Log ------------------------------------------------------------------------------

class LogRecorder final : public platform::Log {
public:
    void line(std::string_view text) override { lines_.emplace_back(text); }
    [[nodiscard]] const std::vector<std::string>& lines() const { return lines_; }
    [[nodiscard]] bool contains(std::string_view part) const;
    [[nodiscard]] bool hasLine(std::string_view exact) const;
    [[nodiscard]] std::size_t count(std::string_view part) const;  // lines containing it
    [[nodiscard]] std::string joined() const;                      // for failure messages
    void clear() { lines_.clear(); }

private:
    std::vector<std::string> lines_;
};

// ---- Text metrics: width 0.55 × size per code point (0.6 bold), line 1.2 × size ----

class FixedMetrics final : public platform::TextMetrics {
public:
    [[nodiscard]] double width(std::string_view utf8, const platform::Font& font) const override;
    [[nodiscard]] double lineHeight(const platform::Font& font) const override { return font.size * 1.2; }
    [[nodiscard]] double lineBox(const platform::Font& font) const override { return font.size * 1.15; }
};

// ---- Image sizes from PNG / JPEG headers in the resource directory; 0 × 0 otherwise ----

class FileImageInfo final : public platform::ImageInfo {
public:
    explicit FileImageInfo(const TempDirs& dirs) : dirs_(dirs) {}
    [[nodiscard]] platform::Size imageSize(std::string_view file) const override;
    void setSize(std::string file, platform::Size size) { fixed_[std::move(file)] = size; }  // wins over files
    void forget() { cache_.clear(); }

private:
    const TempDirs& dirs_;
    std::map<std::string, platform::Size, std::less<>> fixed_;
    mutable std::map<std::string, platform::Size, std::less<>> cache_;
};

// Reads the pixel size from a PNG or JPEG header; nullopt for anything else.
[[nodiscard]] std::optional<platform::Size> imageHeaderSize(std::string_view bytes);

}  // namespace sim
