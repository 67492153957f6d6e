#pragma once

// (Header-only: the test glob compiles *_test.cpp files alone.)
//
// A signed-in teacher with the grade-entry screens registered and a stand-in
// for the teacher menu.

#include <string>
#include <string_view>

#include "screens/register.h"
#include "screens/screen_fixture.h"

namespace grade_entry_test {

using screen_test::Json;
using screen_test::kEmpty;
using screen_test::kProjectUrl;
using screen_test::refusal;
using screen_test::table;
using screen_test::with;

class GradeEntryTest : public screen_test::ScreenFixture {
protected:
    GradeEntryTest() {
        signIn(sim::kTeacher);
        screens::registerGradeEntryScreens(sim.registry(), context);
        standIn("ScreenMenuDocente");
    }

    [[nodiscard]] static std::string decoded(const std::string& base64) { return decodedText(base64); }
    [[nodiscard]] const Json& shownParams() { return currentParams(); }
    void answerNewest(std::string_view path, const Json& reply) { ScreenFixture::answerNewest(path, reply); }
};

}  // namespace grade_entry_test
