/*
 * Starts a virtual X server and reports when a window on it shows more than one plain colour. The
 * FrameWatcher constructor keeps its connection only if the damage extension and the event
 * selection on the root window both work; waitForContent then runs the event loop. Create events
 * enter a window in a map together with a damage object, configure events keep its size current,
 * and damage events lead to a read of its pixels. The map outlives each wait, so a later call
 * still knows the windows found earlier.
 */
#include "x_display.h"

#include <poll.h>

#include <cstdlib>
#include <vector>

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include "clocks.h"

namespace bench {

// ---- VirtualDisplay -----------------------------------------------------------------

VirtualDisplay::VirtualDisplay(int width, int height)
    : server_({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0",
               std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp", "-br", "-noreset"},
              {}) {
    // Xvfb writes the display number it took once it accepts connections.
    const auto line = server_.waitForLine("", 20);
    // Without a line the name stays empty, which is what ready() tests; a line "99" gives ":99".
    if (line && !line->empty()) name_ = ":" + *line;
}

// ---- FrameWatcher -------------------------------------------------------------------

namespace {

// Replies, errors and events from xcb are allocated with malloc and belong to the caller. This
// frees them on every way out of the scope, and a null pointer does no harm.
template <typename T>
struct Freed {
    T* p;
    ~Freed() { std::free(p); }
};

}  // namespace

FrameWatcher::FrameWatcher(const std::string& display) {
    int screenNumber = 0;
    // xcb_connect returns an object even when it fails, so the error has to be asked for and the
    // object still has to be disconnected.
    xcb_connection_t* c = xcb_connect(display.c_str(), &screenNumber);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (!damage || !damage->present) {
        xcb_disconnect(c);
        return;
    }
    // The server assigns extension event codes at run time, so the base is kept for the event loop
    // to compare against.
    damageEvent_ = damage->first_event;
    // The extension answers nothing before its version has been asked.
    Freed<xcb_damage_query_version_reply_t> version{xcb_damage_query_version_reply(
        c, xcb_damage_query_version(c, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr)};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    root_ = screens.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    Freed<xcb_generic_error_t> error{
        xcb_request_check(c, xcb_change_window_attributes_checked(c, root_, XCB_CW_EVENT_MASK, &mask))};
    if (error.p) {
        xcb_disconnect(c);
        return;
    }
    // Set only after every step has passed, so the early returns above leave ready() false and the
    // destructor with nothing to close.
    connection_ = c;
}

FrameWatcher::~FrameWatcher() {
    if (connection_) xcb_disconnect(connection_);
}

bool FrameWatcher::hasContent(unsigned window, const Window& w) const {
    // For 800x600 this skips 80 and 60 pixels at each edge and reads the 640x480 in the middle.
    const int x0 = w.width / 10, y0 = w.height / 10, width = w.width - 2 * x0, height = w.height - 2 * y0;
    if (width <= 0 || height <= 0) return false;
    Freed<xcb_get_image_reply_t> image{xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x0), int16_t(y0), uint16_t(width),
                      uint16_t(height), ~0u),
        nullptr)};
    if (!image.p) return false;  // not viewable (yet)
    const auto* pixels = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.p));
    const int count = xcb_get_image_data_length(image.p) / 4;
    if (count == 0) return false;
    // A pixel holds 24 bits of colour in 32, so the top byte is left out of the comparison.
    const uint32_t first = pixels[0] & 0xffffff;
    for (int i = 1; i < count; ++i) {
        if ((pixels[i] & 0xffffff) != first) return true;
    }
    return false;
}

double FrameWatcher::waitForContent(double seconds) {
    if (!connection_) return -1;
    const double limit = wallSeconds() + seconds;
    pollfd fd{.fd = xcb_get_file_descriptor(connection_), .events = POLLIN, .revents = 0};
    while (true) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event) {
            if (xcb_connection_has_error(connection_)) return -1;
            // Rounded up by one millisecond below: 0.4 ms left would become a timeout of 0 and
            // make the loop spin.
            const double left = limit - wallSeconds();
            if (left <= 0) return -1;
            (void)poll(&fd, 1, int(left * 1000) + 1);
            continue;
        }
        // Taken before the pixels are fetched, so the round trip to the server does not count in
        // the result.
        const double at = wallSeconds();
        Freed<xcb_generic_event_t> held{event};
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (created->parent != root_) continue;
            Window& w = windows_[created->window];
            w.width = created->width;
            w.height = created->height;
            w.damage = xcb_generate_id(connection_);
            xcb_damage_create(connection_, w.damage, created->window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            // Requests wait in a buffer on the client side; without the flush the loop could sleep
            // in poll before the server has heard of the damage object.
            xcb_flush(connection_);
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configured = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            const auto it = windows_.find(configured->window);
            if (it == windows_.end()) continue;
            it->second.width = configured->width;
            it->second.height = configured->height;
        } else if (type == damageEvent_ + XCB_DAMAGE_NOTIFY) {
            const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            const auto it = windows_.find(damaged->drawable);
            if (it == windows_.end()) continue;
            // Cleared, so the next drawing reports again.
            xcb_damage_subtract(connection_, it->second.damage, XCB_NONE, XCB_NONE);
            if (hasContent(damaged->drawable, it->second)) return at;
        }
    }
}

}  // namespace bench
