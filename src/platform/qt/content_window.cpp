#include "platform/qt/content_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "platform/qt/event_clock.h"
#include "platform/qt/key_dispatch.h"
#include "platform/stage.h"

namespace platform::qt {
namespace {

QColor qColor(Color c) { return QColor(c.r, c.g, c.b, c.a); }

bool backKey(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Escape) return true;
    return event.key() == Qt::Key_Left && event.modifiers().testFlag(Qt::AltModifier);
}

}  // namespace

ContentWindow::ContentWindow(Stage& stage, EventClock& clock, const ImageCache& images, const FontMetrics& metrics,
                             KeyDispatch& keys)
    : stage_(stage), clock_(clock), keys_(keys), painter_(images, metrics), fields_(*this, stage, clock, metrics) {
    setWindowTitle(QStringLiteral("TELVA"));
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
    ++framesPainted_;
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

void ContentWindow::keyPressEvent(QKeyEvent* event) {
    if (!backKey(*event) || event->isAutoRepeat()) {
        QWidget::keyPressEvent(event);
        return;
    }
    clock_.sync();
    if (!keys_.dispatch(Key::Back)) event->ignore();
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
