#pragma once

#include <QWidget>

#include "platform/node.h"
#include "platform/qt/content_transform.h"
#include "platform/qt/desktop_device.h"
#include "platform/qt/field_overlays.h"
#include "platform/qt/stage_painter.h"

namespace platform::qt {

class EventClock;
class FontMetrics;
class ImageCache;
class KeyDispatch;

// The app's window: paints the stage letterboxed into itself, turns mouse
// presses into touches in content units and the back keys (Escape, Alt+Left)
// into Key::Back, and keeps the native editors over their text fields.
class ContentWindow final : public QWidget {
public:
    static constexpr Color kBars = Color::rgb(18, 18, 20);         // outside the content area
    static constexpr Color kBackground = Color::rgb(255, 255, 255);  // under the screens

    ContentWindow(Stage& stage, EventClock& clock, const ImageCache& images, const FontMetrics& metrics,
                  KeyDispatch& keys);

    // ---- geometry
    [[nodiscard]] ContentTransform transform() const;
    [[nodiscard]] DisplayFacts display() const;
    [[nodiscard]] QSize sizeHint() const override;  // the screen's height at the content aspect

    // ---- frames: coalesced; takes the stage's changes, moves the editors,
    // then repaints
    void requestFrame();
    [[nodiscard]] long framesPainted() const { return framesPainted_; }
    [[nodiscard]] FieldOverlays& fields() { return fields_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void touch(TouchPhase phase, QPointF windowPos);

    Stage& stage_;
    EventClock& clock_;
    KeyDispatch& keys_;
    StagePainter painter_;
    FieldOverlays fields_;
    bool touching_ = false;  // a press that began inside the content area is under way
    bool framePending_ = false;
    long framesPainted_ = 0;
};

}  // namespace platform::qt
