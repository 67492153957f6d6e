// telva_tour OUTDIR: drives the app through every screen with the demo data
// and writes OUTDIR/<screen identifier>.png for each, as the window shows it
// once the screen has settled (rows in, nothing moving), and a few further
// states of some screens (drawer open, messages shown) under OUTDIR/states/.
//   telva_tour OUTDIR [--demo PATH-TO-telva-demo-service]
// Exits with 1 and lists what is missing when a screen could not be reached.

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <QApplication>

#include "tour/tour.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::filesystem::path out, demo = TELVA_DEMO_BINARY;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--demo" && i + 1 < argc) {
            demo = argv[++i];
        } else if (out.empty() && !arg.starts_with("-")) {
            out = arg;
        } else {
            std::cerr << "usage: telva_tour OUTDIR [--demo PATH]\n";
            return 2;
        }
    }
    if (out.empty()) {
        std::cerr << "usage: telva_tour OUTDIR [--demo PATH]\n";
        return 2;
    }
    QApplication app(argc, argv);
    return e2e::runTour(out, demo);
}
