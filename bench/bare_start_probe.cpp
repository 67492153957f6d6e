// The floor of the start-up measure: a bare Qt Widgets window. Prints "main"
// on entering main and "painted" once its first frame is painted, then leaves
// at once (the parent times spawn → each line).

#include <cstdlib>

#include <QApplication>

#include "bare_window.h"
#include "probe_common.h"

int main(int argc, char** argv) {
    probe::report("main");
    QApplication app(argc, argv);
    bench::BareWindow window;
    window.onFirstPaint = [] { probe::report("painted"), std::_Exit(0); };
    window.resize(probe::kWindowWidth, probe::kWindowHeight);
    window.show();
    return QApplication::exec();
}
