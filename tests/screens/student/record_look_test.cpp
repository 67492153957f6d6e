// How the student record screens draw what they show: the weight and colour
// of each row line, the averages' bar colours against their legend, the line
// closing the chart and badge rows, and the trace each screen leaves when built.

#include <string>
#include <vector>

#include "platform/metrics.h"
#include "screens/student/student_fixture.h"

namespace student_test {
namespace {

// Checks how the record screens look, not what they request: weight and colour of each text line,
// bar colours against the legend, the closing line of a row, and the log entry written on
// building. Each drawing test opens a screen with a one-row reply and walks the resulting node
// tree, with all() collecting nodes of one kind and hasTone() judging their colours. Text lines
// are matched by position, so the order in which a row adds its nodes matters.
const platform::Color kAppColour = platform::Color::rgb(42, 93, 180);
const platform::Color kBlack = platform::Color::rgb(0, 0, 0);

enum class Tone { App, Black, DarkGrey };  // DarkGrey: any grey darker than mid-grey

// One row serves five program lists, each wording it in its own way: "Programa 11 / Pensum 3",
// "Programa: 11 / Pensum: 3" or "Cod. unidad: 11".
Json program() {
    return {{"nom_unidad", "Ingeniería de Sistemas"}, {"cod_unidad", 11}, {"cod_pensum", "3"},
            {"nom_est_alumno", "Activo"}, {"id_alum_programa", 902}, {"id_tercero", 66}, {"cod_periodo", "2025-1"}};
}

class RecordLookTest : public StudentTest {
protected:
    // The same colour as kAppColour, in hex: 2A is 42, 5D is 93, B4 is 180. It is stored in the
    // constructor, before a test can open a screen, so that the screens draw with a known colour.
    RecordLookTest() { store.setColorApp(std::string("#2A5DB4")); }

    // The nodes of `kind` under `n`, in the order they were added.
    template <typename T>
    static std::vector<const T*> all(const platform::Node& n, platform::NodeKind kind) {
        // T must be the node type that belongs to `kind`, because the cast below relies on that
        // match alone.
        std::vector<const T*> out;
        // A lambda cannot name itself, so it receives itself as an argument in order to recurse. A
        // node is visited before its children, and children in the order they were added.
        const auto walk = [&](const auto& self, const platform::Node& node) -> void {
            if (node.kind() == kind) out.push_back(static_cast<const T*>(&node));
            for (const auto& child : node.children()) self(self, *child);
        };
        walk(walk, n);
        return out;
    }
    // The text nodes of row `index`, top to bottom as they were added.
    std::vector<const platform::Text*> texts(std::size_t index) {
        return all<platform::Text>(row(index), platform::NodeKind::Text);
    }

    static bool hasTone(platform::Color c, Tone tone) {
        switch (tone) {
            case Tone::App: return c == kAppColour;
            case Tone::Black: return c == kBlack;
            // Grey means three equal channels, here from 1 to 127. Zero is excluded so that a
            // black line cannot pass as dark grey.
            case Tone::DarkGrey: return c.r == c.g && c.g == c.b && c.r > 0 && c.r < 128;
        }
        // Reached only for a value outside the enumerators; it also gives every path a return.
        return false;
    }
};

TEST_F(RecordLookTest, EveryLineHasItsWeightAndColour) {
    struct Line {
        const char* text;
        bool bold;
        Tone tone;
    };
    // The enrolment timestamp must be cut to its date: "2024-08-05 09:30:00.0" is shown as
    // 2024-08-05.
    const Json course = {{"id_grupo", 3107}, {"nom_materia_e", "Cálculo Diferencial"}, {"num_grupo", "02"},
                         {"obs_nota", "Aprobada"}, {"fec_matricula", "2024-08-05 09:30:00.0"},
                         {"cod_periodo", "2024-2"}, {"est_pago", 1}};
    // Number and weight combine into the title "1 ( 30% )", and the delivery timestamp is cut to
    // 2024-09-14.
    const Json item = {{"num_nota", 1}, {"pes_nota", 30}, {"val_nota", 4.5}, {"des_nota", "Parcial 1"},
                       {"fec_ent_notas", "2024-09-14 00:00:00.0"}};
    // Times are turned from 24 to 12 hours: 14:05:00 is shown as 2:05:00 p.m and 15:35:00 as
    // 3:35:00 p.m. The day takes a header row of its own, so the lesson is at index 1.
    const Json lesson = {{"dia_semana", "Lunes"}, {"description", "Física"}, {"num_grupo", "02"},
                         {"nom_aula", "B-201"}, {"fec_min", "2024-08-05"}, {"fec_max", "2024-11-29"},
                         {"hor_mlt_inicio", "14:05:00"}, {"hor_mlt_fin", "15:35:00"}};
    const Json curriculum = {{"nom_materia", "Química"}, {"num_nivel", 3}, {"num_nota", 4.5}};
    // Screen parameters for notas3; the other cases pass null.
    const Json itemParams = {{"id_grupo", 3107}, {"tip_nota_materia", "N"}, {"not_definitiva", "Nota definitiva: 4"}};
    const struct {
        const char* screen;
        const char* path;
        Json params;
        Json row;
        std::size_t index;  // the row drawn (after any day header)
        // Listed in the order the row adds its text nodes, since they are compared by index.
        std::vector<Line> lines;
    } cases[] = {
        {"notas", "/notf81/srcalumnos/fetch", nullptr, program(), 0,
         {{"Ingeniería de Sistemas", true, Tone::App}, {"Programa 11 / Pensum 3", false, Tone::DarkGrey},
          {"Estado: Activo", false, Tone::DarkGrey}}},
        {"promedio", "/notf81/srcalumnos/fetch", nullptr, program(), 0,
         {{"Ingeniería de Sistemas", true, Tone::App}, {"    Programa 11 / Pensum 3", false, Tone::DarkGrey},
          {"    Estado: Activo", false, Tone::DarkGrey}}},
        {"resumen", "/notf81/srcalumnos/fetch", nullptr, program(), 0,
         {{"Ingeniería de Sistemas", true, Tone::App}, {"Programa 11 / Pensum 3", false, Tone::DarkGrey},
          {"Estado: Activo", false, Tone::DarkGrey}}},
        {"semaforo", "/notf81/srcalumnos/fetch", nullptr, program(), 0,
         {{"Ingeniería de Sistemas", true, Tone::App}, {"Programa: 11 / Pensum: 3", false, Tone::DarkGrey},
          {"Estado: Activo", false, Tone::DarkGrey}}},
        {"horario", "/pacf1a/srcalumnos/fetch", nullptr, program(), 0,
         {{"Ingeniería de Sistemas", true, Tone::App}, {"Cod. unidad: 11", false, Tone::DarkGrey},
          {"Cod. Pensum: 3 - Periodo: 2025-1", false, Tone::DarkGrey}}},
        {"notas2", "/matf88/srcencmatricula/fetch", nullptr, course, 0,
         {{"Cálculo Diferencial", true, Tone::App}, {"Grupo: 02", false, Tone::DarkGrey},
          {"Aprobada", false, Tone::DarkGrey},
          {"Fecha matrícula: 2024-08-05 / Cod. periodo: 2024-2", false, Tone::DarkGrey}}},
        {"notas3", "/matf88/srcdetmatricula/fetch", itemParams, item, 0,
         {{"1 ( 30% )", true, Tone::DarkGrey}, {"Numérica: 4.5", true, Tone::DarkGrey},
          {"Fec. entrega: 2024-09-14", true, Tone::Black}, {"Parcial 1", false, Tone::App}}},
        {"semaforo2", "/notf81/srcsemaforo/fetch", nullptr, curriculum, 0,
         {{"Química", false, Tone::DarkGrey}, {"Nivel: 3 - Nota Def: 4.5", false, Tone::DarkGrey}}},
        {"horario2", "/pacf1a/srchorario/fetch", nullptr, lesson, 1,
         {{"Física", true, Tone::App}, {"Grupo:  02", false, Tone::DarkGrey}, {"Aula: B-201", false, Tone::DarkGrey},
          {"Desde el: 2024-08-05 - Hasta el: 2024-11-29", false, Tone::DarkGrey},
          {"Hor. inicio:  2:05:00 p.m - Hor. fin:  3:35:00 p.m", false, Tone::DarkGrey}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        openWith(c.screen, c.path, table(Json::array({c.row})), c.params);
        // The row must exist before it is read: horario2, with index 1, needs at least two rows.
        ASSERT_GT(rowCount(), c.index);
        const auto shown = texts(c.index);
        // Stops on a different number of lines, because the loop uses one index for both vectors.
        ASSERT_EQ(shown.size(), c.lines.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE(c.lines[i].text);
            EXPECT_EQ(shown[i]->text(), c.lines[i].text);
            EXPECT_EQ(shown[i]->font().bold, c.lines[i].bold);
            const auto colour = shown[i]->color();
            // hasTone() answers only yes or no, so the actual channels are printed on failure,
            // converted to int to appear as numbers.
            EXPECT_TRUE(hasTone(colour, c.lines[i].tone))
                << "rgb(" << int(colour.r) << ", " << int(colour.g) << ", " << int(colour.b) << ")";
        }
        sim.http.dropPending();
    }
}

TEST_F(RecordLookTest, EachBarHasTheColourOfItsLegendSquare) {
    openWith("promedio2", "/notf81/srcvisalumnivel/fetch",
             table(Json::array({Json{{"num_nivel", 1}, {"pro_nivel", 3.5}, {"not_minima", 1}, {"not_maxima", 5},
                                     {"not_promedio", 3.2}}})));
    ASSERT_EQ(rowCount(), 1u);
    // Holds copies of the fills in the order the bars were added, which must be the order of the
    // legend.
    std::vector<platform::Color> bars;
    for (const auto* rect : all<platform::Rect>(row(0), platform::NodeKind::Rect))
        if (rect->name() == "bar") bars.push_back(rect->fill());
    ASSERT_EQ(bars.size(), 4u);
    // The legend squares: the small square boxes drawn over the footer band, left to right.
    std::vector<const platform::Rect*> squares;
    // Only direct children of the screen's root are searched, so the bars inside the list rows are
    // not candidates.
    for (const auto& child : sim.screens().current()->root().children()) {
        if (child->kind() != platform::NodeKind::Rect) continue;
        const auto* rect = static_cast<const platform::Rect*>(child.get());
        // The squares are recognised by shape alone: equal sides, shorter than 100. Another small
        // square box placed directly under the root would be counted too and fail the check for
        // four.
        if (rect->size().width == rect->size().height && rect->size().width < 100) squares.push_back(rect);
    }
    ASSERT_EQ(squares.size(), 4u);
    const char* captions[] = {"Promedio", "Not. Mínima", "Not. Máxima", "Media"};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(captions[k]);
        EXPECT_EQ(squares[k]->fill(), bars[k]);
        const auto* caption = sim.findText(captions[k]);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->color(), platform::metrics::kWhite);
        // Square and caption must be centred on each other to within one unit.
        EXPECT_NEAR(squares[k]->contentFrame().x + squares[k]->contentFrame().width / 2,
                    caption->contentFrame().x + caption->contentFrame().width / 2, 1);
        // The caption starts lower than the square, as y grows downwards.
        EXPECT_GT(caption->contentFrame().y, squares[k]->contentFrame().y);
        if (k > 0) {
            EXPECT_GT(squares[k]->contentFrame().x, squares[k - 1]->contentFrame().x);
        }
    }
    // Blue, green, red, yellow: each colour leans to its own channel.
    EXPECT_GT(bars[0].b, bars[0].r);
    EXPECT_GT(bars[1].g, bars[1].r);
    EXPECT_GT(bars[2].r, bars[2].g);
    // Yellow is red and green together, so both channels must exceed blue.
    EXPECT_GT(bars[3].r, bars[3].b);
    EXPECT_GT(bars[3].g, bars[3].b);
}

TEST_F(RecordLookTest, ChartAndBadgeRowsAreClosedByADarkLineAtTheirBottom) {
    // The rows carry only a few fields; the closing line must be drawn even when other figures are
    // missing.
    const struct { const char* screen; const char* path; Json row; } cases[] = {
        {"promedio2", "/notf81/srcvisalumnivel/fetch", {{"num_nivel", 1}, {"pro_nivel", 3}, {"not_maxima", 5}}},
        {"resumen2", "/notf74/srcvishispromedioweb/fetch", {{"cod_periodo", "2024-1"}, {"tot_mat_cursadas", 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        openWith(c.screen, c.path, table(Json::array({c.row})));
        ASSERT_EQ(rowCount(), 1u);
        const double height = rowHeight(0);
        const double width = list()->width();
        bool closed = false;
        for (const auto* line : all<platform::Line>(row(0), platform::NodeKind::Line)) {
            // Half a unit of slack at each end lets a line that all but reaches the edges count as
            // full width. It must run from left to right, as from() is tested against the left
            // edge.
            const bool across = line->from().x <= 0.5 && line->to().x >= width - 0.5;
            const bool atBottom = line->from().y >= height - line->lineWidth() && line->from().y <= height;
            // One matching line is enough, so a row may contain other lines as well.
            if (across && atBottom && hasTone(line->color(), Tone::DarkGrey)) closed = true;
        }
        EXPECT_TRUE(closed);
    }
}

TEST_F(RecordLookTest, EveryScreenNamesItselfInTheLogWhenBuilt) {
    for (const char* screen : {"notas", "notas2", "notas3", "promedio", "promedio2", "resumen", "resumen2",
                               "semaforo", "semaforo2", "horario", "horario2"}) {
        SCOPED_TRACE(screen);
        // Emptied in each round so that the entry found below was written by this screen and not
        // by an earlier one.
        sim.log.clear();
        // The same parameters go to all the screens. No reply is given, so the entry has to be
        // written while the screen is built, not when its data arrives.
        open(screen, Json{{"id_grupo", 1}, {"not_definitiva", "Nota definitiva: 4"}});
        EXPECT_TRUE(sim.log.hasLine(std::string("FILE: ") + screen));
        sim.http.dropPending();
    }
}

}  // namespace
}  // namespace student_test
