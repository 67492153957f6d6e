// The academic summary of the chosen program: per period the courses taken,
// passed and lost and the period's average, each written on its badge as the
// service sends it.

#include "screens/student/student_screens.h"

#include <array>

#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/metrics.h"
#include "screens/student/record_list.h"
#include "screens/student/record_rows.h"

namespace screens {
namespace {

namespace m = platform::metrics;

constexpr std::string_view kCodPeriodo = "cod_periodo", kTotMatCursadas = "tot_mat_cursadas",
                           kAuxTotMatAprobadas = "aux_tot_mat_aprobadas", kAuxTotMatPerdidas = "aux_tot_mat_perdidas",
                           kProPeriodo = "pro_periodo";

// One entry ties a field of the row to its icon and its legend caption, so the rows and the footer
// legend cannot disagree about what an icon means.
struct Badge {
    std::string_view key;
    std::string_view image;
    std::string_view caption;
};
// The order here is the order of the columns from left to right and of the legend items.
constexpr std::array<Badge, 4> kBadges{{
    {kTotMatCursadas, "images/cursadas.png", "Cursadas"},
    {kAuxTotMatAprobadas, "images/aprobo.png", "Aprobadas"},
    {kAuxTotMatPerdidas, "images/noaprobo.png", "Pérdidas"},
    {kProPeriodo, "images/sincursar.png", "Promedio"},
}};

// ---- row geometry (content units)
constexpr double kPeriodRowHeight = 190;
constexpr double kBadgeSize = 110;  // the legend icon drawn large
// With a size of 110 the badge spans 57 to 167, which clears the 52-unit title band above and the
// closing line at the bottom of the 190-unit row.
constexpr double kBadgeCentreY = 112;

void drawBadges(platform::Group& content, const core::Json& r, double width) {
    const double column = width / double(kBadges.size());
    for (std::size_t k = 0; k < kBadges.size(); ++k) {
        // The half step centres each badge in its column: a width of 800 gives columns of 200 and
        // centres at 100, 300, 500 and 700.
        const double cx = column * (double(k) + 0.5);
        auto& badge = content.add(std::make_unique<platform::Image>(std::string(kBadges[k].image), kBadgeSize, kBadgeSize));
        badge.setAnchor(0.5, 0.5);
        badge.setPosition(cx, kBadgeCentreY);
        const auto figure = core::util::text(r, kBadges[k].key);
        if (figure.empty()) continue;  // an absent figure leaves its badge blank
        auto& text = content.add(std::make_unique<platform::Text>(
            figure, platform::Font{.size = m::kFontRowFirst, .bold = true}, m::kWhite, platform::Align::Center));
        text.setAnchor(0.5, 0.5);
        // The same centre as the badge, and added after it, so the figure lies on the icon.
        text.setPosition(cx, kBadgeCentreY);
    }
}

std::vector<core::LegendItem> legend() {
    std::vector<core::LegendItem> items;
    // The items get no action, so this legend only explains the icons.
    for (const auto& badge : kBadges) items.push_back({std::string(badge.image), std::string(badge.caption)});
    return items;
}

class Resumen2 final : public RecordList {
public:
    using RecordList::RecordList;

private:
    core::Frame frame() override {
        return {.title = "resumen",
                .back = "resumen",
                .menu = "ScreenMenu",
                .menuTransition = platform::Transition::Forward,
                .footer = core::FooterStyle::Legend,
                .legend = legend(),
                .rowHeight = kPeriodRowHeight};
    }

    core::util::Call call() override {
        // An enrolment id that was never stored is sent as an empty text.
        return {.path = "/notf74/srcvishispromedioweb/fetch",
                .query = {{"id_alum_programa", store().getIdAlumPrograma().value_or("")}},
                .body = core::util::encoded(core::util::jsonBodyFetch())};
    }
    // The request therefore goes out through send() rather than sendBusy(), and a late reply does
    // not switch the indicator on.
    bool busy() const override { return false; }

    void row(const core::Json& r) override {
        // The closure holds its own copy of the row's JSON, because drawing needs the figures and
        // the width arrives only when the row is built. A reference would tie the row to the
        // lifetime of the reply.
        addCustomRow(titledRow("PERIODO: " + core::util::text(r, kCodPeriodo), kPeriodRowHeight,
                               [r](platform::Group& content, double width) { drawBadges(content, r, width); }));
    }
};

}  // namespace

void registerResumen2(platform::ScreenRegistry& registry, core::Context& context) {
    registry.add("resumen2", core::make<Resumen2>(context));
}

}  // namespace screens
