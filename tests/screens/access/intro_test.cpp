/*
 * Drives the intro screen on a simulated clock: it fetches the application colour, dissolves the
 * old logo into the new one and opens the login 2500 ms after the fetch has ended, whether well or
 * badly. A test sends the reply at a chosen moment and advances the time to just before and
 * exactly onto the change. The screen also installs the back key question, which outlives it and
 * is asked on later screens, so some tests go on past the login.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "access_fixture.h"
#include "core/util/bodies.h"

namespace access_test {
namespace {

constexpr const char* kColourPath = "/pacf1a/srccolorapp/fetch";

class IntroTest : public AccessTest {
protected:
    void openIntro() { ASSERT_TRUE(sim.openScreen("intro")); }
    // Returns -1 when the image is missing, a value outside the alpha range, so an absent image
    // cannot pass for a transparent one.
    [[nodiscard]] double alphaOf(std::string_view file) {
        const auto* image = findImageNode(file);
        return image ? image->alpha() : -1;
    }
    [[nodiscard]] double rotationOf(std::string_view file) {
        const auto* image = findImageNode(file);
        return image ? image->rotation() : -1;
    }
    // Also finds images that are fully transparent, which the visible-node queries skip.
    [[nodiscard]] platform::Image* findImageNode(std::string_view file) {
        auto* screen = sim.screens().current();
        if (!screen) return nullptr;
        platform::Image* found = nullptr;
        // The lambda receives itself as self because it cannot name itself in its own body. It
        // walks the whole tree without stopping at a match, so with several images of one file the
        // last one visited is returned.
        const auto walk = [&](auto&& self, platform::Node& n) -> void {
            if (n.kind() == platform::NodeKind::Image && static_cast<platform::Image&>(n).file() == file) {
                found = static_cast<platform::Image*>(&n);
            }
            for (const auto& child : n.children()) self(self, *child);
        };
        walk(walk, screen->root());
        return found;
    }
};

TEST_F(IntroTest, SendsTheColourFetchWithItsOwnHeadersAndTheBearerToken) {
    openIntro();
    EXPECT_TRUE(logHas("FILE: intro"));
    ASSERT_EQ(sim.http.requests().size(), 1u);
    const auto& request = sim.http.requests().front();
    // The same encoded text is expected twice, as the json parameter of the URL and as the request
    // body.
    const auto body = core::util::encoded(core::util::jsonBodyLogin());
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.url, std::string(kProjectUrl) + kColourPath + "?app_key=1&json=" + body);
    const std::vector<platform::HttpHeader> headers = {
        {"Content-Type", "application/json"}, {"dataType", "json"}, {"Authorization", std::string("Bearer ") + kBearer}};
    EXPECT_EQ(request.headers, headers);
    EXPECT_EQ(request.body, body);
    EXPECT_EQ(request.timeout, platform::Millis{10000});
    EXPECT_EQ(decodedBody(request), (Json{{"auth", "1"}, {"notClose", false}, {"codIdioma", "es"}, {"release", false}}));
}

TEST_F(IntroTest, ShowsTheLogosAndDissolvesTheOldIntoTheNew) {
    openIntro();
    for (const char* file : {"images/Fondo.png", "images/sgmarvek.png", "images/logoviejo.png"}) {
        EXPECT_TRUE(sim.showsImage(file)) << file;
    }
    // The new logo is already in the tree but fully transparent, which is why the alpha checks
    // below search the nodes directly.
    EXPECT_FALSE(sim.showsImage("images/logonuevo.png"));
    const struct {
        long at;  // ms since construction
        double oldAlpha, newAlpha;
    } steps[] = {{400, 1, 0}, {900, 1, 0}, {1650, 0.5, 0.5}, {2400, 0, 1}, {3000, 0, 1}};
    // The steps hold times since the start while advance() takes a difference: the third step
    // moves 1650 - 900 = 750 ms. That is halfway through the dissolve from 900 to 2400, hence 0.5
    // for both logos.
    long now = 0;
    for (const auto& s : steps) {
        SCOPED_TRACE(s.at);
        sim.advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(alphaOf("images/logoviejo.png"), s.oldAlpha, 0.02);
        EXPECT_NEAR(alphaOf("images/logonuevo.png"), s.newAlpha, 0.02);
    }
}

TEST_F(IntroTest, TurnsTheOldLogoEightDegreesAFrameUntilItLeaves) {
    openIntro();
    const double start = rotationOf("images/logoviejo.png");
    sim.advance(16 * 5);
    // Five frames of 16 ms turn the logo by 5 * 8 = 40 degrees. Adding 360 before fmod keeps the
    // difference positive if the angle wraps: from 340 to 20 it gives 20 - 340 + 360 = 40.
    EXPECT_DOUBLE_EQ(std::fmod(rotationOf("images/logoviejo.png") - start + 360, 360), 40);
    EXPECT_DOUBLE_EQ(rotationOf("images/logonuevo.png"), 0);

    sim.http.answerJson(kColourPath, table(Json::array()));
    sim.advance(2499);
    // The pointer is taken before the change of screen because findImageNode() searches the
    // current screen, which is the login one millisecond later.
    auto* oldLogo = findImageNode("images/logoviejo.png");
    ASSERT_NE(oldLogo, nullptr);
    sim.advance(1);  // leaves: the intro stays on the stage for the cross-fade, no longer turning
    ASSERT_EQ(sim.current(), "ScreenLogin");
    const double atLeaving = oldLogo->rotation();
    // Ten more frames would add 80 degrees if the logo were still turning.
    sim.advance(160);
    EXPECT_DOUBLE_EQ(oldLogo->rotation(), atLeaving);
}

// The wait counts from the end of the fetch, not from the opening: with the reply at 300 ms the
// intro is still current at 2799 and the login opens at 2800. A refusal, an unreadable page or a
// lost network must not keep the user on the intro.
TEST_F(IntroTest, OpensTheLoginByCrossFade2500MsAfterAnyColourReply) {
    const struct {
        const char* name;
        int status;
        std::string body;
        bool networkError;
    } cases[] = {
        {"colours", 200, text(table({{{"pri_col_app", "#112233"}}})), false},
        {"no rows", 200, text(table(Json::array())), false},
        {"refusal", 200, R"({"status":-1,"errors":{"form":"Servicio detenido"}})", false},
        {"html page", 500, "<html>error</html>", false},
        {"no network", 0, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        openIntro();
        sim.advance(300);  // the reply may come at any moment
        if (c.networkError) {
            sim.http.fail(kColourPath);
        } else {
            sim.http.answer(kColourPath, c.status, c.body);
        }
        sim.advance(2499);
        EXPECT_EQ(sim.current(), "intro");
        sim.advance(1);
        EXPECT_EQ(sim.current(), "ScreenLogin");
        EXPECT_EQ(came(), Came::Fading);
        sim.finishTransition();
        sim.alerts.dropPending();
    }
}

// totalRows is 3, so the fourth row is ignored although it has a colour. The second row has none
// and is passed over, which leaves #405060 from the third as the stored value.
TEST_F(IntroTest, StoresEveryColourOfTheReplyTheLastOneWinning) {
    openIntro();
    sim.http.answerJson(kColourPath, {{"status", 0},
                                      {"totalRows", 3},
                                      {"response",
                                       {{{"pri_col_app", "#102030"}},
                                        {{"otro", 1}},
                                        {{"pri_col_app", "#405060"}},
                                        {{"pri_col_app", "#708090"}}}}});
    EXPECT_TRUE(logHas("COLOR REGISTRADO EN MARVEK: #102030"));
    EXPECT_TRUE(logHas("COLOR REGISTRADO EN MARVEK: #405060"));
    EXPECT_FALSE(logHas("COLOR REGISTRADO EN MARVEK: #708090"));  // beyond totalRows
    EXPECT_EQ(store.appColor(), platform::Color::rgb(0x40, 0x50, 0x60));
}

TEST_F(IntroTest, KeepsTheStoredColourWhenTheReplyHasNone) {
    // Stored before the intro opens, so the checks can tell an untouched colour from a default. A
    // number such as 12 in pri_col_app is not text and must not replace it.
    store.setColorApp(std::string("#0A0B0C"));
    const Json replies[] = {
        table(Json::array()),
        table({{{"pri_col_app", 12}}}),
        {{"status", -7}, {"errors", {{"form", "No"}}}},
    };
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.dump());
        openIntro();
        sim.http.answerJson(kColourPath, reply);
        // The hexadecimal pairs 0A, 0B and 0C are 10, 11 and 12.
        EXPECT_EQ(store.appColor(), platform::Color::rgb(10, 11, 12));
        sim.alerts.dropPending();
    }
}

TEST_F(IntroTest, ARefusalShowsTheServiceMessageButAnUnreadableReplyShowsNothing) {
    openIntro();
    sim.http.answerJson(kColourPath, {{"status", -1}, {"errors", {{"form", "Uno<br>Dos"}}}});
    ASSERT_EQ(sim.alerts.shown().size(), 1u);
    EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Aviso", "Uno\nDos", {"Continuar", "Salir"}}));

    openIntro();
    sim.http.answer(kColourPath, 200, "<html></html>");
    // The count is still the 1 of the refusal above, so the unreadable reply added no alert.
    EXPECT_EQ(sim.alerts.shown().size(), 1u);
}

TEST_F(IntroTest, BackKeyAsksBeforeEndingTheAppOnPlatformsWithABackKey) {
    const struct {
        const char* platformName;
        bool asks;
    } cases[] = {{"Android", true}, {"WinPhone", true}, {"iPhone OS", false}, {"Linux", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platformName);
        sim.device.setPlatform(c.platformName);
        openIntro();
        const auto before = sim.alerts.shown().size();
        // The press is reported as handled on the platforms without the question too, so there it
        // has no effect at all.
        EXPECT_TRUE(sim.keys.pressBack());
        EXPECT_EQ(sim.alerts.shown().size(), before + (c.asks ? 1 : 0));
        if (c.asks) {
            EXPECT_EQ(sim.alerts.shown().back(), (sim::ShownAlert{"Veskora", "Seguro que desea salir?", {"Si", "No"}}));
            // The question has to be closed, or the next platform that asks would find it still
            // open and add no new one.
            sim.alerts.press("No");
        }
        EXPECT_FALSE(sim.app.exitRequested());
    }
}

TEST_F(IntroTest, OtherKeysAreLeftToThePlatform) {
    sim.device.setPlatform("Android");
    openIntro();
    // False tells the platform that the screen did not use the key.
    EXPECT_FALSE(sim.keys.press(platform::Key::Other));
    EXPECT_TRUE(sim.alerts.shown().empty());
}

TEST_F(IntroTest, TheExitQuestionStaysForTheRunAndSiEndsTheApp) {
    sim.device.setPlatform("Android");
    openIntro();
    sim.http.answerJson(kColourPath, table(Json::array()));
    sim.advance(2500);
    sim.finishTransition();
    ASSERT_EQ(sim.current(), "ScreenLogin");
    // Two screens past the intro, the back key must still raise the question.
    sim.openScreen("ScreenOlvidoClave");

    EXPECT_TRUE(sim.keys.pressBack());
    EXPECT_TRUE(sim.keys.pressBack());  // a second press while asking adds no second question
    EXPECT_EQ(sim.alerts.open().size(), 1u);
    sim.alerts.press("Si");
    EXPECT_EQ(sim.app.exitRequests(), 1);
}

TEST_F(IntroTest, OpeningTheIntroAgainInstallsNoSecondQuestion) {
    sim.device.setPlatform("Android");
    openIntro();
    openIntro();
    sim.keys.pressBack();
    // The list covers the whole run, so this also shows that opening the screen twice raises no
    // question by itself.
    EXPECT_EQ(sim.alerts.shown().size(), 1u);
}

}  // namespace
}  // namespace access_test
