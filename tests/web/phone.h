#pragma once

#include <ostream>
#include <string>

#include "web/cdp.h"

// Phone and tablet emulation on a Chromium page, and touch input the way a finger gives it: the page sees
// a mobile viewport at the device's pixel ratio, touch events (and the pointer events they make), and the
// user agent of an Android browser.
namespace web {

struct Device {
    std::string name;  // for screenshot folders: "phone", "tablet"
    int width = 0, height = 0;  // CSS pixels, portrait
    double scale = 1;            // device pixel ratio
    std::string userAgent;

    [[nodiscard]] static Device phone();   // 390 × 844 at 3×
    [[nodiscard]] static Device tablet();  // 768 × 1024 at 2×
};
inline void PrintTo(const Device& device, std::ostream* out) { *out << device.name; }

// Applies the device to the page: metrics, touch, user agent (with its client-hint metadata).
void emulate(Page& page, const Device& device);

// Where the 768 × 1366 content area sits in the viewport: letterboxed, centred.
struct Letterbox {
    double scale = 1, left = 0, top = 0;
    [[nodiscard]] static Letterbox of(const Device& device);
    [[nodiscard]] double x(double contentX) const { return left + contentX * scale; }
    [[nodiscard]] double y(double contentY) const { return top + contentY * scale; }
};

// A finger on the page, in CSS pixels (Letterbox turns content units into them). Every event carries its own time stamp, so a drag's speed (and
// with it the momentum the app gives a list) is the same however fast the machine runs the test.
class Finger {
public:
    explicit Finger(Page& page);

    void tap(double x, double y);
    // From one point to another in `steps` moves `stepMs` apart, then lifted: at once (a flick), or after
    // standing still for `holdMs` (by the time stamps: the app times touches by them, not by arrival).
    void drag(double fromX, double fromY, double toX, double toY, int steps = 8, double stepMs = 16,
              double holdMs = 0);
    // Pressed for `ms` without moving, then lifted.
    void hold(double x, double y, double ms);
    // A gesture in parts, to look at the page while the finger is down: a move comes `afterMs` after
    // the step before it.
    void press(double x, double y);
    void moveTo(double x, double y, double afterMs);
    void lift(double x, double y);
    void doubleTap(double x, double y);

private:
    void touch(const std::string& type, double x, double y);
    Page& page_;
    double clock_;  // seconds since the epoch, the protocol's unit for touch time stamps
};

}  // namespace web
