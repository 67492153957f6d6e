#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in student with a chosen program, the student record screens
// registered and a stand-in for the menu they return to.

#include "screens/register.h"
#include "screens/screen_fixture.h"

namespace student_test {

using screen_test::Json;
using screen_test::kEmpty;
using screen_test::kProjectUrl;
using screen_test::refusal;
using screen_test::table;
using screen_test::with;

inline constexpr const char* kStoredBody = "eyJkYXRhIjp7ImlkX3RlcmNlcm8iOjY1fX0=";

class StudentTest : public screen_test::ScreenFixture {
protected:
    StudentTest() {
        store.setJsonBody(kStoredBody);
        signIn(sim::kStudent);
        store.setIdAlumPrograma("901");
        screens::registerStudentScreens(sim.registry(), context);
        standIn("ScreenMenu");
    }
};

}  // namespace student_test
