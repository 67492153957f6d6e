// Averages by level: one bar chart per level, scaled to the maximum grade.

#include <string>
#include <vector>

#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Checks the screen that charts a student's averages, one row per level with four bars and their
// values. Each test feeds rows built by level() through the simulator and reads the drawn row
// back, with bars() and heights() measuring the rectangles and rowTexts() the captions. Figures
// are scaled so that the row's maximum grade stands 100 high, and odd input must never push a bar
// outside 0 to 100.
constexpr const char* kLevels = "/notf81/srcvisalumnivel/fetch";

// A null figure is left out of the row, which is how the tests express a missing field. A null
// nivel is different: it is written into the row as null.
Json level(const Json& nivel, const Json& promedio, const Json& minima, const Json& maxima, const Json& media) {
    Json r = {{"num_nivel", nivel}, {"nom_materia", "Nivel"}};
    // Holds pointers to the arguments to avoid copying them; they are used only inside this call,
    // while the arguments are still alive.
    const std::pair<const char*, const Json*> figures[] = {
        {"pro_nivel", &promedio}, {"not_minima", &minima}, {"not_maxima", &maxima}, {"not_promedio", &media}};
    for (const auto& [key, value] : figures)
        if (!value->is_null()) r[key] = *value;
    return r;
}

class AveragesTest : public StudentTest {
protected:
    // The bars of row `index`, left to right.
    std::vector<const platform::Rect*> bars(std::size_t index) {
        // Looks only at direct children of the row and relies on the bars being added from left to
        // right. The kind is checked before the cast, which would otherwise be invalid.
        std::vector<const platform::Rect*> out;
        for (const auto& child : row(index).children())
            if (child->kind() == platform::NodeKind::Rect && child->name() == "bar")
                out.push_back(static_cast<const platform::Rect*>(child.get()));
        return out;
    }
    std::vector<double> heights(std::size_t index) {
        std::vector<double> out;
        for (const auto* bar : bars(index)) out.push_back(bar->size().height);
        return out;
    }
};

TEST_F(AveragesTest, RequestsTheLevelsOfTheStoredProgramWithoutTheActivityIndicator) {
    open("promedio2");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    // The program is chosen by the stored id, sent in the query.
    EXPECT_EQ(sent.url, url(std::string(kLevels) + "&id_alum_programa=901"));
    EXPECT_EQ(decodedBody(sent), fetchBody());
    // The request is still unanswered, yet no indicator may show, unlike on the program lists.
    EXPECT_FALSE(sim.alerts.busy());
    EXPECT_TRUE(sim.showsImage("images/titulo_promedio.png"));
    EXPECT_FALSE(sim.showsImage("images/backpromedio.jpg"));
}

TEST_F(AveragesTest, LegendShowsTheFourCaptionsInOrder) {
    open("promedio2");
    // Starts below zero so that a first caption at x = 0 passes; after that each caption must lie
    // strictly further right.
    double lastX = -1;
    for (const char* caption : {"Promedio", "Not. Mínima", "Not. Máxima", "Media"}) {
        SCOPED_TRACE(caption);
        const auto* text = sim.findText(caption);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->font().bold);
        EXPECT_GT(text->contentFrame().x, lastX);
        lastX = text->contentFrame().x;
    }
}

TEST_F(AveragesTest, LevelRowShowsItsTitleBarsAndValues) {
    openWith("promedio2", kLevels, table(Json::array({level(3, 3.5, 1.0, 5.0, 3.2)})));
    ASSERT_EQ(rowCount(), 1u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"NIVEL: 3", "3.5", "1", "5", "3.2"}));
    // Height is value / maximum * 100: 3.5 / 5 gives 70, 1 / 5 gives 20, 5 / 5 gives 100 and 3.2 /
    // 5 gives 64.
    EXPECT_EQ(heights(0), (std::vector<double>{70, 20, 100, 64}));
    // Four equal columns, every bar on one baseline, the value under its bar.
    const auto b = bars(0);
    const double width = list()->width();
    for (std::size_t k = 0; k < b.size(); ++k) {
        SCOPED_TRACE(k);
        // Column k is a quarter of the list wide, so its centre lies at (2k + 1) / 8 of the width:
        // 1/8 for the first bar, 7/8 for the last.
        EXPECT_DOUBLE_EQ(b[k]->frame().x + b[k]->frame().width / 2, width / 8 * double(2 * k + 1));
        // Y grows downwards, so y + height is a bar's foot; bars of different heights must share
        // it.
        EXPECT_DOUBLE_EQ(b[k]->frame().y + b[k]->frame().height, b[0]->frame().y + b[0]->frame().height);
    }
    const auto* value = sim.findText("3.5");
    ASSERT_NE(value, nullptr);
    // The value may overlap the foot of its bar by less than one unit.
    EXPECT_GT(value->contentFrame().y, b[0]->contentFrame().y + b[0]->frame().height - 1);
}

TEST_F(AveragesTest, BarHeightsAreScaledToTheMaximumAndKeptInTheChart) {
    // A maximum that is missing, zero, negative or not a number gives no scale: all four bars are
    // flat but the values stay. Otherwise heights are clamped: 6 / 5 would be 120 and becomes 100,
    // -1 / 5 would be -20 and becomes 0. Scaling 1e308 to 2e309 would overflow a double, so the
    // clamp must cope with that too. A missing or empty figure prints as 0, numeric text is
    // shortened ("4.50" prints 4.5 and stands 90 high), and other words print as sent.
    const struct {
        const char* name;
        Json row;
        std::vector<double> heights;
        std::vector<std::string> values;
    } cases[] = {
        {"average missing is a flat bar", level(1, nullptr, 1, 5, 3.2), {0, 20, 100, 64}, {"0", "1", "5", "3.2"}},
        {"empty text counts as 0", level(1, "", 1, 5, 3.2), {0, 20, 100, 64}, {"0", "1", "5", "3.2"}},
        {"maximum 0: no scale", level(1, 3.5, 1, 0, 3.2), {0, 0, 0, 0}, {"3.5", "1", "0", "3.2"}},
        {"maximum missing: no scale", level(1, 3.5, 1, nullptr, 3.2), {0, 0, 0, 0}, {"3.5", "1", "0", "3.2"}},
        {"negative maximum: no scale", level(1, 3.5, 1, -5, 3.2), {0, 0, 0, 0}, {"3.5", "1", "-5", "3.2"}},
        {"above the scale is clamped", level(1, 6, 1, 5, 1e308), {100, 20, 100, 100}, {"6", "1", "5", "1e+308"}},
        {"negative value stands at 0", level(1, -1, 1, 5, 3.2), {0, 20, 100, 64}, {"-1", "1", "5", "3.2"}},
        {"a word draws nothing and shows as sent", level(1, "N/A", 1, 5, 3.2), {0, 20, 100, 64},
         {"N/A", "1", "5", "3.2"}},
        {"numbers as texts in shortest form", level(1, "4.50", "1.0", "5", 3.2), {90, 20, 100, 64},
         {"4.5", "1", "5", "3.2"}},
        {"maximum as a word: no scale", level(1, 3.5, 1, "alta", 3.2), {0, 0, 0, 0}, {"3.5", "1", "alta", "3.2"}},
        {"a boolean is no figure", level(1, true, 1, 5, 3.2), {0, 20, 100, 64}, {"true", "1", "5", "3.2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("promedio2", kLevels, table(Json::array({c.row})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(heights(0), c.heights);
        auto texts = rowTexts(0);
        // Drops the level title so that only the four values are compared.
        texts.erase(texts.begin());
        EXPECT_EQ(texts, c.values);
    }
}

TEST_F(AveragesTest, RowsWithoutALevelAreSkipped) {
    // The null, negative and absent levels are skipped, while the text "2" counts as a level; five
    // rows sent leave two shown.
    const Json rows = Json::array({level(1, 3, 2, 5, 3), level(nullptr, 3, 2, 5, 3), level(-1, 3, 2, 5, 3),
                                   Json{{"pro_nivel", 3}}, level("2", 4, 2, 5, 3)});
    openWith("promedio2", kLevels, table(rows));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(0).front(), "NIVEL: 1");
    EXPECT_EQ(rowTexts(1).front(), "NIVEL: 2");
    EXPECT_FALSE(sim.showsText(kEmpty));

    openWith("promedio2", kLevels, table(Json::array({level(nullptr, 3, 2, 5, 3), level(-1, 3, 2, 5, 3)})));
    EXPECT_EQ(rowCount(), 0u);
    // The reply did contain rows, so the empty text stays off although nothing is drawn; only an
    // empty reply brings it up, as the next test shows.
    EXPECT_FALSE(sim.showsText(kEmpty));
}

TEST_F(AveragesTest, EmptyAndFailedReplies) {
    openWith("promedio2", kLevels, table(Json::array()));
    EXPECT_TRUE(sim.showsText(kEmpty));
    // A refusal is reported by an alert alone, so the list stays blank without claiming that there
    // is no data.
    openWith("promedio2", kLevels, refusal("Programa inactivo"));
    EXPECT_FALSE(sim.showsText(kEmpty));
    EXPECT_EQ(sim.alerts.open(),
              (std::vector<sim::ShownAlert>{{"Aviso", "Programa inactivo", {"Continuar", "Salir"}}}));
}

}  // namespace
}  // namespace student_test
