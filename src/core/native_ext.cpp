#include "core/native_ext.h"

#include "platform/services.h"

namespace core::nativeExt {

namespace {
constexpr double kMargin = 20;  // content units around the text, before the device factor
}

double deviceFactor(const platform::DeviceInfo& device) {
    if (device.platformName == "iPhone OS") {
        const bool tablet = device.model == "iPad" || device.model == "iPad Simulator";
        return double(device.pixelWidth) / (tablet ? 768.0 : 320.0);
    }
    if (device.platformName == "Android") return device.density / 160.0;
    return 1;
}

ScaledTextField newScaledTextField(platform::Services& services, double x, double y, double width, double size) {
    const platform::DeviceInfo device = services.device.info();
    // h: the height of a one-line text showing "X" at that size, its line box.
    const double h = services.metrics.lineBox(platform::Font{.size = size});
    const double scale = device.contentScaleX > 0 ? device.contentScaleX : 1;
    double d = deviceFactor(device);
    if (!(d > 0)) d = 1;  // a device reporting no width or density must not divide by zero
    const double fontSize = size / scale / d;
    const double margin = kMargin * scale * d;
    auto field = std::make_unique<platform::TextField>(width, h + margin);
    field->setAnchor(0.5, 0.5);
    field->setPosition(x, y);
    // f is the native size a phone's field takes (points of the device); the
    // node keeps its size in content units, which our backend scales with the
    // window, so it stores f converted back: f × scale × d.
    field->setFontSize(fontSize * scale * d);
    return {std::move(field), fontSize};
}

}  // namespace core::nativeExt
