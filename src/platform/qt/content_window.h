#pragma once

#include <functional>

#include <QWidget>

#include "platform/key_input.h"
#include "platform/node.h"
#include "platform/qt/accessible_tree.h"
#include "platform/qt/content_transform.h"
#include "platform/qt/desktop_device.h"
#include "platform/qt/field_overlays.h"
#include "platform/qt/stage_painter.h"

namespace platform::qt {

class EventClock;
class FontMetrics;
class ImageCache;

// The app's window: paints the stage letterboxed into itself with the focus
// ring over it, turns mouse presses into touches in content units, the wheel
// and the desktop keys into KeyInput's (also while a native editor has the
// keyboard), and keeps the native editors over their text fields.
class ContentWindow final : public QWidget {
public:
    static constexpr Color kBars = Color::rgb(206, 208, 212);        // outside the content area: a calm grey
    static constexpr Color kBackground = Color::rgb(255, 255, 255);  // under the screens
    static constexpr Color kRing = Color::rgb(20, 110, 220);         // the focus ring
    // Below this the texts stop being legible (logical pixels).
    static constexpr QSize kMinimumSize{360, 640};

    ContentWindow(Stage& stage, EventClock& clock, const ImageCache& images, const FontMetrics& metrics,
                  KeyInput& input);
    // Closing the window: the app ends as on an exit request.
    std::function<void()> onClose;
    // Once, from the event loop, after the first frame that showed a screen.
    std::function<void()> onFirstScreen;

    // ---- geometry
    [[nodiscard]] ContentTransform transform() const;
    [[nodiscard]] DisplayFacts display() const;
    [[nodiscard]] QSize sizeHint() const override;  // the screen's height at the content aspect

    // ---- frames: coalesced; takes the stage's changes, moves the editors,
    // then repaints
    void requestFrame();
    [[nodiscard]] long framesPainted() const { return framesPainted_; }
    [[nodiscard]] FieldOverlays& fields() { return fields_; }
    [[nodiscard]] AccessibleTree& accessible() { return accessible_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void touch(TouchPhase phase, QPointF windowPos);
    // A key for KeyInput; `inField` when a native editor has the keyboard,
    // which keeps the keys that edit. True when it was taken.
    bool key(QKeyEvent& event, bool inField);
    void paintRing(QPainter& painter) const;

    Stage& stage_;
    EventClock& clock_;
    KeyInput& input_;
    StagePainter painter_;
    FieldOverlays fields_;
    AccessibleTree accessible_;  // after the editors it names
    bool touching_ = false;  // a press that began inside the content area is under way
    bool framePending_ = false;
    long framesPainted_ = 0;
};

}  // namespace platform::qt
