// telva_artwork: renders the app's images from the SVG sources in images/src.
//
//   telva_artwork --src DIR --out DIR [--svg-out DIR] [--contact-sheet FILE]
//   telva_artwork --src DIR --write-list FILE
//
// The first form renders every file of the catalog into --out (plus
// images.json and images.list, the manifest); the second only writes the
// list of names and sizes.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>

#include "catalog.h"
#include "contact_sheet.h"
#include "raster.h"
#include "svg_builder.h"

namespace {

namespace fs = std::filesystem;

struct Options {
    fs::path src, out, svgOut, contactSheet, writeList;
};

Options parse(int argc, char** argv) {
    Options options;
    const std::map<std::string, fs::path Options::*> flags = {
        {"--src", &Options::src},
        {"--out", &Options::out},
        {"--svg-out", &Options::svgOut},
        {"--contact-sheet", &Options::contactSheet},
        {"--write-list", &Options::writeList},
    };
    for (int i = 1; i < argc; ++i) {
        const auto flag = flags.find(argv[i]);
        if (flag == flags.end() || i + 1 == argc) throw std::runtime_error(std::string("bad argument ") + argv[i]);
        options.*(flag->second) = argv[++i];
    }
    if (options.src.empty() || (options.out.empty() && options.writeList.empty())) {
        throw std::runtime_error("usage: telva_artwork --src DIR (--out DIR | --write-list FILE)");
    }
    return options;
}

void writeFile(const fs::path& path, const std::string& text) {
    const auto temp = fs::path(path.string() + ".tmp");
    std::ofstream(temp, std::ios::binary) << text;
    fs::rename(temp, path);
}

std::string manifestOf(const art::Catalog& catalog) {
    std::map<std::string, const art::Job*> sorted;
    for (const auto& job : catalog.jobs) sorted[job.file] = &job;
    std::string json = "{\n";
    for (const auto& [file, job] : sorted) {
        if (json.size() > 2) json += ",\n";
        json += "  \"" + file + "\": [" + std::to_string(job->width()) + ", " + std::to_string(job->height) + "]";
    }
    return json + "\n}\n";
}

void render(const art::Catalog& catalog, const Options& options) {
    // Captions are measured and drawn in this font; another one would overflow them.
    if (!QFontInfo(QFont("DejaVu Sans")).family().startsWith("DejaVu Sans")) {
        throw std::runtime_error("the font DejaVu Sans is missing (Debian package fonts-dejavu-core)");
    }
    if (!options.svgOut.empty()) fs::create_directories(options.svgOut);
    art::SvgBuilder builder(catalog);
    std::vector<art::Rendered> rendered;
    for (const auto& job : catalog.jobs) {
        rendered.push_back({&job, art::renderJob(builder, job, options.svgOut)});
        art::writeImage(rendered.back().image, job, options.out);
    }
    if (!options.contactSheet.empty()) art::writeContactSheet(rendered, options.contactSheet);
    writeFile(options.out / "images.list", art::listOf(catalog));
    writeFile(options.out / "images.json", manifestOf(catalog));  // last: the build's stamp
}

}  // namespace

int main(int argc, char** argv) {
    // Headless everywhere: the build runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    try {
        const auto options = parse(argc, argv);
        const auto catalog = art::loadCatalog(options.src);
        if (!options.writeList.empty()) {
            writeFile(options.writeList, art::listOf(catalog));
            return EXIT_SUCCESS;
        }
        fs::create_directories(options.out);
        render(catalog, options);
        std::printf("telva_artwork: %zu images in %s\n", catalog.jobs.size(), options.out.string().c_str());
        return EXIT_SUCCESS;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "telva_artwork: %s\n", e.what());
        return EXIT_FAILURE;
    }
}
