#include "platform/web/page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/focus.h"
#include "platform/key_input.h"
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

// Whether painting `node` would put anything on the canvas.
bool drawsAnything(const Node& node) {
    if (!node.visible() || node.alpha() <= 0) return false;
    if (node.kind() != NodeKind::Group) return true;
    return std::any_of(node.children().begin(), node.children().end(),
                       [](const auto& child) { return drawsAnything(*child); });
}

constexpr double kCssDotsPerInch = 96;  // a CSS inch, before the device pixel ratio
constexpr double kRingWidth = 5, kRingRadius = 10;  // content units, as on the desktop

}  // namespace

Page::Page(Runtime& runtime, WebClock& clock, Stage& stage, const CanvasMetrics& metrics, KeyInput& input)
    : runtime_(runtime), clock_(clock), stage_(stage), input_(input), painter_(metrics), fields_(stage, clock),
      mirror_(stage, runtime, clock, fields_) {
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
    // Asked after every frame: the page's timer is set again only when the time it waits for changed.
    const std::optional<Millis> due = runtime_.hasTimers() ? std::optional(runtime_.nextTimerDue()) : std::nullopt;
    if (due == timerDue_) return;
    timerDue_ = due;
    if (!due) {
        telva_set_timer(-1);
        return;
    }
    // The runtime may lag real time (it moves only on events): count from now.
    const auto wait = std::max(Millis{0}, *due - clock_.elapsed());
    telva_set_timer(double(wait.count()));
}

void Page::frame() {
    clock_.sync();  // tweens and momentum step to now
    if (stage_.dirty() || repaint_) paint();
    if (runtime_.wantsFrames()) requestFrame();
}

void Page::wake() {
    timerDue_.reset();  // the page's timer fired
    clock_.sync();
}

void Page::paint() {
    // A part only over a picture the canvas still has: not the first, not after a resize cleared it.
    const Node* clip = repaint_ || framesPainted_ == 0 ? nullptr : stage_.dirtyClip();
    stage_.clearDirty();
    repaint_ = false;
    const ContentTransform t = transform();
    // Inputs move before the paint so they land with the frame that moved their fields.
    fields_.sync(t);
    const RectF area = t.contentArea();
    if (framesPainted_ == 0 && !drawsAnything(stage_.root())) {
        // The empty display before the first screen is the page's own backdrop, not a canvas picture:
        // the canvas's first picture is the dearest of all on a phone (its memory, its first hand-over
        // to the compositor), and would hold up the start-up's replies for a display with nothing on it.
        telva_canvas_backdrop(width_, height_, rgba(kBars), area.x, area.y, area.width, area.height,
                              rgba(kBackground));
        return;
    }
    const double k = ratio_ * t.scale;
    const CanvasPainter::Matrix content{k, 0, 0, k, ratio_ * area.x, ratio_ * area.y};
    // The ring is drawn over every clip: where it moved, everything is painted.
    const auto ring = stage_.focus().ring();
    if (ring != ring_) clip = nullptr;
    ring_ = ring;
    auto part = clip ? CanvasPainter::clipBox(*clip, content) : std::nullopt;
    // A part lies inside the content area's whole pixels: along its edges the canvas blends the content
    // with the bars, and a part that took in those pixels would blend them another way.
    const CanvasPainter::Box inner{std::ceil(content.e), std::ceil(content.f),
                                   std::floor(content.e + kContentWidth * k), std::floor(content.f + kContentHeight * k)};
    if (part && (part->left < inner.left || part->top < inner.top || part->right > inner.right ||
                 part->bottom > inner.bottom)) {
        part.reset();
    }
    const CanvasPainter::Box box = part.value_or(CanvasPainter::Box{0, 0, -1, 0});  // a negative width: all
    telva_canvas_begin(width_, height_, ratio_, rgba(kBars), area.x, area.y, area.width, area.height,
                       rgba(kBackground), box.left, box.top, box.right - box.left, box.bottom - box.top);
    if (part) ++partsPainted_;
    painter_.paint(stage_.root(), content, part);
    paintRing(content);
    telva_canvas_end();
    ++framesPainted_;
    mirror_.painted(t);
}

void Page::pointer(TouchPhase phase, Point page, double stamp) {
    const ContentTransform t = transform();
    if (phase == TouchPhase::Began) {
        if (touching_ || !t.contentArea().contains(page)) return;  // a press on the bars
        touching_ = true;
    } else if (!touching_) {
        return;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touching_ = false;
    clock_.sync();
    stage_.touch(phase, t.toContent(page), clock_.eventTime(stamp));
    if (!touching_) mirror_.touchEnded();
}

void Page::paintRing(const CanvasPainter::Matrix& content) const {
    const auto ring = stage_.focus().ring();
    if (!ring) return;
    // Drawn just inside the box, so a row's ring is not cut by its list's clip.
    const double inset = kRingWidth / 2;
    painter_.placeAt(content, ring->x + inset, ring->y + inset);
    telva_canvas_rect(ring->width - 2 * inset, ring->height - 2 * inset, 0, 0, 0, rgba(kRing), kRingWidth, kRingRadius);
}

void Page::wheel(Point page, double dy) {
    const ContentTransform t = transform();
    if (t.scale <= 0) return;
    clock_.sync();
    input_.wheel(t.toContent(page), dy / t.scale, clock_.now());
}

bool Page::key(InputKey key, bool down) {
    clock_.sync();
    return down ? input_.keyDown(key, clock_.now()) : input_.keyUp(key, clock_.now());
}

}  // namespace platform::web
