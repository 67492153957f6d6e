#include "qt_loop.h"

#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include "run_end.h"

namespace bench {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "telva_bench";
    static char* argv[] = {name, nullptr};
    static QTemporaryDir scratch;
    static std::unique_ptr<QApplication> app;
    if (app) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TELVA_DATA_DIR", (scratch.path() + "/documents").toUtf8());
    qputenv("TELVA_TEMP_DIR", (scratch.path() + "/temp").toUtf8());
    app = std::make_unique<QApplication>(argc, argv);
    atRunEnd([] { app.reset(); });
}

bool runUntil(const std::function<bool()>& done, double limitSeconds) {
    QElapsedTimer timer;
    timer.start();
    // Wakes the blocking wait below now and then, so a condition that only
    // time makes true is seen; between wakes the thread sleeps.
    QTimer tick;
    tick.start(5);
    while (!done()) {
        if (double(timer.elapsed()) > limitSeconds * 1e3) return done();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

}  // namespace bench
