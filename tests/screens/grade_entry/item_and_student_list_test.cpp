// Grade entry, middle steps: the grade items of a group with their marks and
// alerts, and the students of an item behind the capture gate.

#include <string>
#include <vector>

#include "platform/semantics.h"
#include "screens/grade_entry/grade_entry_fixture.h"

namespace grade_entry_test {
namespace {

// Both list paths serve twice: the openers pass them to openWith together with the reply rows, and
// the first test of each screen builds the expected request address from them.
constexpr const char* kItems = "/notf10/srcnotgrupo/fetch";
constexpr const char* kStudents = "/notf10/srcalumprograma/fetch";
// Besides being an expected text, the notice is the layout anchor: the empty-list text and the
// list itself are measured against its lower edge.
constexpr const char* kNotice = "IMPORTANTE: Por favor, seleccione la nota a calificar";
// The three alert texts are compared whole with the open alert, accents included, so a change of
// wording in the screen has to be made here too.
constexpr const char* kDelivered = "La nota ya ha sido digitada";
constexpr const char* kOutOfDates =
    "La fecha actual está por fuera del rango de las fechas de digitación de las notas";
constexpr const char* kNotYours = "La nota no es digitable por usted";

// What a screen reader reads for the list's first row.
std::string firstRowName(const platform::SemanticsNode& node) {
    // The search goes depth first and ends at the first list item with row index 0, so rows
    // further down don't matter.
    if (node.role == platform::Role::ListItem && node.rowIndex == 0) return node.name;
    for (const auto& child : node.children) {
        // An empty name means "not found in this branch" and the next child is tried. A first row
        // without a name therefore looks the same as no first row at all.
        if (auto name = firstRowName(child); !name.empty()) return name;
    }
    return {};
}

// What ing_notas3 receives when it is reached from the groups. The three ind_/est_ flags are not
// among these values; they come with each item row instead.
Json groupParams() {
    return {{"id_grupo", 3107}, {"cod_unidad", "ISIS"}, {"fal_pierde", 12.8}, {"val_posibles", "VALNUM"}};
}

// An item with nothing against it: not delivered, within dates, and the teacher's own. Each case
// changes just the fields it is about, so the marks and alerts it sees come from those changes.
Json item() {
    return {{"id_grupo", 3107},
            {"num_nota", 2},
            {"not_peso", "Parcial 2"},
            {"pes_nota", 30},
            {"fec_ent_notas", "2015-10-13 00:00:00.0"},
            {"nom_not_grupo", "Integrales"},
            {"ind_entregado", false},
            {"est_fec_nota", true},
            {"ind_dig_docente", true}};
}

// What ing_notas4 expects from ing_notas3: the item's group, number, label and three flags, joined
// with the unit, absence limit and possible values of the group. Weight, date and description stay
// behind. The changes are laid over this base.
Json itemParams(const Json& changes = Json::object()) {
    return with({{"id_grupo", 3107}, {"num_nota", 2}, {"not_peso", "Parcial 2"}, {"cod_unidad", "ISIS"},
                 {"fal_pierde", 12.8}, {"ind_entregado", false}, {"est_fec_nota", true}, {"ind_dig_docente", true},
                 {"val_posibles", "VALNUM"}},
                changes);
}

// A paid student with every field filled. The mark 4.5 and the final mark 4.1 differ on purpose of
// the checks: a row that mixed them up would not match its expected line.
Json student() {
    return {{"id_tercero", 7781},          {"nom_largo", "ACOSTA RUIZ LAURA"}, {"num_identificacion", "1020304050"},
            {"cod_alumno", "20191034"},    {"id_alum_programa", 9931},         {"val_nota", 4.5},
            {"num_fallas", 2},             {"obs_nota", "Buen trabajo"},       {"not_definitiva", 4.1},
            {"est_pago", true}};
}

class ItemListTest : public GradeEntryTest {
protected:
    // The rows given here are the service's reply, while the group values are the screen's
    // parameters. An item's flags are therefore changed through the rows.
    void openItems(const Json& rows) { openWith("ing_notas3", kItems, table(rows), groupParams()); }
};

class StudentListTest : public GradeEntryTest {
protected:
    // The changes go to the item's parameters and not to the student rows: this screen learns the
    // item's state from the step before it. Student fields are changed in the rows by the caller.
    void openStudents(const Json& rows, const Json& changes = Json::object()) {
        openWith("ing_notas4", kStudents, table(rows), itemParams(changes));
    }
};

// ---- ing_notas3

TEST_F(ItemListTest, ItemsAreAskedForTheGroupSortedByNumber) {
    // Opened without a reply, so the texts and images checked below have to be there before the
    // list arrives.
    open("ing_notas3", groupParams());
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    // The group number travels twice, in the address and again under "data" in the body, and both
    // are checked.
    EXPECT_EQ(sent.url, url(kItems, "&id_grupo=3107"));
    EXPECT_EQ(decodedBody(sent), with(fetchBody(), {{"data", {{"id_grupo", 3107}}}, {"sortBy", {"num_nota"}}}));
    EXPECT_TRUE(sim.showsText(kNotice));
    EXPECT_TRUE(sim.showsImage("images/titulo_reg_notas.png"));
    EXPECT_FALSE(sim.showsImage("images/backnotas.jpg"));
}

TEST_F(ItemListTest, ItemRowShowsLabelWeightNumberDateAndDescription) {
    // The expected lines follow from a cut at 11 bytes of UTF-8. "2015-10-13 00:00:00.0" keeps its
    // date plus one space, hence two spaces before the slash. "2015-10-1ñ" is 9 + 2 = 11 bytes and
    // stays whole. In "2015-10-13ñ0" the ñ takes bytes 11 and 12, so the cut would split it and it
    // is dropped entirely.
    const struct { const char* name; Json date; const char* line; } cases[] = {
        {"timestamp: the date and its space", "2015-10-13 00:00:00.0",
         "Fecha entrega: 2015-10-13  / Descripción: Integrales"},
        {"shorter text whole", "2015-10", "Fecha entrega: 2015-10 / Descripción: Integrales"},
        {"missing", nullptr, "Fecha entrega:  / Descripción: Integrales"},
        {"no cut inside a character", "2015-10-1ñ", "Fecha entrega: 2015-10-1ñ / Descripción: Integrales"},
        {"cut before a split character", "2015-10-13ñ0", "Fecha entrega: 2015-10-13 / Descripción: Integrales"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openItems(Json::array({with(item(), {{"fec_ent_notas", c.date}})}));
        // Stops the test before row 0 is read when the list has no row.
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"Parcial 2", "Peso: 30 No. 2", c.line}));
    }
}

// Rights first, then delivered; only booleans count.
TEST_F(ItemListTest, MarksOfAnItem) {
    // The image lists are compared in order and in full, so a surplus mark fails as well. The
    // cross takes the arrow's place, while the delivered warning comes after the arrow. Being out
    // of dates leaves no mark in the row; that shows up only as an alert on touch.
    const struct { const char* name; Json changes; std::vector<std::string> images; } cases[] = {
        {"open", Json::object(), {"images/rowArrow.png"}},
        {"not the teacher's: cross, no arrow", {{"ind_dig_docente", false}}, {"images/cruce.png"}},
        {"not the teacher's and delivered: cross", {{"ind_dig_docente", false}, {"ind_entregado", true}},
         {"images/cruce.png"}},
        {"delivered: warning and arrow", {{"ind_entregado", true}}, {"images/rowArrow.png", "images/warn.png"}},
        {"out of dates: plain arrow", {{"est_fec_nota", false}}, {"images/rowArrow.png"}},
        {"flags missing: plain arrow", {{"ind_dig_docente", nullptr}, {"ind_entregado", nullptr}},
         {"images/rowArrow.png"}},
        {"flags as texts: plain arrow", {{"ind_dig_docente", "false"}, {"ind_entregado", "true"}},
         {"images/rowArrow.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openItems(Json::array({with(item(), c.changes)}));
        EXPECT_EQ(rowImages(0), c.images);
    }
}

// At most one alert (delivered, dates, rights) and the students open in
// every case, under the alert.
TEST_F(ItemListTest, TouchOnAnItemAlertsAndOpensTheStudents) {
    // The alert is chosen by the first condition that holds: delivered, then dates, then rights.
    // With delivered true and dates false only the delivered text appears. Texts such as "true"
    // and the number 0 are not booleans, so the last case raises nothing.
    const struct { const char* name; Json changes; const char* alert; } cases[] = {
        {"open item", Json::object(), nullptr},
        {"delivered and out of dates: delivered only", {{"ind_entregado", true}, {"est_fec_nota", false}}, kDelivered},
        {"delivered and not the teacher's", {{"ind_entregado", true}, {"ind_dig_docente", false}}, kDelivered},
        {"out of dates and not the teacher's: dates only", {{"est_fec_nota", false}, {"ind_dig_docente", false}},
         kOutOfDates},
        {"not the teacher's", {{"ind_dig_docente", false}}, kNotYours},
        {"flags missing", {{"ind_entregado", nullptr}, {"est_fec_nota", nullptr}, {"ind_dig_docente", nullptr}},
         nullptr},
        {"flags as texts", {{"ind_entregado", "true"}, {"est_fec_nota", "false"}, {"ind_dig_docente", 0}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openItems(Json::array({with(item(), c.changes)}));
        // One simulator serves the whole loop and its record of shown alerts keeps growing, so
        // each case counts from the number it found.
        const auto alertsBefore = sim.alerts.shown().size();
        tapAndFinish("Parcial 2");
        EXPECT_EQ(sim.current(), "ing_notas4");
        // Rebuilds the row the service sent, to derive the flags that the next screen should have
        // received from it.
        const Json row = with(item(), c.changes);
        Json flags = Json::object();
        for (const char* key : {"ind_entregado", "est_fec_nota", "ind_dig_docente"}) {
            // A flag that is absent from the row must arrive as an empty text. The capture gate
            // cases further down use the same empty text for a missing flag.
            flags[key] = row.contains(key) ? row[key] : Json("");
        }
        EXPECT_EQ(shownParams(), itemParams(flags));
        if (!c.alert) {
            EXPECT_EQ(sim.alerts.shown().size(), alertsBefore);
            continue;
        }
        ASSERT_EQ(sim.alerts.shown().size(), alertsBefore + 1);
        // The alert is read after the transition has finished, which shows that opening the
        // students does not wait for OK.
        EXPECT_EQ(sim.alerts.open(), (std::vector<sim::ShownAlert>{{"INFO", c.alert, {"OK"}}})) << "still on top";
        // Dismissed here because an alert left open would still be on top when the next case
        // starts.
        sim.alerts.press("OK");
    }
}

TEST_F(ItemListTest, EmptyListShowsItsTextBelowTheMiddle) {
    openItems(Json::array());
    const auto* empty = sim.findText(kEmpty);
    ASSERT_NE(empty, nullptr);
    const auto* notice = sim.findText(kNotice);
    ASSERT_NE(notice, nullptr);
    // The same as asking that the text's centre lies below the middle of a height of 1366: a text
    // 40 high has to start below 683 - 20 = 663.
    EXPECT_GT(empty->contentFrame().y, 1366.0 / 2 - empty->contentFrame().height / 2);
    // Lying below the middle does not by itself rule out an overlap with the notice, so its lower
    // edge is checked too.
    EXPECT_GT(empty->contentFrame().y, notice->contentFrame().y + notice->contentFrame().height);
}

TEST_F(ItemListTest, ListStartsBelowTheNoticeAndBackReturnsToTheGroups) {
    openItems(Json::array({item()}));
    const auto* notice = sim.findText(kNotice);
    ASSERT_NE(notice, nullptr);
    // Touching is allowed: the list may start exactly where the notice ends.
    EXPECT_GE(list()->contentFrame().y, notice->contentFrame().y + notice->contentFrame().height);
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ing_notas2");
    // Going back hands over the unit alone; the group number and the other group values are
    // dropped.
    EXPECT_EQ(shownParams(), Json({{"cod_unidad", "ISIS"}}));
}

// ---- ing_notas4

TEST_F(StudentListTest, StudentsOfTheItemAreAskedSortedByName) {
    open("ing_notas4", itemParams());
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    // The item number goes in the address only. The body checked next still names just the group,
    // so this is the one place that tells the items of a group apart.
    EXPECT_EQ(sent.url, url(kStudents, "&id_grupo=3107&num_nota=2"));
    EXPECT_EQ(decodedBody(sent), with(fetchBody(), {{"data", {{"id_grupo", 3107}}}, {"sortBy", {"nom_largo"}}}));
    EXPECT_TRUE(sim.showsText("Parcial 2")) << "the item label in its band";
    // The payment legend. Its images are not the ones in the rows, whose strips are normal2.png
    // and noaprobo2.png, and it shows although the list has had no reply.
    EXPECT_TRUE(sim.showsImage("images/noaprobo.png"));
    EXPECT_TRUE(sim.showsImage("images/aprobo.png"));
    EXPECT_TRUE(sim.showsText("Sin pago"));
    EXPECT_TRUE(sim.showsText("Con pago"));
}

TEST_F(StudentListTest, StudentRowShowsNameIdentityCodeAndValues) {
    // The second row covers values that are absent and a final mark that is a letter and not a
    // number.
    openStudents(Json::array({student(), with(student(), {{"val_nota", nullptr}, {"num_fallas", nullptr},
                                                          {"not_definitiva", "A"}})}));
    ASSERT_EQ(rowCount(), 2u);
    EXPECT_EQ(rowTexts(0), (std::vector<std::string>{"ACOSTA RUIZ LAURA", "Identificación: 1020304050",
                                                     "Código: 20191034",
                                                     "Nota: 4.5   Fallas: 2   Definitiva: 4.1"}));
    // Missing values leave their labels and separators in place: the space after "Nota:" and the
    // three before "Fallas:" make four in a row.
    EXPECT_EQ(rowTexts(1).back(), "Nota:    Fallas:    Definitiva: A");
    const auto lines = rowTextNodes(0);
    // The four lines are read by index below, so a shorter row has to end the test here.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines[0]->font().bold);
    EXPECT_FALSE(lines[1]->font().bold);
    EXPECT_FALSE(lines[2]->font().bold);
    EXPECT_TRUE(lines[3]->font().bold) << "the value line is bold";
}

// Open item (not delivered, dates and rights not false) and a student not
// marked unpaid.
TEST_F(StudentListTest, CaptureGate) {
    // The strip depends on the payment alone, the opening on item and payment together. Missing
    // flags are not treated alike: without the delivered flag the row stays closed, while without
    // the dates or rights flag it opens. An unknown payment gives the unpaid strip but does not
    // close the row.
    const struct {
        const char* name;
        Json itemFlags, studentChanges;
        const char* strip;
        bool opens;
    } cases[] = {
        // What a screen reader adds to the row's lines is what the strip shows.
        {"open item, paid", Json::object(), Json::object(), "images/normal2.png", true},
        {"open item, unpaid", Json::object(), {{"est_pago", false}}, "images/noaprobo2.png", false},
        {"open item, payment unknown: unpaid strip, yet open", Json::object(), {{"est_pago", nullptr}},
         "images/noaprobo2.png", true},
        {"delivered", {{"ind_entregado", true}}, Json::object(), "images/normal2.png", false},
        {"delivered flag missing in the item", {{"ind_entregado", ""}}, Json::object(), "images/normal2.png", false},
        {"out of dates", {{"est_fec_nota", false}}, Json::object(), "images/normal2.png", false},
        {"dates flag missing", {{"est_fec_nota", ""}}, Json::object(), "images/normal2.png", true},
        {"not the teacher's", {{"ind_dig_docente", false}}, Json::object(), "images/normal2.png", false},
        {"rights flag missing", {{"ind_dig_docente", ""}}, Json::object(), "images/normal2.png", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openStudents(Json::array({with(student(), c.studentChanges)}), c.itemFlags);
        const auto images = rowImages(0);
        ASSERT_FALSE(images.empty());
        // The strip is expected as the row's first image; the arrow may come anywhere in the list.
        EXPECT_EQ(images.front(), c.strip);
        // The arrow has to agree with what a tap does, which is tried at the end of the case.
        EXPECT_EQ(std::find(images.begin(), images.end(), "images/rowArrow.png") != images.end(), c.opens);
        const std::string read = firstRowName(sim.semantics());
        // Checks both directions: the spoken ending is there exactly when the unpaid strip is, so
        // an unknown payment is also read as "Sin pago".
        EXPECT_EQ(read.ends_with(", Sin pago"), std::string_view(c.strip) == "images/noaprobo2.png") << read;
        tapRow(0);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.opens ? "ing_notas5" : "ing_notas4");
    }
}

TEST_F(StudentListTest, OpenedStudentCarriesTheRowAndTheItem) {
    openStudents(Json::array({with(student(), {{"val_nota", nullptr}, {"obs_nota", nullptr}})}));
    tapRow(0);
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "ing_notas5");
    // Absent mark and remark become empty texts, and the student code goes along with its label,
    // as the row shows it. Payment, identity number and final mark are not handed over.
    EXPECT_EQ(shownParams(), with(itemParams(), {{"id_tercero", 7781}, {"nom_largo", "ACOSTA RUIZ LAURA"},
                                                 {"id_alum_programa", 9931}, {"cod_alumno", "Código: 20191034"},
                                                 {"val_nota", ""}, {"num_fallas", 2}, {"obs_nota", ""}}));
}

TEST_F(StudentListTest, BackReturnsToTheItemsWithTheGroupAndFlags) {
    // Delivered is set to true, unlike the base value, so the check below shows that the flag came
    // through this screen's own parameters.
    open("ing_notas4", itemParams({{"ind_entregado", true}}));
    ASSERT_TRUE(sim.tapImage("images/volver.png"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ing_notas3");
    // The item's number and label are dropped. What is left is the group's values plus the three
    // flags.
    EXPECT_EQ(shownParams(), Json({{"id_grupo", 3107}, {"cod_unidad", "ISIS"}, {"fal_pierde", 12.8},
                                   {"ind_entregado", true}, {"est_fec_nota", true}, {"ind_dig_docente", true},
                                   {"val_posibles", "VALNUM"}}));
}

TEST_F(StudentListTest, ManyStudentsShowAtMostTotalRows) {
    Json rows = Json::array();
    // Each row gets its own id_tercero, so the forty rows are forty different students.
    for (int i = 0; i < 40; ++i) rows.push_back(with(student(), {{"id_tercero", i}}));
    Json reply = table(rows);
    // Set after table() has built the reply, so that the total contradicts the 40 rows sent; the
    // list has to stop at the smaller number, 25.
    reply["totalRows"] = 25;
    openWith("ing_notas4", kStudents, reply, itemParams());
    EXPECT_EQ(rowCount(), 25u);
}

}  // namespace
}  // namespace grade_entry_test
