/*
 * Paints a white page, a red band and a caption, and queues onFirstPaint once, so it runs after
 * the first paintEvent has returned.
 */
#include "bare_window.h"

#include <QMetaObject>
#include <QPainter>

namespace bench {

void BareWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.fillRect(QRect(0, 0, width(), height() / 10), QColor(180, 42, 42));
    p.drawText(rect(), Qt::AlignCenter, QStringLiteral("TELVA"));
    if (painted) return;
    painted = true;
    if (onFirstPaint) QMetaObject::invokeMethod(this, onFirstPaint, Qt::QueuedConnection);
}

}  // namespace bench
