// The teacher's own class attendance: programs, then the scheduled classes
// with one checkbox each.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "screens/teaching/teaching_fixture.h"

namespace teaching_test {
namespace {

// Checks how a teacher records attendance at their own classes: asis_docente lists programs, a
// touch passes one on as parameters, and asis_docente2 lists its classes with a checkbox each.
// Releasing an enabled checkbox changes it at once and sends an update; the reply then decides
// whether the teacher stays or, after a refusal, is led back to the programs. Tests usually open a
// list with a prepared reply, release a box, answer the update and compare box, alerts and current
// screen.
constexpr const char* kPrograms = "/nomf28/srcvisdocente/fetch";
constexpr const char* kClasses = "/nomf28/srcgrupo/fetch";
constexpr const char* kUpdate = "/nomf28/srcgrupo/update";

// id_tercero is a number in the row, and it must still be one in the parameters handed to the
// classes screen, although the programs request sends the same id as text.
Json program() {
    return {{"nom_largo", "Marta Rojas Díaz"}, {"cod_pensum", "P2019"}, {"cod_unidad", "ISIS"},
            {"num_identificacion", "79845123"}, {"cod_periodo", "2024-2"}, {"id_tercero", 412}};
}
// The four fields a touch on program() passes on; the name and identification stay behind.
// Changing one of them in program() means changing it here and in kProgramQuery as well.
const Json kProgramParams = {{"cod_unidad", "ISIS"}, {"cod_pensum", "P2019"}, {"cod_periodo", "2024-2"},
                             {"id_tercero", 412}};
// The same four values as address text, where order matters. Both the read of the classes and the
// update carry it.
constexpr const char* kProgramQuery = "&cod_unidad=ISIS&cod_pensum=P2019&cod_periodo=2024-2&id_tercero=412";

// The hours differ in type on purpose: "07:00" is text and 915 a number, and both are shown as
// they come. The class starts unmarked and enabled, so a single release is enough to mark it.
Json ownClass() {
    return {{"id_cro_docente", 7001},       {"fec_inicio", "2024-10-14 00:00:00.0"},
            {"num_grupo", "02"},            {"nom_materia", "Cálculo Diferencial"},
            {"nom_aula", "B-204"},          {"hor_inicio", "07:00"},
            {"hor_fin", 915},               {"ind_utilizada", false},
            {"ind_habilitado", true},       {"justificacion", "Reposición acordada"}};
}

class OwnAttendanceTest : public TeachingTest {
protected:
    void openClasses(const Json& rows) { openWith("asis_docente2", kClasses, table(rows), kProgramParams); }
    // Returns the only checkbox of a row. Anything but exactly one is recorded as a failure, and
    // the test goes on with a placeholder, because a fatal assertion cannot be used in a function
    // that returns a value. The placeholder is static so that the returned reference stays valid,
    // which also means that later failing calls share it.
    [[nodiscard]] platform::Checkbox& box(std::size_t index = 0) {
        static platform::Checkbox none{"none"};
        const auto boxes = checkboxes(index);
        if (boxes.size() != 1) {
            ADD_FAILURE() << "row " << index << " has " << boxes.size() << " checkboxes";
            return none;
        }
        return *boxes[0];
    }
    // Taps the checkbox itself, not the row's text. The box is looked up again on each call, so no
    // reference is kept across a redraw.
    void release(std::size_t index = 0) { tapInRow(index, box(index)); }
};

// ---- asis_docente

TEST_F(OwnAttendanceTest, ProgramsAreAskedForWithThePersonAndPeriod) {
    open("asis_docente");
    const auto& sent = sim.http.last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.url, url(kPrograms));
    // The whole body is compared, so an extra field fails as well. Here the id is the text "412",
    // unlike the number in a program row.
    EXPECT_EQ(decodedBody(sent), (Json{{"operationType", "fetch"}, {"startRow", 0}, {"exportID", "all"},
                                       {"data", {{"cod_periodo", "2024-2"}, {"id_tercero", "412"}, {"estado", true}}}}));
    EXPECT_TRUE(sim.alerts.busy());
    EXPECT_TRUE(sim.log.hasLine("FILE: asis_docente"));
    EXPECT_TRUE(sim.showsImage("images/titulo_asistencia.png"));
    EXPECT_TRUE(sim.showsImage("images/backasistenciadoc.jpg"));
    // The programs screen has no menu button; the one on the classes screen is used in
    // ClassesFrameBackAndMenu.
    EXPECT_FALSE(sim.showsImage("images/botonMenuControl.png"));
}

TEST_F(OwnAttendanceTest, ProgramRowLines) {
    // Missing codes leave their labels and separators in place, hence the two spaces in "Cod.
    // Pensum:  / Cod. unidad: ". Numeric codes print like text ones.
    const struct { const char* name; Json changes; std::vector<std::string> lines; } cases[] = {
        {"complete", Json::object(),
         {"Marta Rojas Díaz", "Cod. Pensum: P2019 / Cod. unidad: ISIS", "Num. identificación: 79845123"}},
        {"codes missing", {{"cod_pensum", nullptr}, {"cod_unidad", nullptr}, {"num_identificacion", nullptr}},
         {"Marta Rojas Díaz", "Cod. Pensum:  / Cod. unidad: ", "Num. identificación: "}},
        {"numeric codes", {{"cod_pensum", 2019}, {"cod_unidad", 35}},
         {"Marta Rojas Díaz", "Cod. Pensum: 2019 / Cod. unidad: 35", "Num. identificación: 79845123"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("asis_docente", kPrograms, table(Json::array({with(program(), c.changes)})));
        ASSERT_EQ(rowCount(), 1u);
        EXPECT_EQ(rowTexts(0), c.lines);
        EXPECT_EQ(rowImages(0), std::vector<std::string>{"images/rowArrow.png"});
        EXPECT_TRUE(rowTextNodes(0)[0]->font().bold);
        EXPECT_FALSE(rowTextNodes(0)[1]->font().bold);
    }
}

TEST_F(OwnAttendanceTest, TouchOnAProgramStoresItsUnitAndOpensItsClasses) {
    // params is what the next screen receives and rest what it then sends. A missing value becomes
    // an empty text in both, so its key stays in the query. The unit "IS 2" is stored and passed
    // with its space, and only the address turns it into IS%202.
    const struct { const char* name; Json changes; Json params; const char* stored; const char* rest; } cases[] = {
        {"complete", Json::object(), kProgramParams, "ISIS", kProgramQuery},
        {"missing values go on empty", {{"cod_pensum", nullptr}, {"id_tercero", nullptr}},
         {{"cod_unidad", "ISIS"}, {"cod_pensum", ""}, {"cod_periodo", "2024-2"}, {"id_tercero", ""}}, "ISIS",
         "&cod_unidad=ISIS&cod_pensum=&cod_periodo=2024-2&id_tercero="},
        {"unit with a space", {{"cod_unidad", "IS 2"}},
         {{"cod_unidad", "IS 2"}, {"cod_pensum", "P2019"}, {"cod_periodo", "2024-2"}, {"id_tercero", 412}}, "IS 2",
         "&cod_unidad=IS%202&cod_pensum=P2019&cod_periodo=2024-2&id_tercero=412"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openWith("asis_docente", kPrograms, table(Json::array({with(program(), c.changes)})));
        ASSERT_TRUE(sim.tap("Marta Rojas Díaz"));
        EXPECT_EQ(came(), Came::FromRight);
        sim.finishTransition();
        ASSERT_EQ(sim.current(), "asis_docente2");
        EXPECT_EQ(currentParams(), c.params);
        // Only the unit is checked in the store; the other values are checked in the parameters.
        EXPECT_EQ(store.getCodUnidad(), c.stored);
        const auto& sent = sim.http.last();
        EXPECT_EQ(sent.method, "POST");
        EXPECT_EQ(sent.url, url(kClasses, c.rest));
        EXPECT_EQ(decodedBody(sent), fetchBody());
        sim.http.dropPending();
    }
}

// ---- asis_docente2

TEST_F(OwnAttendanceTest, ClassesFrameBackAndMenu) {
    // The two buttons differ in direction as well as target: back slides in from the left, but the
    // menu comes from the right here, unlike on the groups screens.
    const struct { const char* button; const char* target; Came came; } cases[] = {
        {"images/volver.png", "asis_docente", Came::FromLeft},
        {"images/botonMenuControl.png", "ScreenMenuDocente", Came::FromRight},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        open("asis_docente2", kProgramParams);
        EXPECT_TRUE(sim.showsImage("images/titulo_asistencia.png"));
        EXPECT_FALSE(sim.showsImage("images/backasistenciadoc.jpg"));
        EXPECT_TRUE(sim.alerts.busy());
        ASSERT_TRUE(sim.tapImage(c.button));
        EXPECT_EQ(came(), c.came);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), c.target);
        sim.http.dropPending();
        // The read was dropped without a reply, so the busy state is cleared by hand. Otherwise
        // the next case's check for it would pass even if the screen did not set it.
        sim.alerts.setBusy(false);
    }
}

TEST_F(OwnAttendanceTest, ClassRowLinesAndCheckbox) {
    // The date is reordered and its time cut off: "2024-10-14 00:00:00.0" reads 14/10/2024, and a
    // missing date leaves just the label. A missing ind_utilizada counts as not marked.
    const struct { const char* name; Json changes; std::vector<std::string> lines; bool on; } cases[] = {
        {"complete", Json::object(),
         {"Fec. siguiente clase: 14/10/2024", "Grupo: 02 / Cálculo Diferencial", "Aula: B-204", kAsistio,
          "Hor. inicio: 07:00 - Hor. fin: 915"},
         false},
        {"given", {{"ind_utilizada", true}},
         {"Fec. siguiente clase: 14/10/2024", "Grupo: 02 / Cálculo Diferencial", "Aula: B-204", kAsistio,
          "Hor. inicio: 07:00 - Hor. fin: 915"},
         true},
        {"fields missing", {{"fec_inicio", nullptr}, {"nom_aula", nullptr}, {"hor_inicio", nullptr}, {"hor_fin", nullptr},
                            {"ind_utilizada", nullptr}},
         {"Fec. siguiente clase: ", "Grupo: 02 / Cálculo Diferencial", "Aula: ", kAsistio, "Hor. inicio:  - Hor. fin: "},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openClasses(Json::array({with(ownClass(), c.changes)}));
        ASSERT_EQ(rowCount(), 1u);
        // The order matters too: the checkbox's own label, kAsistio, is found between the
        // classroom and the hours.
        EXPECT_EQ(rowTexts(0), c.lines);
        const auto texts = rowTextNodes(0);
        EXPECT_TRUE(texts[0]->font().bold) << "the date line is the first line";
        for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_FALSE(texts[i]->font().bold) << i;
        EXPECT_EQ(box().on(), c.on);
        EXPECT_EQ(box().scale(), 2);
        // The checkbox is the row's sole image, so there is no arrow. Its name is the same for a
        // marked and an unmarked class; the mark shows in the image's frame.
        EXPECT_TRUE(rowImages(0) == std::vector<std::string>{"images/checkbox-custom.png"});
    }
}

TEST_F(OwnAttendanceTest, EnabledAndDisabledLook) {
    // Only a real false disables a class. A missing flag leaves it enabled, and so does the text
    // "false", since it is not a boolean.
    const struct { const char* name; Json flag; bool enabled; } cases[] = {
        {"enabled", true, true}, {"disabled", false, false}, {"flag missing is enabled", nullptr, true},
        {"flag as text is enabled", "false", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openClasses(Json::array({with(ownClass(), {{"ind_habilitado", c.flag}})}));
        EXPECT_EQ(rowImages(0), std::vector<std::string>{c.enabled ? "images/checkbox-custom.png"
                                                                    : "images/checkbox-custom_Disabled.png"});
        for (const auto* text : rowTextNodes(0)) {
            if (c.enabled) {
                EXPECT_EQ(text->color(), platform::Color::rgb(0, 0, 0));
            } else {
                // The grey is given as a range, 101 to 179, so the shade may be adjusted. The
                // contrast test below narrows it further from the light side.
                EXPECT_GT(text->color().r, 100);
                EXPECT_LT(text->color().r, 180);
                EXPECT_EQ(text->color().r, text->color().g);
            }
        }
    }
}

// WCAG contrast of two opaque colours.
double contrast(platform::Color a, platform::Color b) {
    // The order of the two colours does not matter, because the lighter one is always put on top
    // of the fraction. Equal colours give 1, and black on white gives (1 + 0.05) / (0 + 0.05) =
    // 21.
    const auto luminance = [](platform::Color c) {
        // Undoes the gamma curve of one channel. The value is first scaled from 0-255 to 0-1, and
        // very dark values use the straight part of the curve.
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        // The weights add up to 1, so white has luminance 1 and black 0.
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double x = luminance(a), y = luminance(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

TEST_F(OwnAttendanceTest, AGreyedClassIsLegibleAndSaysItIsNotEnabled) {
    openClasses(Json::array({with(ownClass(), {{"ind_habilitado", false}, {"ind_utilizada", true}})}));
    for (const auto* text : rowTextNodes(0)) {
        // On white, 4.5 requires a luminance of about 0.183 or less. For a neutral grey that means
        // 118 at most: 118 gives about 4.54, while 119 gives about 4.48 and fails.
        EXPECT_GE(contrast(text->color(), platform::Color::rgb(255, 255, 255)), 4.5) << text->text();
    }
    // The accessible name is the label without its last two bytes. size() counts bytes, so a label
    // ending in an accented letter would need another cut. This local variable hides the fixture's
    // box() for the rest of the test.
    const auto box = sim.accessible(kAsistio.substr(0, kAsistio.size() - 2));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->states.checked);
    EXPECT_TRUE(box->states.disabled) << "greyed, although a touch still springs it back";
    bool said = false;
    const auto root = sim.semantics();
    // A lambda cannot call itself by name, so it receives itself as an argument. The tree is
    // walked to the bottom because the row's depth in it is not fixed here.
    const auto search = [&](auto&& self, const platform::SemanticsNode& n) -> void {
        // Only list items count, so the words have to belong to the row's own name and not merely
        // to some text inside it.
        if (n.role == platform::Role::ListItem && n.name.ends_with(", no habilitada")) said = true;
        for (const auto& c : n.children) self(self, c);
    };
    search(search, root);
    EXPECT_TRUE(said) << platform::dumpSemantics(root);
}

TEST_F(OwnAttendanceTest, ReleasingAnEnabledCheckboxSendsTheNewStateWithTheJustification) {
    // now is the state after the release, the opposite of what the row said. A null id or
    // justification stands for a field expected to be absent from the body.
    const struct { const char* name; Json changes; bool now; Json id; Json justification; } cases[] = {
        {"mark given", Json::object(), true, 7001, "Reposición acordada"},
        {"unmark", {{"ind_utilizada", true}}, false, 7001, "Reposición acordada"},
        // A value the row lacks is left out of the body, not sent as "".
        {"text id, no justification", {{"id_cro_docente", "C-9"}, {"justificacion", nullptr}}, true, "C-9", nullptr},
        {"no id", {{"id_cro_docente", nullptr}}, true, nullptr, "Reposición acordada"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openClasses(Json::array({with(ownClass(), c.changes)}));
        const auto before = sentTo(kUpdate).size();
        release();
        // The box changes as soon as it is released, before any reply to the update has come.
        EXPECT_EQ(box().on(), c.now);
        const auto updates = sentTo(kUpdate);
        // Fatal on purpose: without an update, back() on the empty list below would be undefined.
        ASSERT_EQ(updates.size(), before + 1);
        EXPECT_EQ(updates.back().method, "PUT");
        EXPECT_EQ(updates.back().url, url(kUpdate, kProgramQuery));
        // Removes null members from a copy, so the table above can write null for "not sent".
        // erase already returns the following position, so the iterator is moved on by hand only
        // when nothing was removed. With a null id, data shrinks to ind_utilizada alone.
        const auto present = [](Json object) {
            for (auto it = object.begin(); it != object.end();) it = it->is_null() ? object.erase(it) : std::next(it);
            return object;
        };
        // data holds the new state and oldValues the one before it. Marking a class sends
        // ind_utilizada true in data and false in oldValues, with the id in both when the row has
        // one.
        EXPECT_EQ(decodedBody(updates.back()),
                  (Json{{"operationType", "update"},
                        {"exportID", "all"},
                        {"data", present({{"id_cro_docente", c.id}, {"ind_utilizada", c.now}})},
                        {"oldValues", present({{"num_criteria", 1}, {"id_cro_docente", c.id}, {"ind_utilizada", !c.now},
                                               {"justificacion", c.justification}, {"sqloperator", ""}})}}));
        EXPECT_TRUE(sim.alerts.busy());
        // The reply holds an empty row, so the box must keep the state set by the release and not
        // take one from the reply.
        answer(kUpdate, table(Json::array({Json::object()})));
        EXPECT_FALSE(sim.alerts.busy());
        EXPECT_EQ(box().on(), c.now);
        EXPECT_EQ(sim.current(), "asis_docente2");
    }
}

TEST_F(OwnAttendanceTest, ADisabledCheckboxSpringsBackAndSendsNothing) {
    // Both starting states are needed: a box that always ended up off would pass with the unmarked
    // class alone.
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        openClasses(Json::array({with(ownClass(), {{"ind_habilitado", false}, {"ind_utilizada", on}})}));
        const auto sent = sim.http.requests().size();
        release();
        EXPECT_EQ(box().on(), on);
        // The drawn frame is checked besides the state, 1 for marked and 0 for unmarked, so the
        // box cannot look changed while its state says otherwise.
        EXPECT_EQ(box().image().frame(), on ? 1 : 0);
        EXPECT_EQ(sim.http.requests().size(), sent);
        // A second release shows that springing back is repeatable and that the first one left
        // nothing behind that would let an update through.
        release();
        EXPECT_EQ(box().on(), on);
        EXPECT_EQ(sim.http.requests().size(), sent);
    }
}

TEST_F(OwnAttendanceTest, ARefusedUpdateIsToldAndLeadsBackToThePrograms) {
    // Three different negative statuses must end the same way, so the screen may not single out
    // particular codes.
    const struct { const char* name; int status; } cases[] = {{"-1", -1}, {"-7", -7}, {"any other status", -5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openClasses(Json::array({ownClass()}));
        release();
        answer(kUpdate, refusal("La clase no está habilitada<br>para registrar", c.status));
        EXPECT_EQ(sim.alerts.shown().back(),
                  (sim::ShownAlert{"Aviso", "La clase no está habilitada\npara registrar", {"OK"}}));
        EXPECT_TRUE(box().on());  // not put back
        // The alert alone does not move the teacher; the return to the programs starts when OK is
        // pressed.
        EXPECT_EQ(sim.current(), "asis_docente2");
        ASSERT_TRUE(sim.alerts.press("OK"));
        EXPECT_EQ(came(), Came::FromLeft);
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "asis_docente");
        // A refused update must not end the app, whichever of the statuses came.
        EXPECT_FALSE(sim.app.exitRequested());
        sim.http.dropPending();
    }
}

TEST_F(OwnAttendanceTest, OtherUpdateRepliesChangeNothingButAnUnreadableOneIsReported) {
    // The last body is valid JSON but a text, not an object, and it is reported just like one that
    // cannot be parsed.
    const struct { const char* name; std::string body; const char* alert; } cases[] = {
        {"success", R"({"status":0,"totalRows":1,"response":[{}]})", nullptr},
        {"not JSON", "<html>Error</html>", "Mensaje"},
        {"a JSON text", R"("ok")", "Mensaje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openClasses(Json::array({ownClass()}));
        release();
        // Counted before the reply, so that the check below expects exactly one more alert, or
        // none after a success.
        const auto alerts = sim.alerts.shown().size();
        // The body is passed as raw text because two of the cases are not reply objects that could
        // be built as a table.
        sim.http.answer(std::string(kUpdate) + "?", 200, c.body);
        sim.settle();
        EXPECT_EQ(sim.alerts.shown().size(), alerts + (c.alert ? 1 : 0));
        if (c.alert) {
            EXPECT_EQ(sim.alerts.shown().back().title, c.alert);
            EXPECT_EQ(sim.alerts.shown().back().buttons, std::vector<std::string>{"Continuar"});
        }
        EXPECT_TRUE(box().on());
        // Lets any change of screen run to its end, so that staying on the classes is really
        // shown.
        sim.finishTransition();
        EXPECT_EQ(sim.current(), "asis_docente2");
        EXPECT_FALSE(sim.alerts.busy());
    }
}

TEST_F(OwnAttendanceTest, ANetworkFailureOfTheUpdateShowsTheConnectivityAlert) {
    openClasses(Json::array({ownClass()}));
    release();
    sim.http.fail(kUpdate);
    sim.settle();
    ASSERT_FALSE(sim.alerts.shown().empty());
    EXPECT_EQ(sim.alerts.shown().back().title, "Alerta!");
    // The box stays marked although the update failed; as with a refusal, the mark is not taken
    // back.
    EXPECT_TRUE(box().on());
}

TEST_F(OwnAttendanceTest, ARefusalArrivingAfterTheScreenWasLeftDoesNotMoveTheTeacher) {
    openClasses(Json::array({ownClass()}));
    release();
    // Leaves while the update is still unanswered, so the refusal arrives when another screen is
    // current.
    ASSERT_TRUE(sim.tapImage("images/botonMenuControl.png"));
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "ScreenMenuDocente");
    answer(kUpdate, refusal("Cerrada"));
    EXPECT_EQ(sim.alerts.shown().back().title, "Aviso");
    // On the classes screen this button leads to asis_docente. Here the alert is still shown, but
    // pressing OK must leave the teacher on the menu.
    ASSERT_TRUE(sim.alerts.press("OK"));
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "ScreenMenuDocente");
}

TEST_F(OwnAttendanceTest, EmptyAndFailedListReplies) {
    // A row without totalRows counts as no rows, so a missing total is treated like zero. An empty
    // body stands apart from the other replies: it is not taken for an empty list, and no alert is
    // expected either.
    const struct { const char* screen; RowlessReply reply; } cases[] = {
        {"asis_docente", {"no rows", R"({"status":0,"totalRows":0,"response":[]})", true, nullptr}},
        {"asis_docente", {"refused", R"({"status":-1,"errors":{"form":"No"}})", false, "Aviso"}},
        {"asis_docente2", {"rows without a total", R"({"status":0,"response":[{"id_cro_docente":1}]})", true, nullptr}},
        {"asis_docente2", {"no body", "", false, nullptr}},
        {"asis_docente2", {"not JSON", "nope", false, "Mensaje"}},
    };
    for (const auto& c : cases) expectRowless(c.screen, kProgramParams, c.reply);
}

}  // namespace
}  // namespace teaching_test
