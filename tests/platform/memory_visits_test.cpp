// Moving between screens must not leave anything behind: every registered
// screen is opened from the menu and left again, twenty rounds, its requests
// answered before or after it was left, its alerts closed. The view tree's
// own counters (live nodes, live screens) must be the same after round 10
// and round 20, and only the menu may be alive at the end of a round.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/screen.h"
#include "platform/stage.h"
#include "screens/register.h"
#include "sim/app_harness.h"

namespace {

using platform::Json;

constexpr const char* kMenu = "ScreenMenu";
constexpr int kRounds = 20;

// Any reply a screen may get: three rows carrying the keys many screens read.
std::string genericReply() {
    Json rows = Json::array();
    for (int i = 0; i < 3; ++i) {
        rows.push_back({{"cod_perfil", "1"}, {"nom_perfil", "Estudiante"}, {"cod_periodo", "2024-2"},
                        {"id_alum_programa", 900 + i}, {"nom_programa", "Ingeniería de Sistemas"},
                        {"id_grupo", 4100 + i}, {"nom_materia", "Cálculo " + std::to_string(i)},
                        {"nom_materia_e", "Cálculo " + std::to_string(i)}, {"num_grupo", "1"},
                        {"fec_matricula", "2024-07-15 08:30:00.0"}, {"hor_inicio", "0700"}, {"hor_fin", "0900"},
                        {"dia", i + 1}, {"estado", true}, {"val_nota", 4.1}, {"num_nota", i + 1}});
    }
    return Json{{"status", 0}, {"startRow", 0}, {"totalRows", 3}, {"response", rows}}.dump();
}

class MemoryVisitsTest : public ::testing::Test, public sim::AppHarness {
protected:
    MemoryVisitsTest() {
        writeRecord();
        store.setJsonBody("eyJkYXRhIjp7ImlkX3RlcmNlcm8iOjY1fX0=");
        signIn(sim::kStudent);
        store.setIdAlumPrograma("901");
        screens::registerAllScreens(sim.registry(), context);
    }

    // Answers whatever is pending (replies may send more), closes every
    // alert with its first button, and lets transitions and timers run.
    void answerEverything() {
        for (int guard = 0; guard < 50; ++guard) {
            const bool pending = sim.http.pendingCount() > 0;
            const auto open = sim.alerts.open();
            if (!pending && open.empty()) break;
            if (pending) sim.http.answer("", 200, reply_);
            if (!open.empty()) (void)sim.alerts.press(open.back().buttons.front());
            sim.settle();
        }
        sim.advance(600);
        sim.finishTransition();
    }

    void visit(const std::string& identifier, bool answerAfterLeaving) {
        if (!sim.screens().open(identifier, platform::Transition::Forward)) return;
        if (!answerAfterLeaving) answerEverything();
        sim.finishTransition();
        // Back to the menu; a reply that comes now reaches a screen already left.
        (void)sim.screens().open(kMenu, platform::Transition::Back);
        sim.finishTransition();
        answerEverything();
    }

    struct Counts {
        long nodes, screens;
    };
    Counts round(const std::vector<std::string>& identifiers, bool answerAfterLeaving) {
        for (const auto& identifier : identifiers) {
            if (identifier != kMenu) visit(identifier, answerAfterLeaving);
        }
        return {platform::Stage::liveNodes(), platform::Screen::liveScreens()};
    }

    std::string reply_ = genericReply();
};

TEST_F(MemoryVisitsTest, VisitingEveryScreenRepeatedlyLeavesNoNodesOrScreensBehind) {
    const auto identifiers = sim.registry().identifiers();
    ASSERT_GT(identifiers.size(), 10u);
    const struct {
        const char* name;
        bool answerAfterLeaving;
    } cases[] = {{"replies while the screen shows", false}, {"replies after the screen was left", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(sim.openScreen(kMenu));
        answerEverything();
        Counts tenth{}, last{};
        for (int r = 1; r <= kRounds; ++r) {
            const Counts now = round(identifiers, c.answerAfterLeaving);
            if (r == 10) tenth = now;
            if (r == kRounds) last = now;
        }
        EXPECT_EQ(sim.current(), kMenu);
        EXPECT_EQ(last.nodes, tenth.nodes) << "nodes leaked between round 10 and round 20";
        EXPECT_EQ(last.screens, tenth.screens) << "screens leaked between round 10 and round 20";
        EXPECT_EQ(last.screens, 1) << "only the menu should be alive between visits";
    }
}

}  // namespace
