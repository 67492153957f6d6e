#pragma once

#include <optional>
#include <string>

#include "platform/geometry.h"
#include "platform/node.h"
#include "platform/web/aria_mirror.h"
#include "platform/web/canvas_painter.h"
#include "platform/web/content_transform.h"
#include "platform/web/field_inputs.h"
#include "platform/web/page_parts.h"

namespace platform {
class KeyInput;
class Runtime;
class Stage;
enum class InputKey;
}  // namespace platform

namespace platform::web {

class CanvasMetrics;
class WebClock;

// The app's page: paints the stage letterboxed on the canvas at the device
// pixel ratio, following resizes and orientation; turns pointer events into
// touches in content units and the wheel and keys into KeyInput's (the
// focus ring drawn over the content); keeps the HTML inputs over their text
// fields and the accessibility mirror (AriaMirror) over the content.
// Frames come from requestAnimationFrame only while something moves or
// changed; otherwise the page sleeps until the next event or the runtime's
// next one-shot timer. A frame whose changes all lie inside one clipping
// node (a list scrolling under a still header) paints that node's box alone:
// the canvas keeps the rest from the frame before.
class Page {
public:
    static constexpr Color kBars = Color::rgb(18, 18, 20);           // outside the content area
    static constexpr Color kBackground = Color::rgb(255, 255, 255);  // under the screens
    static constexpr Color kRing = Color::rgb(20, 110, 220);         // the keyboard focus ring

    Page(Runtime& runtime, WebClock& clock, Stage& stage, const CanvasMetrics& metrics, KeyInput& input);
    ~Page();
    Page(const Page&) = delete;
    Page& operator=(const Page&) = delete;

    // ---- geometry
    [[nodiscard]] ContentTransform transform() const { return ContentTransform::fit(width_, height_); }
    [[nodiscard]] DisplayFacts display() const;

    // ---- page events
    void resized();
    void frame();
    void wake();  // the timer for the runtime's next one-shot fired
    void pointer(TouchPhase phase, Point page, double stamp);  // stamp: the event's, on the page's clock
    void wheel(Point page, double dy);  // dy in CSS pixels, positive when the content should move up
    bool key(InputKey key, bool down);   // true when the app took it
    void fieldEvent(int id, FieldInputs::Event event, std::string text) { fields_.report(id, event, std::move(text)); }
    // An image's pixels arrived after frames that drew nothing for it: draw again.
    void imageArrived();
    // The accessibility mirror's calls from the page: an assistive tool's request, the deferred update.
    void ariaRequest(std::uint64_t id, AriaMirror::Request request) { mirror_.act(id, request); }
    void ariaSync() { mirror_.sync(); }

    [[nodiscard]] long framesPainted() const { return framesPainted_; }
    [[nodiscard]] long partsPainted() const { return partsPainted_; }  // of those, the ones that painted a part

private:
    void requestFrame();
    void reschedule();
    void paint();
    void paintRing(const CanvasPainter::Matrix& content) const;

    Runtime& runtime_;
    WebClock& clock_;
    Stage& stage_;
    KeyInput& input_;
    CanvasPainter painter_;
    FieldInputs fields_;
    AriaMirror mirror_;  // after fields_: it names their inputs
    double width_ = kContentWidth, height_ = kContentHeight, ratio_ = 1;
    bool touching_ = false;  // a press that began inside the content area is under way
    bool repaint_ = true;    // the page or an image changed: paint all, even if the stage did not
    std::optional<RectF> ring_;  // the focus ring last painted
    std::optional<Millis> timerDue_;  // what the page's timer is set for
    long framesPainted_ = 0, partsPainted_ = 0;
};

}  // namespace platform::web
