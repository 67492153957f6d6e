// A student's enrollment: a group registered with its switch and left again,
// a closing the service refuses for too few units, and the closing after
// confirmation once enough units are registered.

#include "journey_fixture.h"

#include "platform/node.h"

namespace e2e {
namespace {

// The steps of an enrollment as a student takes them. flipFirstGroup() and unitsEnrolled() start
// from the course list and return to it, so calls can follow one another; close() leaves its
// question open for the caller to answer.
class EnrollmentJourney : public Journey {
protected:
    void toCourseList() {
        // A failed ASSERT leaves just this helper, so the caller wraps it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kStudent, "ScreenMenu"));
        ASSERT_TRUE(app().tapImage("images/matricula.png"));
        ASSERT_TRUE(app().tap("Ingeniería de Sistemas"));
        ASSERT_TRUE(app().waitForScreen("matricula2"));
    }

    // Opens the course's offer and flips the switch of its first group; the
    // screen goes back to the course list. Returns the switch's position before.
    bool flipFirstGroup(const std::string& course) {
        // False also stands for a step that could not be made, so the test checks the colour and
        // the units after a flip.
        if (!app().tap(course) || !app().waitForScreen("matricula3")) return false;
        // Some courses carry a notice for the student.
        if (const auto alerts = app().alerts(); !alerts.empty() && !app().answer(alerts.front().title, "OK")) return false;
        // Read before the tap, since the tap leads away from this screen.
        const bool wasOn = switchOn();
        if (!app().tapImage("images/checkbox-custom.png", AppDriver::Pick::First)) return false;
        EXPECT_TRUE(app().waitForScreen("matricula2"));
        EXPECT_TRUE(app().alerts().empty()) << "a refusal: " << app().describe();
        return wasOn;
    }

    bool switchOn() {
        const auto nodes = app().shown();
        const Shown* box = shownImage(nodes, "images/checkbox-custom.png", true);
        // Frame 1 is the switch drawn as on; finding no switch counts as off.
        return box && static_cast<const platform::Image&>(*box->node).frame() == 1;
    }

    platform::Color colourOf(const std::string& text) {
        const auto nodes = app().shown();
        const Shown* s = shownText(nodes, text);
        // A text that is not on the screen gives a default colour.
        return s ? static_cast<const platform::Text&>(*s->node).color() : platform::Color{};
    }

    std::string unitsEnrolled() {
        if (!app().tapImage("images/info.png") || !app().waitForScreen("matricula_info")) return {};
        std::string line;
        // An empty result, from a failed step or a missing line, matches none of the expected
        // totals.
        for (const auto& text : app().texts()) {
            if (text.starts_with("UNIDADES MATRICULADAS: ")) line = text;
        }
        if (!app().tapImage("images/volver.png")) return {};
        EXPECT_TRUE(app().waitForScreen("matricula2"));
        return line;
    }

    [[nodiscard]] int closingsSent() {
        // Counts over the whole journey's log, whether the service accepted the closing or refused
        // it.
        const std::string log = service().log(), line = "POST /demo/services/matf32/srctemmatricula/estado";
        int count = 0;
        for (auto at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        return count;
    }

    // Presses the closing button and waits for the confirmation question. The request goes out
    // once "Si" is answered, which is why the count stays the same after a "No".
    bool close() { return app().tapImage("images/cer_matricula.png") && app().waitForAlert("Veskora"); }
};

TEST_F(EnrollmentJourney, RegisterLeaveAndCloseAfterConfirmation) {
    ASSERT_NO_FATAL_FAILURE(toCourseList());
    const std::string course = "Gestión de Proyectos*";
    // Both colours are taken from the screen, one from a course still free and one from a course
    // already taken up, so the later checks compare against these and need no fixed values.
    const platform::Color black = colourOf("Inteligencia Artificial*"), takenUp = colourOf("Métodos Numéricos*");
    ASSERT_NE(black, takenUp) << "courses already taken up show in the app colour";
    EXPECT_EQ(colourOf(course), black);
    EXPECT_EQ(unitsEnrolled(), "UNIDADES MATRICULADAS: 3");

    // Too few units: the service refuses the closing and says why.
    ASSERT_TRUE(close());
    ASSERT_TRUE(app().answer("Veskora", "Si"));
    const auto refusal = app().waitForAlert("Matrícula");
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->text.find("mínimo es 10"), std::string::npos) << refusal->text;
    ASSERT_TRUE(app().answer("Matrícula", "OK"));
    EXPECT_TRUE(app().showsImage("images/cer_matricula.png")) << "still open";

    // The returned position is the one before the flip: false means the group was free and is now
    // registered, and the true expected further down means it was registered and is now left.
    EXPECT_FALSE(flipFirstGroup(course)) << "registered";
    EXPECT_EQ(colourOf(course), takenUp);
    EXPECT_EQ(unitsEnrolled(), "UNIDADES MATRICULADAS: 6");

    EXPECT_TRUE(flipFirstGroup(course)) << "left again";
    EXPECT_EQ(colourOf(course), black);
    EXPECT_EQ(unitsEnrolled(), "UNIDADES MATRICULADAS: 3");

    // The course left above is taken again together with two more, which brings the total from 3
    // units to 12, past the minimum of 10 named in the refusal.
    for (const std::string& more : {course, std::string("Seguridad Informática*"), std::string("Electiva Profesional")}) {
        SCOPED_TRACE(more);
        EXPECT_FALSE(flipFirstGroup(more));
        EXPECT_EQ(colourOf(more), takenUp);
    }
    EXPECT_EQ(unitsEnrolled(), "UNIDADES MATRICULADAS: 12");

    // "No" keeps everything as it is.
    ASSERT_TRUE(close());
    ASSERT_TRUE(app().answer("Veskora", "No"));
    // Waiting first gives a request sent by mistake time to reach the log.
    ASSERT_TRUE(app().waitSettled());
    EXPECT_TRUE(app().alerts().empty());
    EXPECT_EQ(closingsSent(), 1) << "only the refused closing went out";

    ASSERT_TRUE(close());
    ASSERT_TRUE(app().answer("Veskora", "Si"));
    const auto closed = app().waitForAlert("Cierre de matrícula");
    ASSERT_TRUE(closed) << "the course list comes back closed";
    EXPECT_EQ(closed->text, "Su matrícula se encuentra cerrada.");
    ASSERT_TRUE(app().answer("Cierre de matrícula", "OK"));
    ASSERT_TRUE(app().waitForScreen("matricula2"));
    EXPECT_FALSE(app().showsImage("images/cer_matricula.png"));
    EXPECT_FALSE(app().showsImage("images/rowArrow.png")) << "a closed enrollment opens no course";
    EXPECT_TRUE(app().shows(course));

    // The service keeps it closed.
    ASSERT_TRUE(app().tapImage("images/volver.png"));
    ASSERT_TRUE(app().waitForScreen("matricula"));
    EXPECT_FALSE(app().shows("Estado: Matrícula abierta / Inscripción de asignaturas")) << app().describe();
}

}  // namespace
}  // namespace e2e
