#include "platform/qt/content_window.h"

#include <optional>
#include <utility>

#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWheelEvent>

#include "platform/focus.h"
#include "platform/metrics.h"
#include "platform/qt/event_clock.h"
#include "platform/stage.h"

namespace platform::qt {
namespace {

QColor qColor(Color c) { return QColor(c.r, c.g, c.b, c.a); }

constexpr double kRingWidth = 5, kRingRadius = 10;  // content units
// One notch of a wheel without pixel deltas (120 eighths of a degree).
constexpr double kUnitsPerNotch = metrics::kRowHeight;

// The desktop's keys as KeyInput knows them. In a native editor the keys
// that edit text stay with the editor: Return (its own submit), Space,
// Backspace, Home / End and the arrows.
std::optional<InputKey> inputKey(const QKeyEvent& event, bool inField) {
    const auto mods = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool plain = mods == Qt::NoModifier;
    switch (event.key()) {
        case Qt::Key_Tab:
            if (plain) return InputKey::Tab;
            if (mods == Qt::ShiftModifier) return InputKey::BackTab;
            return std::nullopt;
        case Qt::Key_Backtab: return InputKey::BackTab;
        case Qt::Key_Escape: return InputKey::Back;
        case Qt::Key_Left:
            if (mods == Qt::AltModifier) return InputKey::Back;
            break;
        case Qt::Key_Back: return InputKey::Back;
        case Qt::Key_Q:
            if (mods == Qt::ControlModifier) return InputKey::Quit;
            return std::nullopt;
        case Qt::Key_PageUp: return InputKey::PageUp;
        case Qt::Key_PageDown: return InputKey::PageDown;
        default: break;
    }
    if (inField || !plain) return std::nullopt;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return InputKey::Enter;
        case Qt::Key_Space: return InputKey::Space;
        case Qt::Key_Backspace: return InputKey::Back;
        case Qt::Key_Up: return InputKey::Up;
        case Qt::Key_Down: return InputKey::Down;
        case Qt::Key_Home: return InputKey::Home;
        case Qt::Key_End: return InputKey::End;
        default: return std::nullopt;
    }
}

}  // namespace

ContentWindow::ContentWindow(Stage& stage, EventClock& clock, const ImageCache& images, const FontMetrics& metrics,
                             KeyInput& input)
    : stage_(stage), clock_(clock), input_(input), painter_(images, metrics), fields_(*this, stage, clock, metrics),
      accessible_(*this, stage, clock.runtime(), clock, fields_) {
    setWindowTitle(QStringLiteral("TELVA"));
    setMinimumSize(kMinimumSize);
    fields_.onKey = [this](QKeyEvent& event) { return key(event, true); };
    // Clicking the content leaves the focus in a text field, as tapping
    // beside a native field does; keys still reach us through the editors.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

ContentTransform ContentWindow::transform() const { return ContentTransform::fit(QSizeF(size())); }

DisplayFacts ContentWindow::display() const {
    const double ratio = devicePixelRatioF();
    const QScreen* shown = screen();
    return DisplayFacts{
        .pixelsPerUnit = transform().scale * ratio,
        .pixelWidth = int(width() * ratio + 0.5),
        .dotsPerInch = shown ? shown->logicalDotsPerInch() : 96,
    };
}

QSize ContentWindow::sizeHint() const {
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // Most of the available height, leaving room for the window frame.
    const int height = shown ? int(shown->availableGeometry().height() * 0.92) : 900;
    return {int(height * kContentWidth / kContentHeight + 0.5), height};
}

void ContentWindow::requestFrame() {
    if (framePending_) return;
    framePending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            framePending_ = false;
            // The stage counts as handed over here, not at the paint: a
            // hidden or minimised window gets no paint, and every later
            // change must still reach the editors.
            stage_.clearDirty();
            // Editors move before the paint so they land with the frame that
            // moved their fields.
            fields_.sync(transform());
            accessible_.sync();
            update();
        },
        Qt::QueuedConnection);
}

void ContentWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const ContentTransform t = transform();
    const QRectF area = t.contentArea();
    painter.fillRect(rect(), qColor(kBars));
    painter.setClipRect(area);
    painter.fillRect(area, qColor(kBackground));
    painter.translate(t.offset);
    painter.scale(t.scale, t.scale);
    painter_.paint(painter, stage_.root());
    paintRing(painter);
    ++framesPainted_;
    if (onFirstScreen && !stage_.screenLayer().children().empty()) {
        // Queued: the frame reaches the screen first.
        QMetaObject::invokeMethod(this, std::exchange(onFirstScreen, nullptr), Qt::QueuedConnection);
    }
}

void ContentWindow::paintRing(QPainter& painter) const {
    const auto ring = stage_.focus().ring();
    if (!ring) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(qColor(kRing), kRingWidth));
    painter.setBrush(Qt::NoBrush);
    // Drawn just inside the box, so a row's ring is not cut by its list's clip.
    const double inset = kRingWidth / 2;
    painter.drawRoundedRect(QRectF(ring->x + inset, ring->y + inset, ring->width - 2 * inset, ring->height - 2 * inset),
                            kRingRadius, kRingRadius);
}

void ContentWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    requestFrame();
}

void ContentWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    requestFrame();
}

void ContentWindow::touch(TouchPhase phase, QPointF windowPos) {
    clock_.sync();
    stage_.touch(phase, transform().toContent(windowPos), clock_.now());
}

void ContentWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        clock_.sync();
        input_.keyDown(InputKey::Back, clock_.now());
        return;
    }
    if (event->button() != Qt::LeftButton || touching_) return;
    if (!transform().contentArea().contains(event->position())) return;  // a press on the bars
    touching_ = true;
    touch(TouchPhase::Began, event->position());
}

void ContentWindow::mouseMoveEvent(QMouseEvent* event) {
    if (touching_) touch(TouchPhase::Moved, event->position());
}

void ContentWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !touching_) return;
    touching_ = false;
    touch(TouchPhase::Ended, event->position());
}

// Tab never reaches keyPressEvent (QWidget::event moves the focus itself), so
// the keys are taken here.
bool ContentWindow::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (key(static_cast<QKeyEvent&>(*event), false)) return true;
    }
    return QWidget::event(event);
}

bool ContentWindow::key(QKeyEvent& event, bool inField) {
    const auto mapped = inputKey(event, inField);
    if (!mapped) return false;
    clock_.sync();
    // Holding Enter, Space, a back key or Ctrl+Q acts once; Tab, the arrows
    // and the page keys repeat.
    const bool once = *mapped == InputKey::Enter || *mapped == InputKey::Space || *mapped == InputKey::Back ||
                      *mapped == InputKey::Quit;
    if (event.isAutoRepeat() && once) return true;
    if (event.type() == QEvent::KeyPress) input_.keyDown(*mapped, clock_.now());
    else input_.keyUp(*mapped, clock_.now());
    event.accept();
    return true;
}

void ContentWindow::wheelEvent(QWheelEvent* event) {
    const ContentTransform t = transform();
    // Pixel deltas (touchpads) scroll by exactly what the fingers moved;
    // wheel notches glide a row each.
    const QPoint pixels = event->pixelDelta();
    const bool notches = pixels.isNull();
    const double dy = notches ? -event->angleDelta().y() / 120.0 * kUnitsPerNotch : -double(pixels.y()) / t.scale;
    clock_.sync();
    input_.wheel(t.toContent(event->position()), dy, clock_.now(), notches);
    event->accept();
}

void ContentWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (onClose) onClose();
}

void ContentWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window that loses activation mid-press (an alert popped up) may never
    // see the release: end the touch as cancelled.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && touching_) {
        touching_ = false;
        const QPointF last = mapFromGlobal(QCursor::pos());
        touch(TouchPhase::Cancelled, last);
    }
}

}  // namespace platform::qt
