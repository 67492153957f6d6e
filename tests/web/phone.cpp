#include "web/phone.h"

#include <algorithm>
#include <thread>

namespace web {

namespace {

constexpr double kContentWidth = 768, kContentHeight = 1366;
constexpr double kTapMs = 60;  // finger down to up in a tap
const std::string kAndroidVersion = "14";

double nowSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

Json androidMetadata(bool mobile) {
    const Json brands = Json::array({{{"brand", "Chromium"}, {"version", "126"}}, {{"brand", "Not.A/Brand"}, {"version", "24"}}});
    return {{"brands", brands}, {"fullVersionList", brands}, {"platform", "Android"},
            {"platformVersion", kAndroidVersion}, {"architecture", ""}, {"model", ""}, {"mobile", mobile}};
}

}  // namespace

// The reduced user agents of an Android browser (the model is always "K"): with "Mobile" on a phone,
// without on a tablet.
Device Device::phone() {
    return {"phone", 390, 844, 3,
            "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Mobile Safari/537.36"};
}

Device Device::tablet() {
    return {"tablet", 768, 1024, 2,
            "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0.0.0 Safari/537.36"};
}

void emulate(Page& page, const Device& device) {
    const bool phone = device.userAgent.find(" Mobile ") != std::string::npos;
    page.send("Emulation.setDeviceMetricsOverride",
              {{"width", device.width}, {"height", device.height}, {"deviceScaleFactor", device.scale},
               {"mobile", true}, {"screenWidth", device.width}, {"screenHeight", device.height},
               {"screenOrientation", {{"type", "portraitPrimary"}, {"angle", 0}}}});
    page.send("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}});
    page.send("Emulation.setEmitTouchEventsForMouse", {{"enabled", true}, {"configuration", "mobile"}});
    page.send("Emulation.setUserAgentOverride",
              {{"userAgent", device.userAgent}, {"platform", "Linux armv8l"}, {"acceptLanguage", "es-CO,es"},
               {"userAgentMetadata", androidMetadata(phone)}});
}

Letterbox Letterbox::of(const Device& device) {
    Letterbox box;
    box.scale = std::min(device.width / kContentWidth, device.height / kContentHeight);
    box.left = (device.width - kContentWidth * box.scale) / 2;
    box.top = (device.height - kContentHeight * box.scale) / 2;
    return box;
}

Finger::Finger(Page& page) : page_(page), clock_(nowSeconds()) {}

void Finger::touch(const std::string& type, double x, double y) {
    Json points = Json::array();
    if (type != "touchEnd") points.push_back({{"x", x}, {"y", y}, {"radiusX", 4}, {"radiusY", 4}, {"id", 1}});
    page_.send("Input.dispatchTouchEvent", {{"type", type}, {"touchPoints", points}, {"timestamp", clock_}});
}

void Finger::tap(double x, double y) {
    clock_ = std::max(clock_, nowSeconds());
    touch("touchStart", x, y);
    clock_ += kTapMs / 1000;
    touch("touchEnd", x, y);
}

void Finger::drag(double fromX, double fromY, double toX, double toY, int steps, double stepMs, double holdMs) {
    press(fromX, fromY);
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        moveTo(fromX + (toX - fromX) * t, fromY + (toY - fromY) * t, stepMs);
    }
    if (holdMs > 0) moveTo(toX, toY, holdMs);  // still there: the speed the app measures falls to nothing
    lift(toX, toY);
}

void Finger::press(double x, double y) {
    clock_ = std::max(clock_, nowSeconds());
    touch("touchStart", x, y);
}

void Finger::moveTo(double x, double y, double afterMs) {
    clock_ += afterMs / 1000;
    touch("touchMove", x, y);
}

void Finger::lift(double x, double y) { touch("touchEnd", x, y); }

void Finger::hold(double x, double y, double ms) {
    clock_ = std::max(clock_, nowSeconds());
    touch("touchStart", x, y);
    // A long press is told by the browser's own timers, so the finger really stays down.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms));
    clock_ = std::max(clock_ + ms / 1000, nowSeconds());
    touch("touchEnd", x, y);
}

void Finger::doubleTap(double x, double y) {
    tap(x, y);
    clock_ += 0.1;
    tap(x, y);
}

}  // namespace web
