/*
 * Builds the SVG text of one frame by filling the ${name} slots of its template. frameSvg copies
 * the frame's values, adds those derived from the size, has layoutCaption add the caption, and
 * expands the template last, since the slots may name any of these. Values may hold slots or stand
 * for glyph files, so expansion is recursive. Glyph texts are kept in the builder and shared
 * between frames.
 */
#include "svg_builder.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QString>

namespace art {
namespace {

constexpr int kMaxDepth = 8;        // glyphs name values that name values; a loop stops here
constexpr double kMeasureSize = 100;  // the SVG renderer draws text at 100 px and scales it

// Two decimals with the idle ones cut: 12.50 gives "12.5" and 12.00 gives "12". The zeros go
// before the point, and the loop halts at the point, so 100.00 keeps its own zeros.
std::string num(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// Meant for text between tags. Quotes are left alone, so the result does not suit an attribute
// value.
std::string escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// Returns at least one line: an empty text gives one empty line, and "a\n" gives "a" and an empty
// one. layoutCaption relies on this when it subtracts 1 from the count.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

// Text metrics in the font the SVG renderer will use, scaled to `size`.
struct Measure {
    QFontMetricsF metrics;
    explicit Measure(const std::string& family, bool bold) : metrics(font(family, bold)) {}
    // Static because it runs while `metrics` is still being built.
    static QFont font(const std::string& family, bool bold) {
        QFont f(QString::fromStdString(family));
        f.setPixelSize(int(kMeasureSize));
        f.setBold(bold);
        return f;
    }
    [[nodiscard]] double width(const std::string& line, double size) const {
        // Scales linearly from the 100 px measurement: an advance of 250 there is 50 at size 20.
        return metrics.horizontalAdvance(QString::fromUtf8(line.c_str())) * size / kMeasureSize;
    }
    [[nodiscard]] double capHeight(double size) const { return metrics.capHeight() * size / kMeasureSize; }
};

// These replace catalog values of the same name. A 200 × 48 frame gives wi 196, hi 44, r 24, ri
// 22, wi2 186, hi2 34, ri2 17, sx 2 and sy 0.48; each radius is half its height, so the ends stay
// fully round.
void addSizeVars(Vars& vars, int w, int h) {
    vars["w"] = num(w);
    vars["h"] = num(h);
    vars["wi"] = num(w - 4);
    vars["hi"] = num(h - 4);
    vars["r"] = num(h / 2.0);
    vars["ri"] = num(h / 2.0 - 2);
    vars["wi2"] = num(w - 14);
    vars["hi2"] = num(h - 14);
    vars["ri2"] = num(h / 2.0 - 7);
    vars["sx"] = num(w / 100.0);
    vars["sy"] = num(h / 100.0);
}

}  // namespace

std::string SvgBuilder::frameSvg(const Job& job, std::size_t frame) {
    Vars vars = job.frames.at(frame);
    addSizeVars(vars, job.frameWidth, job.height);
    layoutCaption(job, vars);
    return expand(job.tmpl->svg, vars, job.file, 0);
}

// Reads a glyph file on first use. expand holds the returned reference while deeper calls may add
// further glyphs, so glyphs_ must be a container whose elements stay put on insertion.
const std::string& SvgBuilder::glyph(const std::string& name) {
    auto it = glyphs_.find(name);
    if (it == glyphs_.end()) it = glyphs_.emplace(name, readText(catalog_.root / "glyphs" / (name + ".svg"))).first;
    return it->second;
}

std::string SvgBuilder::expand(const std::string& text, const Vars& vars, const std::string& file, int depth) {
    // The template is depth 0 and each nested value adds one. With a = ${b} and b = ${a} the depth
    // climbs to 9 and throws instead of recursing without end.
    if (depth > kMaxDepth) throw std::runtime_error(file + ": values name each other in a loop");
    std::string out;
    std::size_t pos = 0;
    while (true) {
        const auto open = text.find("${", pos);
        if (open == std::string::npos) break;
        const auto close = text.find('}', open);
        if (close == std::string::npos) throw std::runtime_error(file + ": unclosed ${ in a template");
        out.append(text, pos, open - pos);
        const auto name = text.substr(open + 2, close - open - 2);
        const auto value = vars.find(name);
        if (value == vars.end()) throw std::runtime_error(file + ": no value for ${" + name + "}");
        const auto& raw = value->second;
        // A value that starts with '@' stands for a glyph file, whose text is expanded with the
        // same values and so may hold slots of its own. An '@' further in is plain text.
        out += expand(!raw.empty() && raw[0] == '@' ? glyph(raw.substr(1)) : raw, vars, file, depth + 1);
        pos = close + 1;
    }
    out.append(text, pos);
    return out;
}

// Centres the caption lines (and the lead room before them) in the caption
// box, shrinking the font until the widest line fits. Sets captionSvg and the
// lead's place: lead_x, lead_top, lead_scale (for a 100 × 100 glyph).
void SvgBuilder::layoutCaption(const Job& job, Vars& vars) {
    const CaptionSpec& spec = job.tmpl->caption;
    // Set even without a caption, as are the lead values below, because expand throws on a slot
    // that has no value.
    vars["captionSvg"] = "";
    const auto text = vars.find("caption");
    if (!spec.present || text == vars.end() || text->second.empty()) {
        vars["lead_x"] = vars["lead_top"] = vars["lead_scale"] = "0";
        return;
    }
    const double boxW = spec.width > 0 ? spec.width : job.frameWidth;
    const double boxH = spec.height > 0 ? spec.height : job.height;
    // A share of the height wins over the fixed number, here and for padding and font size, so one
    // template can serve several image sizes.
    const double lead = spec.leadOfHeight > 0 ? spec.leadOfHeight * job.height : spec.lead;
    const double gap = lead > 0 ? spec.gap : 0;
    const double room = boxW - 2 * (spec.paddingOfHeight > 0 ? spec.paddingOfHeight * job.height : spec.padding);
    double size = spec.sizeOfHeight > 0 ? spec.sizeOfHeight * job.height : spec.size;
    // Without a minimum the size is its own lower limit: the font does not shrink, and a caption
    // that is too wide throws.
    const double minSize = spec.minSize > 0 ? spec.minSize : size;
    const auto family = vars.count("font") ? vars.at("font") : std::string("DejaVu Sans");
    const Measure measure(family, spec.bold);
    const auto lines = linesOf(text->second);

    // Measured anew for each trial size. The loop goes down by half a pixel and is held at the
    // minimum: from 16 with a minimum of 15.8 the next try is 15.8, not 15.5.
    const auto widest = [&](double s) {
        double w = 0;
        for (const auto& line : lines) w = std::max(w, measure.width(line, s));
        return w;
    };
    while (lead + gap + widest(size) > room && size > minSize) size = std::max(minSize, size - 0.5);
    const double textW = widest(size);
    if (lead + gap + textW > room) {
        throw std::runtime_error(job.file + ": caption \"" + text->second + "\" does not fit " + num(room) + " px");
    }

    // Lead, gap and text are centred as one block. In a box 200 wide at x = 0, a lead of 30, a gap
    // of 10 and text of 100 give left = 30, and the text starts at 70.
    const double left = spec.x + (boxW - lead - gap - textW) / 2;
    const double centreY = spec.y + boxH / 2;
    const double lineStep = size * spec.lineHeight;
    // Centres the capitals, not the line boxes. With two lines, centre 50, step 24 and cap height
    // 14, the baselines are 50 - 12 + 7 = 45 and 69, so the capitals span 31 to 69.
    const double firstBaseline = centreY - lineStep * double(lines.size() - 1) / 2 + measure.capHeight(size) / 2;
    std::string svg;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const double x = left + lead + gap + (textW - measure.width(lines[i], size)) / 2;
        // The fill goes in unescaped, as it may name a slot; expand resolves it when it reaches
        // captionSvg.
        svg += "<text x=\"" + num(x) + "\" y=\"" + num(firstBaseline + lineStep * double(i)) + "\" font-family=\"" +
               family + "\" font-size=\"" + num(size) + "\" font-weight=\"" + (spec.bold ? "bold" : "normal") +
               "\" fill=\"" + spec.fill + "\">" + escaped(lines[i]) + "</text>";
    }
    vars["captionSvg"] = svg;
    vars["lead_x"] = num(left);
    // The lead is a square centred on the caption's middle: 30 high at centre 50 gives a top of 35
    // and a scale of 0.3.
    vars["lead_top"] = num(centreY - lead / 2);
    vars["lead_scale"] = num(lead / 100);
}

}  // namespace art
