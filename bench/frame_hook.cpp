// Preloaded (LD_PRELOAD) into a process whose start-up is measured: the real
// `telva` binary or the bare window probe, unchanged. It takes the place of
// QBackingStore::endPaint, which Qt Widgets calls once a frame has been
// painted into the window's backing store, and reports on stdout:
//
//   "HOOK qapp <t>"              the application object was made
//   "HOOK frame <t> <w> <h>"     the first frame with content: its middle
//                                (80 % of width and height, away from any
//                                letterbox bar) is not one plain colour
//   "HOOK interactive <t>"       with TELVA_HOOK_LOGIN=1: a click on a text
//                                field focused it and a key typed into it
//                                shows in its text
//
// <t> is CLOCK_MONOTONIC in seconds, taken when the frame's endPaint was
// entered (or when the click was sent), so the hook's own reading of the
// pixels is not counted. After the frame with content every endPaint goes
// straight through.

#include <dlfcn.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

void say(const char* text) {
    // One write per line: the app's own log shares the pipe.
    (void)!write(STDOUT_FILENO, text, std::strlen(text));
}

bool gReported = false;
constexpr int kPokeIntervalMs = 5;

// Whether the middle of the frame holds more than one colour.
bool hasContent(const QImage& frame) {
    if (frame.isNull()) return false;
    const QImage image = frame.depth() == 32 ? frame : frame.convertToFormat(QImage::Format_RGB32);
    const int x0 = image.width() / 10, x1 = image.width() - x0, y0 = image.height() / 10, y1 = image.height() - y0;
    if (x1 <= x0 || y1 <= y0) return false;
    const QRgb first = reinterpret_cast<const QRgb*>(image.constScanLine(y0))[x0] & 0xffffff;
    for (int y = y0; y < y1; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = x0; x < x1; ++x) {
            if ((line[x] & 0xffffff) != first) return true;
        }
    }
    return false;
}

// The top-most shown text field of the shown window, or null.
QLineEdit* shownField(QWidget*& window) {
    QLineEdit* best = nullptr;
    int bestY = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        for (QLineEdit* edit : top->findChildren<QLineEdit*>()) {
            if (!edit->isVisible() || !edit->isEnabled()) continue;
            const int y = edit->mapTo(top, QPoint()).y();
            if (best && y >= bestY) continue;
            best = edit;
            bestY = y;
            window = top;
        }
    }
    return best;
}

// A click on the field's middle, delivered as the window delivers a real one
// (to the widget under that point, as a spontaneous event, so the focus
// follows it), then a key.
bool pokeLogin() {
    QWidget* window = nullptr;
    QLineEdit* field = shownField(window);
    if (!field) return false;
    const QPoint inWindow = field->mapTo(window, field->rect().center());
    QWidget* target = window->childAt(inWindow);
    if (!target) return false;
    const double at = monotonicSeconds();
    // What a window manager does with a click on an inactive window; neither
    // the virtual display nor the offscreen platform has one.
    if (!window->isActiveWindow()) window->activateWindow();
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(window, inWindow));
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!focused) return false;
    QTest::keyClick(focused, Qt::Key_X);
    if (!focused->text().contains(QLatin1Char('x'))) return false;
    char line[64];
    std::snprintf(line, sizeof line, "HOOK interactive %.6f\n", at);
    say(line);
    return true;
}

void startPoking() {
    const char* wanted = std::getenv("TELVA_HOOK_LOGIN");
    if (!wanted || std::strcmp(wanted, "1") != 0) return;
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (pokeLogin()) timer->stop();
    });
    timer->start(kPokeIntervalMs);
}

void applicationMade() {
    char line[64];
    std::snprintf(line, sizeof line, "HOOK qapp %.6f\n", monotonicSeconds());
    say(line);
}

// Runs when the library is loaded, before main: the report of the
// application object then comes from Qt's own start-up routines.
[[maybe_unused]] const bool gInstalled = [] {
    qAddPreRoutine(applicationMade);
    return true;
}();

}  // namespace

void QBackingStore::endPaint() {
    using EndPaint = void (*)(QBackingStore*);
    static const auto real = reinterpret_cast<EndPaint>(dlsym(RTLD_NEXT, "_ZN13QBackingStore8endPaintEv"));
    const double at = monotonicSeconds();
    real(this);
    if (gReported) return;
    QPaintDevice* device = paintDevice();
    if (!device || device->devType() != QInternal::Image) return;
    const auto& frame = *static_cast<QImage*>(device);
    if (!hasContent(frame)) return;
    gReported = true;
    char line[96];
    std::snprintf(line, sizeof line, "HOOK frame %.6f %d %d\n", at, frame.width(), frame.height());
    say(line);
    startPoking();
}
