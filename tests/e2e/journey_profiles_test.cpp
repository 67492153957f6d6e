// Profile and period switches from the menus' drawer: a profile used for
// now or made the default (which the next launch opens), and a period used
// for now or made the default, which the teaching screens then ask for.

#include "journey_fixture.h"

#include <algorithm>
#include <regex>

namespace e2e {
namespace {

class ProfilesJourney : public Journey {
protected:
    // Opens the drawer of a menu and chooses the profile row; the choice panel slides in.
    void chooseProfile(const std::string& name, bool twoLevel) {
        ASSERT_TRUE(app().tapImage("images/botonMenuControl.png"));
        if (twoLevel) {
            ASSERT_TRUE(app().tap("Perfiles"));
        }
        ASSERT_TRUE(app().tap(name));
        ASSERT_TRUE(app().waitSettled());
        ASSERT_TRUE(app().showsImage("images/sel_perfil.png")) << app().describe();
    }

    // The period codes the drawer lists, newest first.
    std::vector<std::string> periodRows() {
        static const std::regex kCode(R"(\d{4}-\d)");
        std::vector<std::string> out;
        for (const auto& text : app().texts()) {
            if (std::regex_match(text, kCode)) out.push_back(text);
        }
        return out;
    }

    // The period code under the footer's "Periodo" caption.
    std::string footerPeriod() {
        const auto texts = app().texts();
        const auto at = std::find(texts.begin(), texts.end(), "Periodo");
        return at != texts.end() && at + 1 != texts.end() ? *(at + 1) : "(no period footer)";
    }

    // The period listed right after `code` (the one before it in time).
    std::string choosePeriodAfter(const std::string& code) {
        if (!app().tapImage("images/botonMenuControl.png") || !app().tap("Periodos") || !app().waitSettled()) return {};
        const auto rows = periodRows();
        const auto at = std::find(rows.begin(), rows.end(), code);
        if (at == rows.end() || at + 1 == rows.end()) {
            ADD_FAILURE() << "no period after " << code << " in " << app().describe();
            return {};
        }
        const std::string chosen = *(at + 1);
        // The row, not the footer's copy of the current code (hidden under the drawer).
        if (!app().tap(chosen) || !app().waitSettled()) return {};
        return chosen;
    }
};

TEST_F(ProfilesJourney, UsedProfileLastsTheRunAndTheDefaultOneSurvivesARestart) {
    ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kMixed, "ScreenMenu")) << "a student by default";
    const auto notice = app().waitForAlert("INFO");
    ASSERT_TRUE(notice) << "the pending-requirement notice of the sign-in";
    EXPECT_FALSE(notice->text.empty());
    ASSERT_TRUE(app().answer("INFO", "OK"));

    ASSERT_NO_FATAL_FAILURE(chooseProfile("Docente", false));
    ASSERT_TRUE(app().tapImage("images/sel_perfil.png"));
    ASSERT_TRUE(app().waitForScreen("ScreenMenuDocente"));
    EXPECT_EQ(service().log().find("/basf00/profile/update"), std::string::npos) << "used, not made the default";

    launch();
    ASSERT_TRUE(app().waitForScreen("ScreenMenu")) << "the next launch opens the default profile again";

    ASSERT_NO_FATAL_FAILURE(chooseProfile("Docente", false));
    ASSERT_TRUE(app().tapImage("images/sel_predeterminado.png"));
    ASSERT_TRUE(app().waitForScreen("ScreenMenuDocente"));
    ASSERT_TRUE(app().waitUntil(
        [&] { return service().log().find("PUT /demo/services/basf00/profile/update 200") != std::string::npos; },
        "the default profile stored by the service"));

    launch();
    ASSERT_TRUE(app().waitForScreen("ScreenMenuDocente")) << "the new default profile";

    // And back to the student profile through the two-level drawer.
    ASSERT_NO_FATAL_FAILURE(chooseProfile("Estudiante", true));
    ASSERT_TRUE(app().tapImage("images/sel_perfil.png"));
    ASSERT_TRUE(app().waitForScreen("ScreenMenu"));
}

TEST_F(ProfilesJourney, PeriodUsedOrMadeDefaultRebuildsTheMenuAndDrivesTheTeachingScreens) {
    ASSERT_NO_FATAL_FAILURE(firstLaunchInto(kTeacher, "ScreenMenuDocente"));
    const std::string current = footerPeriod();

    const std::string earlier = choosePeriodAfter(current);
    ASSERT_FALSE(earlier.empty());
    ASSERT_TRUE(app().tapImage("images/sel_periodo.png"));
    ASSERT_TRUE(app().waitUntil([&] { return app().settled() && footerPeriod() == earlier; }, "the menu with " + earlier));
    EXPECT_EQ(service().log().find("/core/srcterperiodo/update"), std::string::npos) << "used, not made the default";

    // The teaching screens now ask for the earlier period's groups.
    ASSERT_TRUE(app().tapImage("images/list_estudiantes.png"));
    ASSERT_TRUE(app().waitForScreen("gru_docente"));
    EXPECT_TRUE(app().shows("Programa: ISIS / Periodo: " + earlier)) << app().describe();
    EXPECT_FALSE(app().shows("Programa: ADEM / Periodo: " + current));
    ASSERT_TRUE(app().tapImage("images/volver.png"));
    ASSERT_TRUE(app().waitForScreen("ScreenMenuDocente"));

    const std::string older = choosePeriodAfter(earlier);
    ASSERT_FALSE(older.empty());
    ASSERT_TRUE(app().tapImage("images/per_predeterminado.png"));
    ASSERT_TRUE(app().waitUntil([&] { return app().settled() && footerPeriod() == older; }, "the menu with " + older));
    EXPECT_NE(service().log().find("PUT /demo/services/core/srcterperiodo/update 200"), std::string::npos);
}

}  // namespace
}  // namespace e2e
