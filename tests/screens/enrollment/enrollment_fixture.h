#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// The signed-in student of the record tests with the enrollment and payment
// screens registered as well (their rows hold switches and buttons), and a
// check of where a navigation led.

#include <string_view>

#include "platform/widgets/checkbox.h"
#include "platform/widgets/image_button.h"
#include "screens/student/student_fixture.h"

namespace enrollment_test {

using screen_test::Came;
using screen_test::Json;
using screen_test::kEmpty;
using screen_test::kProjectUrl;
using screen_test::refusal;
using screen_test::table;
using screen_test::with;

class EnrollmentTest : public student_test::StudentTest {
protected:
    EnrollmentTest() { screens::registerEnrollmentScreens(sim.registry(), context); }

    // How the screen just opened came in, then where it went with which table.
    void expectOpens(std::string_view identifier, Came how, const Json& params) {
        EXPECT_EQ(came(), how);
        sim.finishTransition();
        ASSERT_EQ(sim.current(), identifier);
        EXPECT_EQ(currentParams(), params);
    }
};

}  // namespace enrollment_test
