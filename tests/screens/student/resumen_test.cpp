// Academic summary: per period four figures written on their badges.

#include <string>
#include <vector>

#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Runs the screen "resumen2" in a simulator and checks what it requests, draws and reports. Each
// test opens the screen, alone or with a prepared reply to the kPeriods request, and then reads
// the rows, images, alerts and requests that the simulator holds. period() gives one complete row,
// and cases that need a gap or a wrong type change a copy of it. The fixture has already signed in
// and stored program 901, so that number is part of the expected address.
constexpr const char* kPeriods = "/notf74/srcvishispromedioweb/fetch";

// nom_materia is in none of the expected texts: if the row ever drew it, "x" would break the exact
// rowTexts comparisons.
Json period() {
    return {{"cod_periodo", "2024-2"}, {"tot_mat_cursadas", 6}, {"aux_tot_mat_aprobadas", 5},
            {"aux_tot_mat_perdidas", 1}, {"pro_periodo", 3.87}, {"nom_materia", "x"}};
}

class SummaryTest : public StudentTest {};

TEST_F(SummaryTest, RequestsThePeriodsOfTheStoredProgramWithoutTheActivityIndicator) {
    open("resumen2");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(std::string(kPeriods) + "&id_alum_programa=901"));
    EXPECT_EQ(decodedBody(sent), fetchBody());
    EXPECT_FALSE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsImage("images/titulo_resumen.png"));
    EXPECT_FALSE(sim.showsImage("images/backresumen.jpg"));
}

TEST_F(SummaryTest, LegendShowsTheBadgesWithTheirCaptionsInOrder) {
    open("resumen2");
    // Starts left of the screen so that the first caption passes; each later one must lie strictly
    // to the right of the one before.
    double lastX = -1;
    const struct { const char* image; const char* caption; } legend[] = {
        {"images/cursadas.png", "Cursadas"}, {"images/aprobo.png", "Aprobadas"},
        {"images/noaprobo.png", "Pérdidas"}, {"images/sincursar.png", "Promedio"}};
    for (const auto& entry : legend) {
        SCOPED_TRACE(entry.caption);
        EXPECT_TRUE(sim.showsImage(entry.image));
        const auto* text = sim.findText(entry.caption);
        ASSERT_NE(text, nullptr);
        EXPECT_GT(text->contentFrame().x, lastX);
        lastX = text->contentFrame().x;
    }
}

TEST_F(SummaryTest, PeriodRowWritesEachFigureOverItsBadge) {
    openWith("resumen2", kPeriods, table(Json::array({period()})));
    ASSERT_EQ(rowCount(), 1u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"PERIODO: 2024-2", "6", "5", "1", "3.87"}));
    EXPECT_EQ(rowImages(0), (std::vector<std::string>{"images/cursadas.png", "images/aprobo.png",
                                                      "images/noaprobo.png", "images/sincursar.png"}));
    // Each figure is centred on the badge drawn just before it, in white.
    const auto& children = row(0).children();
    // Writing i + 1 < size() keeps children[i + 1] in range and also holds for a row without
    // children, where the unsigned size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < children.size(); ++i) {
        if (children[i]->kind() != platform::NodeKind::Image) continue;
        const auto& badge = *children[i];
        const auto& figure = static_cast<const platform::Text&>(*children[i + 1]);
        SCOPED_TRACE(figure.text());
        EXPECT_EQ(figure.color(), platform::Color::rgb(255, 255, 255));
        EXPECT_DOUBLE_EQ(figure.x(), badge.x());
        EXPECT_DOUBLE_EQ(figure.y(), badge.y());
        EXPECT_GT(badge.size().width, 64);  // the legend icon drawn large
    }
}

TEST_F(SummaryTest, FiguresShowAsReceivedAndAnAbsentOneLeavesItsBadgeBlank) {
    // A figure that cannot be shown takes away only its own text: without aux_tot_mat_aprobadas
    // the row reads 6, 1, 3.87 and still has four badges. A missing cod_periodo leaves its label
    // standing. "3.870" must stay text, since as a number it would lose the last zero.
    const struct { const char* name; Json changes; std::vector<std::string> texts; } cases[] = {
        {"passed missing", {{"aux_tot_mat_aprobadas", nullptr}}, {"PERIODO: 2024-2", "6", "1", "3.87"}},
        {"average as text keeps its zeros", {{"pro_periodo", "3.870"}}, {"PERIODO: 2024-2", "6", "5", "1", "3.870"}},
        {"period missing", {{"cod_periodo", nullptr}}, {"PERIODO: ", "6", "5", "1", "3.87"}},
        {"figure of the wrong type", {{"tot_mat_cursadas", Json::array({6})}}, {"PERIODO: 2024-2", "5", "1", "3.87"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("resumen2", kPeriods, table(Json::array({with(period(), c.changes)})));
        EXPECT_EQ(rowTexts(0), c.texts);
        EXPECT_EQ(rowImages(0).size(), 4u);
    }
}

TEST_F(SummaryTest, PeriodsInTheOrderReceivedAndRowsDoNothing) {
    // 2024-1 arrives after 2024-2, so sorting the periods upwards would swap the rows and fail the
    // check on row 1.
    Json second = period();
    second["cod_periodo"] = "2024-1";
    openWith("resumen2", kPeriods, table(Json::array({period(), second})));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(1).front(), "PERIODO: 2024-1");
    ASSERT_TRUE(sim.tap("PERIODO: 2024-1"));
    sim.advance(500);
    EXPECT_EQ(sim.current(), "resumen2");
}

TEST_F(SummaryTest, EmptyAndFailedReplies) {
    openWith("resumen2", kPeriods, table(Json::array()));
    EXPECT_TRUE(sim.showsText(kEmpty));
    // Opened again without a reply, so that fail() ends this request. A failure raises one alert;
    // the empty text belongs to a successful reply without rows.
    open("resumen2");
    sim.http.fail(kPeriods);
    sim.advance(10);
    EXPECT_FALSE(sim.showsText(kEmpty));
    EXPECT_EQ(sim.alerts.open().size(), 1u);
    EXPECT_EQ(sim.alerts.open().front().title, "Alerta!");
}

}  // namespace
}  // namespace student_test
