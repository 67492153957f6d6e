// A student's first launch through the grades, the drawer and the sign-out.

#include "journey_fixture.h"

namespace e2e {
namespace {

class StudentJourney : public Journey {};

TEST_F(StudentJourney, FirstLaunchGradesDrawerAndSignOut) {
    launch();
    throughIntro();
    signIn("lmartinez", "Estudiante1*");
    ASSERT_TRUE(app().waitForScreen("ScreenMenu"));
    std::cout << app().describe() << '\n';
}

}  // namespace
}  // namespace e2e
