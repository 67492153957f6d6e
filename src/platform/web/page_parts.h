#pragma once

// The small native parts of the page: the back key, ending the app, the
// console, the three directories and the device's facts.

#include <functional>
#include <string>

#include "platform/handler_list.h"
#include "platform/interfaces.h"

namespace platform::web {

// History back (the Android back gesture, the browser's back button) handed
// to the app's handlers, the most recently registered first, until one
// handles it. The page keeps an entry of ours on top, so back never leaves it.
class HistoryKeys final : public Keys {
public:
    [[nodiscard]] Subscription onKey(std::function<bool(Key)> handler) override;
    bool dispatch(Key key);  // true when a handler took it

private:
    HandlerList<bool(Key)> handlers_;
};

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

// What the content area measures on the page now.
struct DisplayFacts {
    double pixelsPerUnit = 1;  // device pixels per content unit
    int pixelWidth = 768;      // page width in device pixels
    double dotsPerInch = 96;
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
