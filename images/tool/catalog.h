#pragma once

// The artwork's description: templates (SVG text with ${name} slots, a size,
// named states such as default/pressed) and the list of output files, each a
// template filled with its own values. Loading expands every entry into the
// jobs the renderer runs: one per output file, a pressed twin being a job of
// its own.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace art {

using Vars = std::map<std::string, std::string>;

// Where a caption goes and how large it may be, in the image's pixels.
struct CaptionSpec {
    bool present = false;
    double x = 0, y = 0, width = 0, height = 0;  // width 0: the whole image
    double size = 0, sizeOfHeight = 0;           // fixed, or a share of the image height
    double minSize = 0;                          // shrink to fit down to this size, then fail
    double lineHeight = 1.2;                     // times the font size
    double lead = 0, leadOfHeight = 0, gap = 0;  // room for a glyph before the text
    double padding = 4, paddingOfHeight = 0;     // kept free at each side of the box
    bool bold = true;
    std::string fill;                            // may name ${vars}
};

struct Template {
    std::string name;
    std::string svg;  // with ${name} slots
    int width = 0, height = 0;
    std::string backdrop;  // what the image sits on, for the contact sheet
    // Written without an alpha channel (flattened onto white), so it decodes
    // straight into an opaque pixmap: for full-screen pictures.
    bool opaque = false;
    CaptionSpec caption;
    Vars vars;
    std::map<std::string, Vars> states;  // "default", "pressed", ...
};

// One output file. A sheet has several frames side by side, each the template
// filled with the job's values and the frame's own.
struct Job {
    std::string file;  // relative to the resource directory
    std::string section;
    const Template* tmpl = nullptr;
    int frameWidth = 0, height = 0;
    std::vector<Vars> frames;
    [[nodiscard]] int width() const { return frameWidth * int(frames.size()); }
    [[nodiscard]] bool jpeg() const;
};

struct Catalog {
    std::filesystem::path root;  // images/src
    std::map<std::string, Template> templates;
    std::vector<Job> jobs;
};

// Throws std::runtime_error naming the entry at fault.
[[nodiscard]] Catalog loadCatalog(const std::filesystem::path& srcDir);

// "file width height" lines, sorted by file name.
[[nodiscard]] std::string listOf(const Catalog& catalog);

[[nodiscard]] std::string readText(const std::filesystem::path& path);

}  // namespace art
