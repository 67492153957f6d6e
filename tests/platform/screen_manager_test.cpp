/*
 * Checks how the screen manager opens, animates and discards screens, and when it refuses to
 * navigate. The fixture registers factories for "a", "b" and "c" that make ProbeScreens, count
 * their builds and remember the latest one weakly. A test opens a screen, steps the clock through
 * the transition and answers requests through sim.http. A screen is kept alive by the manager
 * while it is on the stage and by its own request handler until the reply comes, so tests about
 * destruction must first answer that request.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/metrics.h"
#include "platform/screen_manager.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/table_view.h"
#include "sim/sim_fixture.h"

namespace {

using platform::Json;
using platform::Transition;

// A screen that shows its identifier, sends one request while it is built,
// and on the reply shows the reply's body — careless on purpose: it draws
// even when detached, so a test sees whether a stale draw could reach the stage.
class ProbeScreen : public platform::Screen {
public:
    // The build counter is held by reference and belongs to the test, so it must still exist when
    // build runs.
    ProbeScreen(platform::Services& services, Json params, std::string label, int& builds)
        : Screen(std::move(params)), services_(services), label_(std::move(label)), builds_(builds) {}

    void build() override {
        ++builds_;
        root().add(std::make_unique<platform::Text>(label_, platform::Font{30, false}, platform::metrics::kBlack))
            .setPosition(100, 100);
        auto& next = root().add(std::make_unique<platform::ImageButton>("images/next.png", "images/next2.png", 80, 80));
        next.setPosition(600, 40);
        // Every probe carries this button, so a tap on the next image opens "b" from whichever
        // screen receives it.
        next.onTap = [this] { services_.screens.open("b", Transition::Forward); };
        // The handler holds a shared pointer to the screen, so a screen that was left stays alive
        // until its reply has been handled. shared_from_this works only once a shared_ptr owns the
        // object, so the request is sent here and not from the constructor.
        handle_ = services_.http.send({.method = "POST", .url = "https://svc.test/" + label_, .headers = {}, .body = {}},
                                      [self = shared_from_this(), this](platform::HttpReply reply) {
                                          lateReplies_ += 1;
                                          services_.alerts.show("Reply", reply.body, {"Continuar"}, [](int) {});
                                          root().add(std::make_unique<platform::Text>(
                                              "late " + reply.body, platform::Font{30, false}, platform::metrics::kBlack));
                                          (void)self;
                                      });
        // Runs last, while build is still on the stack, so a test can add nodes to the finished
        // root or try to navigate in the middle of a build.
        if (onBuild) onBuild();
    }

    // A factory sets this before it returns the screen, since build is called later by the
    // manager.
    std::function<void()> onBuild;
    int lateReplies_ = 0;

private:
    platform::Services& services_;
    std::string label_;
    int& builds_;
    platform::RequestHandle handle_;
};

class ScreenManagerTest : public sim::SimFixture {
protected:
    void SetUp() override {
        for (const char* id : {"a", "b", "c"}) {
            sim.registry().add(id, [this, id](Json params) {
                auto s = std::make_shared<ProbeScreen>(sim.services(), std::move(params), id, builds[id]);
                // Kept weakly so that this record does not hold the screen itself, and expired()
                // shows when the manager and the request handler have both let go.
                last[id] = s;
                return s;
            });
        }
    }
    platform::ScreenManager& manager() { return sim.screens(); }

    // Screens keep references to these counters. A std::map leaves references to its elements
    // valid when other identifiers are added later, as "list" or "jump" are.
    std::map<std::string, int> builds;
    std::map<std::string, std::weak_ptr<ProbeScreen>> last;
};

TEST_F(ScreenManagerTest, FirstScreenShowsAtOnceWithoutTransition) {
    ASSERT_TRUE(sim.openScreen("a", Json{{"k", 1}}));
    EXPECT_EQ(sim.current(), "a");
    EXPECT_FALSE(manager().transitioning());
    EXPECT_TRUE(sim.showsText("a"));
    EXPECT_EQ(manager().current()->params(), (Json{{"k", 1}}));
    EXPECT_TRUE(manager().current()->attached());
}

TEST_F(ScreenManagerTest, ScreenOpenedWithoutTableGetsNull) {
    sim.openScreen("a");
    // No params were passed, and the screen must see JSON null, not an empty object.
    EXPECT_TRUE(manager().current()->params().is_null());
}

TEST_F(ScreenManagerTest, OnlyTheFirstOfTwoNavigationsInOneEventIsTaken) {
    sim.openScreen("a");
    EXPECT_TRUE(manager().open("b", Transition::Forward));
    // The first call has already started its transition, so this one is refused before the factory
    // for "c" runs.
    EXPECT_FALSE(manager().open("c", Transition::Forward));
    // For an identifier that was never built, operator[] adds an entry of 0, so the comparison
    // also holds when no factory ran.
    EXPECT_EQ(builds["c"], 0) << "an ignored navigation must not build anything";
    EXPECT_EQ(sim.http.requests().size(), 2u) << "only a's and b's requests";
    sim.finishTransition();
    EXPECT_EQ(sim.current(), "b");
    EXPECT_FALSE(sim.showsText("c"));
}

TEST_F(ScreenManagerTest, RowPressAndTapOpenOnlyOneScreen) {
    int asks = 0;
    sim.registry().add("list", [this, &asks](Json) {
        auto s = std::make_shared<ProbeScreen>(sim.services(), nullptr, "list", builds["list"]);
        // The callback is stored in the screen itself, so it takes a raw pointer. A captured
        // shared_ptr would make the screen own itself and never be freed.
        s->onBuild = [this, &asks, raw = s.get()] {
            auto& table = raw->root().add(std::make_unique<platform::TableView>(sim.runtime(), 768, 800));
            table.setPosition(0, 300);
            const auto go = [this, &asks] {
                ++asks;
                manager().open("b", Transition::Forward);
            };
            // The row has the same action on press and on tap. The press opens "b" and starts the
            // transition, which blocks input, so the release cannot run the action a second time
            // and asks stays at 1.
            table.addRow({.height = 0, .section = false,
                          .build = [](platform::Group& row, double) {
                              row.add(std::make_unique<platform::Text>("Matemáticas", platform::Font{26, true}, platform::metrics::kBlack));
                          },
                          .onPress = go, .onTap = go});
        };
        return s;
    });
    sim.openScreen("list");
    sim.tap("Matemáticas");
    sim.finishTransition();
    EXPECT_EQ(builds["b"], 1);
    EXPECT_EQ(asks, 1) << "the release arrives during the transition and is dropped";
    EXPECT_EQ(sim.current(), "b");
}

TEST_F(ScreenManagerTest, NavigationDuringTransitionIsIgnoredUntilItEnds) {
    sim.openScreen("a");
    manager().open("b", Transition::CrossFade);
    // One millisecond short of the 400 ms fade, so the manager is still busy. The next step of 1
    // ends the fade and navigation is accepted again.
    sim.advance(399);
    EXPECT_FALSE(manager().open("c", Transition::Forward));
    sim.advance(1);
    EXPECT_FALSE(manager().transitioning());
    EXPECT_TRUE(manager().open("c", Transition::Forward));
}

TEST_F(ScreenManagerTest, NewScreenSendsItsRequestsBeforeTheTransitionRuns) {
    sim.openScreen("a");
    manager().open("b", Transition::Forward);
    // The clock has not moved since open, so the second request proves that the new screen was
    // built inside the call.
    ASSERT_EQ(sim.http.requests().size(), 2u);
    EXPECT_EQ(sim.http.requests()[1].url, "https://svc.test/b");
    EXPECT_TRUE(manager().transitioning());
    EXPECT_DOUBLE_EQ(manager().current()->root().x(), platform::kContentWidth);
}

TEST_F(ScreenManagerTest, SlidesStartOffScreenAndEndInPlaceAfter200ms) {
    const struct {
        const char* name;
        Transition transition;
        double startX;
    } cases[] = {{"forward from the right", Transition::Forward, 768}, {"back from the left", Transition::Back, -768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case begins with "b" on the stage, left there by the first, so "a" has to be
        // opened again.
        sim.openScreen("a");
        manager().open("b", c.transition);
        auto& root = manager().current()->root();
        EXPECT_DOUBLE_EQ(root.x(), c.startX);
        sim.advance(100);
        // The middle of the slide is only required to lie strictly between the two ends, which
        // keeps the test independent of the easing curve.
        EXPECT_GT(std::abs(root.x()), 0);
        EXPECT_LT(std::abs(root.x()), 768);
        EXPECT_TRUE(manager().transitioning());
        sim.advance(100);
        EXPECT_DOUBLE_EQ(root.x(), 0);
        EXPECT_FALSE(manager().transitioning());
    }
}

TEST_F(ScreenManagerTest, CrossFadeRaisesAlphaOver400ms) {
    sim.openScreen("a");
    manager().open("b", Transition::CrossFade);
    auto& root = manager().current()->root();
    const struct {
        long at;
        double alpha;
        bool oldShown;
    } steps[] = {{0, 0.0, true}, {200, 0.5, true}, {400, 1.0, false}};
    // The steps give times since open, while advance takes a difference, so 0, 200 and 400 become
    // advances of 0, 200 and 200. Alpha 0.5 at half time means the fade is linear, and the old
    // screen stays visible beneath it until the end.
    long now = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        sim.advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(root.alpha(), s.alpha, 1e-9);
        EXPECT_EQ(sim.showsText("a"), s.oldShown);
        EXPECT_DOUBLE_EQ(root.x(), 0);
    }
    EXPECT_FALSE(manager().transitioning());
}

TEST_F(ScreenManagerTest, OldScreenIsDestroyedAfterTheTransition) {
    sim.openScreen("a");
    sim.http.answer("svc.test/a", 200, "x");  // nothing holds "a" but the manager
    // Counted with only "a" alive. Both screens live during the slide, and once "a" is destroyed
    // "b" alone brings the count back to the same number.
    const auto before = platform::Screen::liveScreens();
    manager().open("b", Transition::Forward);
    sim.advance(199);
    EXPECT_FALSE(last["a"].expired()) << "still on the stage during the slide";
    sim.advance(1);
    EXPECT_TRUE(last["a"].expired());
    EXPECT_EQ(platform::Screen::liveScreens(), before);
}

TEST_F(ScreenManagerTest, ScreenOpenedAgainIsBuiltAnew) {
    sim.openScreen("a");
    sim.http.answer("svc.test/a", 200, "x");
    manager().open("b", Transition::Forward);
    sim.finishTransition();
    manager().open("a", Transition::Back);
    sim.finishTransition();
    EXPECT_EQ(builds["a"], 2);
    // The request of "b" was not answered and is still pending too, so the one at the back is the
    // newest, sent by the second "a".
    EXPECT_EQ(sim.http.pending().back().url, "https://svc.test/a");
    EXPECT_FALSE(sim.showsText("late x")) << "nothing of the first visit survives";
}

TEST_F(ScreenManagerTest, LateReplyToDiscardedScreenIsHandledButDrawsNothing) {
    const auto nodesAtStart = platform::Stage::liveNodes();
    sim.openScreen("a");
    manager().open("b", Transition::Forward);
    sim.finishTransition();
    auto a = last["a"].lock();
    ASSERT_TRUE(a) << "the pending request keeps the screen alive";
    EXPECT_FALSE(a->attached());
    // The test's own strong pointer has to go first, or the expired check below would fail even
    // after the handler released the screen.
    a.reset();

    sim.http.answer("svc.test/a", 200, "tarde");
    EXPECT_EQ(sim.alerts.shown().back().text, "tarde") << "the handler still runs, alerts included";
    // The handler did add this text, but to a root that is no longer on the stage, so it cannot
    // show.
    EXPECT_FALSE(sim.showsText("late tarde"));
    EXPECT_TRUE(sim.showsText("b"));
    EXPECT_TRUE(last["a"].expired()) << "released once its last handler ran";

    sim.http.answer("svc.test/b", 200, "ok");
    EXPECT_TRUE(sim.showsText("late ok")) << "the current screen draws its reply";
    EXPECT_GT(platform::Stage::liveNodes(), nodesAtStart);
}

TEST_F(ScreenManagerTest, InputIsBlockedDuringTheTransition) {
    sim.openScreen("a");
    manager().open("c", Transition::CrossFade);
    sim.advance(100);
    // "a"'s button is still visible under the fading screen; a tap on it does nothing.
    sim.tapImage("images/next.png");
    EXPECT_EQ(builds["b"], 0);
    sim.finishTransition();
    // With the fade over, the tap reaches the button of "c" itself, which opens "b".
    sim.tapImage("images/next.png");
    EXPECT_EQ(builds["b"], 1);
}

TEST_F(ScreenManagerTest, UnknownIdentifierOrFailedFactoryLogsAndStays) {
    sim.registry().add("broken", [](Json) { return std::shared_ptr<platform::Screen>(); });
    sim.openScreen("a");
    const struct {
        const char* id;
        // The expected lines come from the manager's own functions, so the wording is kept in one
        // place. The find check below only asks that the line names the identifier.
        std::string line;
    } cases[] = {{"nope", platform::ScreenManager::unknownLine("nope")},
                 {"broken", platform::ScreenManager::failedLine("broken")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_FALSE(manager().open(c.id, Transition::Forward));
        EXPECT_TRUE(sim.log.hasLine(c.line)) << sim.log.joined();
        EXPECT_NE(c.line.find(c.id), std::string::npos);
        EXPECT_EQ(sim.current(), "a");
        EXPECT_FALSE(manager().transitioning());
        // A failed open must not leave the manager marked as busy. Going back to "a" afterwards
        // gives the next case the start it expects.
        EXPECT_TRUE(manager().open("b", Transition::None)) << "the manager still navigates";
        manager().open("a", Transition::None);
        sim.settle();
    }
}

TEST_F(ScreenManagerTest, NavigationAskedWhileBuildingIsIgnored) {
    sim.registry().add("redirect", [this](Json) {
        auto s = std::make_shared<ProbeScreen>(sim.services(), nullptr, "redirect", builds["redirect"]);
        // This runs inside build, while "redirect" is still being opened, and the request is
        // refused even though Transition::None would need no animation.
        s->onBuild = [this] { EXPECT_FALSE(manager().open("c", Transition::None)); };
        return s;
    });
    sim.openScreen("redirect");
    EXPECT_EQ(sim.current(), "redirect");
    EXPECT_EQ(builds["c"], 0);
}

TEST_F(ScreenManagerTest, NavigationFromTheShownCallbackIsTaken) {
    sim.openScreen("a");
    int shown = 0;
    // Set after "a" is already shown, so only "b" and "c" are counted. The callback for "b" comes
    // at the end of its slide, and opening "c" there starts a new fade within the same advance of
    // 200.
    manager().onShown = [&](const std::string& id) {
        ++shown;
        if (id == "b") {
            EXPECT_TRUE(manager().open("c", Transition::CrossFade));
        }
    };
    manager().open("b", Transition::Forward);
    sim.advance(200);
    EXPECT_EQ(sim.current(), "c");
    EXPECT_TRUE(manager().transitioning());
    sim.advance(400);
    EXPECT_EQ(shown, 2);
    EXPECT_TRUE(sim.showsText("c"));
    EXPECT_FALSE(sim.showsText("b"));
}

TEST_F(ScreenManagerTest, InstantSwapFromAButtonOfTheOldScreenIsSafe) {
    std::weak_ptr<ProbeScreen> jump;
    sim.registry().add("jump", [this, &jump](Json) {
        auto s = std::make_shared<ProbeScreen>(sim.services(), nullptr, "jump", builds["jump"]);
        jump = s;
        s->onBuild = [this, raw = s.get()] {
            auto& b = raw->root().add(std::make_unique<platform::ImageButton>("images/jump.png", "", 80, 80));
            b.setPosition(40, 600);
            // Transition::None replaces the screen at once, while this button's onTap is still
            // running. The old screen therefore has to survive until the tap returns, or the
            // button would be destroyed under its own callback.
            b.onTap = [this] { manager().open("a", Transition::None); };
        };
        return s;
    });
    sim.openScreen("jump");
    // Answering the request releases the handler's hold on the screen. Otherwise it would outlive
    // the swap and the expired check would fail.
    sim.http.answer("svc.test/jump", 200, "x");
    sim.tapImage("images/jump.png");
    EXPECT_EQ(sim.current(), "a");
    EXPECT_TRUE(jump.expired()) << "released once the tap has unwound";
    EXPECT_FALSE(sim.showsImage("images/jump.png"));
}

TEST_F(ScreenManagerTest, DestroyingTheManagerMidTransitionLeavesScreensSafe) {
    // Declared outside the block so that the screen outlives the whole simulation. Its services
    // and counter are gone by then, so only attached and root are used on it afterwards.
    std::shared_ptr<ProbeScreen> held;
    {
        sim::Sim local;
        int count = 0;
        local.registry().add("x", [&](Json) {
            held = std::make_shared<ProbeScreen>(local.services(), nullptr, "x", count);
            return held;
        });
        local.screens().open("x", Transition::Forward);
        local.advance(50);
    }
    EXPECT_FALSE(held->attached());
    // A root still linked to its old parent would now point into a destroyed stage.
    EXPECT_EQ(held->root().parent(), nullptr);
}

}  // namespace
