// The student's averages by level of the chosen program: per level a bar
// chart of the level average, the minimum, the maximum and the mean, all
// scaled to the maximum. The figures are the service's; only the heights are
// computed here.

#include "screens/student/student_screens.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/metrics.h"
#include "screens/student/record_list.h"
#include "screens/student/record_rows.h"
#include "screens/student/record_values.h"

namespace screens {
namespace {

namespace m = platform::metrics;

constexpr std::string_view kNumNivel = "num_nivel", kProNivel = "pro_nivel", kNotMinima = "not_minima",
                           kNotMaxima = "not_maxima", kNotPromedio = "not_promedio";

struct Column {
    std::string_view key;
    std::string_view label;
    platform::Color colour;
};
constexpr std::array<Column, 4> kColumns{{
    {kProNivel, "Promedio", platform::Color::rgb(46, 104, 204)},
    {kNotMinima, "Not. Mínima", platform::Color::rgb(52, 160, 72)},
    {kNotMaxima, "Not. Máxima", platform::Color::rgb(204, 50, 50)},
    {kNotPromedio, "Media", platform::Color::rgb(236, 196, 30)},
}};

// ---- chart geometry (content units, inside a row)
constexpr double kLevelRowHeight = 230;
constexpr double kChartHeight = 100;  // the maximum's bar
constexpr double kBaselineFromBottom = 52;
constexpr double kBarWidth = 56;
constexpr double kValueGap = 20;  // from the baseline down to the value's centre
constexpr double kLegendSquare = 36;

// A figure of the chart: missing or empty counts as 0; a figure that is no
// number draws no bar and shows as received.
struct Figure {
    double value = 0;
    std::string label = "0";
};

Figure figureOf(const core::Json& value) {
    if (value.is_null() || value == "") return {};
    if (const auto n = numberOf(value)) return {*n, core::util::numberText(*n)};
    return {0, core::util::text(value)};
}

// value / maximum × the chart height, kept inside the chart; 0 without a
// positive maximum to scale by.
double barHeight(double value, double maximum) {
    if (!(maximum > 0)) return 0;
    return std::clamp(value / maximum * kChartHeight, 0.0, kChartHeight);
}

void drawChart(platform::Group& content, const core::Json& r, double width) {
    const double baseline = kLevelRowHeight - kBaselineFromBottom;
    const double maximum = figureOf(core::util::field(r, kNotMaxima)).value;
    const double column = width / double(kColumns.size());
    for (std::size_t k = 0; k < kColumns.size(); ++k) {
        const Figure figure = figureOf(core::util::field(r, kColumns[k].key));
        const double cx = column * (double(k) + 0.5);
        const double height = barHeight(figure.value, maximum);
        auto& bar = content.add(std::make_unique<platform::Rect>(kBarWidth, height, kColumns[k].colour));
        bar.setName("bar");
        bar.setAnchor(0.5, 1);
        bar.setPosition(cx, baseline);
        auto& label = content.add(std::make_unique<platform::Text>(figure.label, platform::Font{.size = m::kFontSmall},
                                                                   m::kTextDark, platform::Align::Center));
        label.setAnchor(0.5, 0.5);
        label.setPosition(cx, baseline + kValueGap);
    }
    content.add(std::make_unique<platform::Line>(platform::Point{m::kRowPaddingX, baseline},
                                                 platform::Point{width - m::kRowPaddingX, baseline}, m::kTextGrey));
}

class Promedio2 final : public RecordList {
public:
    using RecordList::RecordList;

private:
    core::Frame frame() override {
        return {.title = "promedio",
                .back = "promedio",
                .menu = "ScreenMenu",
                .menuTransition = platform::Transition::Forward,
                .footer = core::FooterStyle::Legend,
                .rowHeight = kLevelRowHeight};
    }

    core::util::Call call() override {
        return {.path = "/notf81/srcvisalumnivel/fetch",
                .query = {{"id_alum_programa", store().getIdAlumPrograma().value_or("")}},
                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }
    bool busy() const override { return false; }

    // Four squares of the bar colours over their captions.
    void decorate() override {
        const auto area = visible();
        const double band = area.y + area.height - bodyBottom();
        const double slot = area.width / double(kColumns.size());
        for (std::size_t k = 0; k < kColumns.size(); ++k) {
            const double cx = area.x + slot * (double(k) + 0.5);
            auto& square = root().add(std::make_unique<platform::Rect>(kLegendSquare, kLegendSquare, kColumns[k].colour));
            square.setAnchor(0.5, 0.5);
            square.setPosition(cx, bodyBottom() + band * 0.4);
            auto& caption = root().add(std::make_unique<platform::Text>(
                std::string(kColumns[k].label), platform::Font{.size = m::kFontSmall, .bold = true}, m::kWhite,
                platform::Align::Center));
            caption.setAnchor(0.5, 0.5);
            caption.setPosition(cx, bodyBottom() + band * 0.82);
        }
    }

    // Rows without a level (or of level -1) are not levels of the plan.
    void row(const core::Json& r) override {
        const auto& nivel = core::util::field(r, kNumNivel);
        if (nivel.is_null() || numberIs(nivel, -1)) return;
        addCustomRow(titledRow("NIVEL: " + core::util::text(r, kNumNivel), kLevelRowHeight,
                               [r](platform::Group& content, double width) { drawChart(content, r, width); }));
    }
};

}  // namespace

void registerPromedio2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("promedio2", core::make<Promedio2>(context));
}

}  // namespace screens
