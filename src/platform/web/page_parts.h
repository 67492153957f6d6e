#pragma once

// The small native parts of the page: ending the app, the console, the
// three directories and the device's facts. (The back key is the shared
// KeyDispatch, fed by the page's history back.)

#include <functional>
#include <string>

#include "platform/display_facts.h"
#include "platform/handler_list.h"
#include "platform/interfaces.h"

namespace platform::web {

// Ending the app: the exit handlers run once (the store is closed), the store
// is written through, and the page is left — back past the app's entries, or
// an empty page where there is nothing to go back to.
class PageApp final : public App {
public:
    void requestExit() override;
    [[nodiscard]] Subscription onExit(std::function<void()> handler) override;
    void fireExit();  // idempotent
    [[nodiscard]] bool ended() const { return fired_; }

private:
    HandlerList<void()> handlers_;
    bool fired_ = false;
};

// One plain line per call on the browser's console.
class ConsoleLog final : public Log {
public:
    void line(std::string_view text) override;
};

// Fixed directories of the page's file system: the images' names under
// /resources, the documents in /data (kept in IndexedDB), the photo in
// /tmp/telva (gone with the page).
class PageDirs final : public Dirs {
public:
    [[nodiscard]] std::string resourceDir() const override { return "/resources"; }
    [[nodiscard]] std::string documentsDir() const override { return "/data"; }
    [[nodiscard]] std::string tempDir() const override { return "/tmp/telva"; }
};


// Facts of the browser's device. The platform name follows the browser, so
// the rules for phones hold on them: "Android" on Android, "iPhone OS" on
// iPhone and iPad, "Web" elsewhere. The identifier is a random UUID made on
// the first visit and kept in "device-id" in the documents directory.
class BrowserDevice final : public Device {
public:
    BrowserDevice(const std::string& documentsDir, std::function<DisplayFacts()> display);

    [[nodiscard]] DeviceInfo info() const override;
    [[nodiscard]] bool touchScreen() const { return touch_; }

private:
    std::string identifier_, platformName_, model_;
    bool touch_ = false;
    std::function<DisplayFacts()> display_;
};

}  // namespace platform::web
