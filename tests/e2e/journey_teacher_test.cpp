// A teacher's updates reach the service and come back: one grade stored
// through the grade entry chain and listed again after the app is started
// anew, and one student's attendance mark kept for the class.

#include "journey_fixture.h"

#include "platform/node.h"

namespace e2e {
namespace {

constexpr const char* kStudent = "Valeria Moreno Suárez";

class TeacherJourney : public Journey {
protected:
    // Menu → program → group → grade item → the item's student list.
    void toStudentList() {
        ASSERT_TRUE(app().tapImage("images/not_docente.png"));
        ASSERT_TRUE(app().waitForScreen("ing_notas"));
        ASSERT_TRUE(app().tap("Administración de Empresas"));
        ASSERT_TRUE(app().waitForScreen("ing_notas2"));
        ASSERT_TRUE(app().tap("Estadística Empresarial"));
        ASSERT_TRUE(app().waitForScreen("ing_notas3"));
        ASSERT_TRUE(app().tap("Taller 1"));
        ASSERT_TRUE(app().waitForScreen("ing_notas4"));
    }

    // The grade line of a student in the list: the fourth line of the row.
    std::string gradeLineOf(const std::string& student) {
        const auto texts = app().texts();
        for (std::size_t i = 0; i + 3 < texts.size(); ++i) {
            if (texts[i] == student) return texts[i + 3];
        }
        return "(no row for " + student + ")";
    }

    // The on/off state of the checkboxes shown, top to bottom.
    std::vector<bool> checkboxes() {
        std::vector<bool> out;
        for (const auto& s : app().shown()) {
            if (s.node->kind() != platform::NodeKind::Image) continue;
            const auto& image = static_cast<const platform::Image&>(*s.node);
            if (image.file() == "images/checkbox-custom.png") out.push_back(image.frame() == 1);
        }
        return out;
    }
};

TEST_F(TeacherJourney, GradeStoredIsListedAgainAfterTheAppStartsAnew) {
    ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kTeacher, "ScreenMenuDocente"));
    ASSERT_NO_FATAL_FAILURE(toStudentList());
    EXPECT_EQ(gradeLineOf(kStudent), "Nota:    Fallas:    Definitiva: ") << "no grade yet";

    ASSERT_TRUE(app().tap(kStudent));
    ASSERT_TRUE(app().waitForScreen("ing_notas5"));
    ASSERT_TRUE(app().type("Nota", "4"));
    ASSERT_TRUE(app().type("Fallas", "1"));
    ASSERT_TRUE(app().type("Observación", "Buen taller"));
    ASSERT_TRUE(app().tapImage("images/registrar.png"));
    ASSERT_TRUE(app().waitForScreen("ing_notas4")) << "a stored grade leads back to the list";
    EXPECT_TRUE(gradeLineOf(kStudent).starts_with("Nota: 4   Fallas: 1   Definitiva: ")) << app().describe();
    EXPECT_NE(service().log().find("PUT /demo/services/notf10/srcalumprograma/update 200"), std::string::npos);

    launch();
    ASSERT_TRUE(app().waitForScreen("ScreenMenuDocente"));
    ASSERT_NO_FATAL_FAILURE(toStudentList());
    EXPECT_TRUE(gradeLineOf(kStudent).starts_with("Nota: 4   Fallas: 1   Definitiva: ")) << app().describe();
    ASSERT_TRUE(app().tap(kStudent));
    ASSERT_TRUE(app().waitForScreen("ing_notas5"));
    EXPECT_TRUE(app().shows("Código: 20190203")) << app().describe();
}

TEST_F(TeacherJourney, AttendanceOfOneStudentIsKept) {
    ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kTeacher, "ScreenMenuDocente"));
    ASSERT_TRUE(app().tapImage("images/asi_docente.png"));
    ASSERT_TRUE(app().waitForScreen("asi_docente"));
    // The newest class comes first, inside its registration window.
    ASSERT_TRUE(app().tapImage("images/rowArrow.png", AppDriver::Pick::First));
    ASSERT_TRUE(app().waitForScreen("asi_docente2"));
    const auto before = checkboxes();
    ASSERT_GE(before.size(), 3u) << app().describe();
    EXPECT_FALSE(before[0]) << "nobody marked yet";

    ASSERT_TRUE(app().tapImage("images/checkbox-custom.png", AppDriver::Pick::First)) << "the first student attended";
    ASSERT_TRUE(app().waitSettled());
    EXPECT_TRUE(checkboxes()[0]);
    EXPECT_NE(service().log().find("PUT /demo/services/notf18/srcalumprograma/update 200"), std::string::npos);

    ASSERT_TRUE(app().tapImage("images/volver.png"));
    ASSERT_TRUE(app().waitForScreen("asi_docente"));
    ASSERT_TRUE(app().tapImage("images/rowArrow.png", AppDriver::Pick::First));
    ASSERT_TRUE(app().waitForScreen("asi_docente2"));
    const auto after = checkboxes();
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(after[0]) << "the mark came back from the service";
    EXPECT_EQ(std::vector<bool>(after.begin() + 1, after.end()), std::vector<bool>(before.begin() + 1, before.end()))
        << "nothing else changed";
}

}  // namespace
}  // namespace e2e
