// The floor of the start-up measures: a bare Qt Widgets window, shown as soon
// as the application object exists, at the size given (default 432 x 768).
// The benchmark sees its first frame from outside and ends it.
//   telva_bare_start_probe [WIDTH HEIGHT]

#include <cstdlib>

#include <QApplication>

#include "bare_window.h"
#include "probe_common.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    bench::BareWindow window;
    const bool sized = argc == 3;
    window.resize(sized ? std::atoi(argv[1]) : probe::kWindowWidth, sized ? std::atoi(argv[2]) : probe::kWindowHeight);
    window.show();
    return QApplication::exec();
}
