// The floor of the start-up measure: a bare Qt Widgets window that paints a
// header band and a caption. Prints "painted" once its first frame is painted
// and leaves at once (the parent times spawn → that line).

#include <cstdlib>

#include <QApplication>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>

#include "probe_common.h"

namespace {

class BareWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.fillRect(QRect(0, 0, width(), height() / 10), QColor(180, 42, 42));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("TELVA"));
        if (reported_) return;
        reported_ = true;
        // After the paint event returns, as the app's probe does.
        QMetaObject::invokeMethod(
            this, [] { probe::report("painted"), std::_Exit(0); }, Qt::QueuedConnection);
    }

private:
    bool reported_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    probe::report("main");
    QApplication app(argc, argv);
    BareWindow window;
    window.resize(probe::kWindowWidth, probe::kWindowHeight);
    window.show();
    return QApplication::exec();
}
