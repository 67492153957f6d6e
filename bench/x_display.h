#pragma once

// The virtual X display of the start-up benchmark, and the watcher that sees
// a window's frames from outside the process that draws them: it follows
// the windows made on the display, and on each damage event reads the
// window's pixels back from the server.

#include <map>
#include <memory>
#include <string>

#include "child_process.h"

struct xcb_connection_t;

namespace bench {

// Xvfb on a free display number, with one screen of the given size (a plain
// black root, no window manager), for the life of the object.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    [[nodiscard]] bool ready() const { return !name_.empty(); }
    [[nodiscard]] const std::string& name() const { return name_; }  // ":N"

private:
    ChildProcess server_;
    std::string name_;
};

// Watches the top-level windows made on `display` after it connected.
class FrameWatcher {
public:
    explicit FrameWatcher(const std::string& display);
    ~FrameWatcher();
    FrameWatcher(const FrameWatcher&) = delete;
    FrameWatcher& operator=(const FrameWatcher&) = delete;

    [[nodiscard]] bool ready() const { return connection_ != nullptr; }
    // The monotonic time (wallSeconds) at which a damage event brought a
    // frame whose middle (80 % of width and height) is not one plain colour;
    // negative after `seconds` without one.
    [[nodiscard]] double waitForContent(double seconds);

private:
    struct Window {
        unsigned damage = 0;
        int width = 0, height = 0;
    };
    [[nodiscard]] bool hasContent(unsigned window, const Window& w) const;

    xcb_connection_t* connection_ = nullptr;
    unsigned root_ = 0;
    int damageEvent_ = -1;  // first event code of the damage extension
    std::map<unsigned, Window> windows_;
};

}  // namespace bench
