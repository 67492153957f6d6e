#include "platform/web/page.h"

#include <algorithm>
#include <array>

#include "platform/runtime.h"
#include "platform/stage.h"
#include "platform/web/browser.h"
#include "platform/web/canvas_metrics.h"
#include "platform/web/web_clock.h"

namespace platform::web {

namespace {

std::uint32_t rgba(Color c) {
    return (std::uint32_t(c.r) << 24) | (std::uint32_t(c.g) << 16) | (std::uint32_t(c.b) << 8) | c.a;
}

constexpr double kCssDotsPerInch = 96;  // a CSS inch, before the device pixel ratio

}  // namespace

Page::Page(Runtime& runtime, WebClock& clock, Stage& stage, const CanvasMetrics& metrics)
    : runtime_(runtime), clock_(clock), stage_(stage), painter_(metrics), fields_(stage, clock) {
    runtime_.onScheduleChanged = [this] { reschedule(); };
    clock_.afterSync = [this] { reschedule(); };
    stage_.onDirty = [this] { requestFrame(); };
    resized();
}

Page::~Page() {
    runtime_.onScheduleChanged = nullptr;
    clock_.afterSync = nullptr;
    stage_.onDirty = nullptr;
}

DisplayFacts Page::display() const {
    return DisplayFacts{
        .pixelsPerUnit = transform().scale * ratio_,
        .pixelWidth = int(width_ * ratio_ + 0.5),
        .dotsPerInch = kCssDotsPerInch * ratio_,
    };
}

void Page::resized() {
    std::array<double, 3> size{};
    telva_view_size(size.data());
    width_ = std::max(1.0, size[0]);
    height_ = std::max(1.0, size[1]);
    ratio_ = size[2] > 0 ? size[2] : 1;
    repaint_ = true;
    requestFrame();
}

void Page::imageArrived() {
    repaint_ = true;
    requestFrame();
}

void Page::requestFrame() { telva_request_frame(); }

void Page::reschedule() {
    if (runtime_.wantsFrames()) requestFrame();
    if (!runtime_.hasTimers()) {
        telva_set_timer(-1);
        return;
    }
    // The runtime may lag real time (it moves only on events): count from now.
    const auto wait = std::max(Millis{0}, runtime_.nextTimerDue() - clock_.elapsed());
    telva_set_timer(double(wait.count()));
}

void Page::frame() {
    clock_.sync();  // tweens and momentum step to now
    if (stage_.dirty() || repaint_) paint();
    if (runtime_.wantsFrames()) requestFrame();
}

void Page::wake() { clock_.sync(); }

void Page::paint() {
    stage_.clearDirty();
    repaint_ = false;
    const ContentTransform t = transform();
    // Inputs move before the paint so they land with the frame that moved their fields.
    fields_.sync(t);
    const RectF area = t.contentArea();
    telva_canvas_begin(width_, height_, ratio_, rgba(kBars), area.x, area.y, area.width, area.height,
                       rgba(kBackground), t.scale);
    painter_.paint(stage_.root());
    telva_canvas_end();
    ++framesPainted_;
}

void Page::pointer(TouchPhase phase, Point page) {
    const ContentTransform t = transform();
    if (phase == TouchPhase::Began) {
        if (touching_ || !t.contentArea().contains(page)) return;  // a press on the bars
        touching_ = true;
    } else if (!touching_) {
        return;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touching_ = false;
    clock_.sync();
    stage_.touch(phase, t.toContent(page), clock_.now());
}

void Page::wheel(Point, double, double) {
    // TODO(#20): hand wheel scrolling to the platform layer's entry point once it has one.
}

}  // namespace platform::web
