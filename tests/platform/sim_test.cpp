// The simulated platform is what every screen test stands on; these cases pin
// the parts a screen test relies on without looking.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/metrics.h"
#include "sim/sim_fixture.h"

namespace {

using platform::HttpReply;
using platform::HttpRequest;
using platform::NetError;

// Each case drives the `sim` the base fixture supplies. Handlers installed by send() append to
// `replies`, so positions there give the order in which answers were delivered, which need not be
// the order in which requests went out.
class SimHttpTest : public sim::SimFixture {
protected:
    // The handler takes its own copy of `url` because it runs after this call has returned, when
    // the caller's string may be gone. Most cases drop the returned handle and still get their
    // replies, so a request must not depend on it being kept.
    platform::RequestHandle send(const std::string& url, std::string body = {}) {
        return sim.http.send({.method = "POST", .url = url, .headers = {{"Content-Type", "application/json"}}, .body = std::move(body)},
                             [this, url](HttpReply r) { replies.push_back({url, r}); });
    }
    // Pairs the url asked for with the reply, so a case can tell whose answer it holds.
    std::vector<std::pair<std::string, HttpReply>> replies;
};

TEST_F(SimHttpTest, RecordsEveryRequestByteExactlyInOrder) {
    // The explicit length 8 keeps the zero byte at the front of the body; built from the bare
    // literal, the string would stop there and be empty. The url carries %2B so that decoding can
    // be told apart from plain copying.
    const HttpRequest first{.method = "PUT", .url = "https://h/x/update?usuario=ab%2Bc&id=1", .headers = {{"A", "1"}, {"B", "2"}},
                            .body = std::string("\0binary\xff", 8), .timeout = platform::Millis{9000}};
    (void)sim.http.send(first, [](HttpReply) {});
    send("https://h/y/fetch");
    // Fatal on purpose, as the next line indexes into the list.
    ASSERT_EQ(sim.http.requests().size(), 2u);
    EXPECT_EQ(sim.http.requests()[0], first);
    EXPECT_EQ(sim::pathOf(first.url), "/x/update");
    // queryParam undoes percent-encoding: ab%2Bc is sent, ab+c is read back.
    EXPECT_EQ(sim::queryParam(first.url, "usuario"), "ab+c");
    EXPECT_EQ(sim::queryParam(first.url, "id"), "1");
    // A parameter that is absent gives nullopt, which differs from one that is present but empty.
    EXPECT_EQ(sim::queryParam(first.url, "nada"), std::nullopt);
    EXPECT_EQ(sim::header(first, "B"), "2");
}

TEST_F(SimHttpTest, RepliesNeverArriveInsideSend) {
    // The scripted answer is registered before the request goes out, and the request is matched by
    // a piece of its url.
    sim.http.expectJson("/auto", {{"status", "OK"}});
    send("https://h/auto");
    EXPECT_TRUE(replies.empty()) << "a scripted answer is an event of its own";
    // settle() delivers the scripted reply that send() left waiting.
    sim.settle();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].second.body, R"({"status":"OK"})");
    // Answering the request used the expectation up, so none is left over.
    EXPECT_EQ(sim.http.unmetExpectations(), 0u);
}

TEST_F(SimHttpTest, AnswersFailuresAndTimeOutsReachTheRightHandler) {
    send("https://h/a");
    send("https://h/b");
    send("https://h/c");
    // The requests are answered in the order b, a, c, so a handler mixed up with another would
    // show in `replies`. answer() and fail() deliver at once: the sizes are checked below without
    // a settle().
    sim.http.fail("/b", NetError::TimedOut);
    // A request can also be picked by index; 0 still means the one for /a after /b has been dealt
    // with.
    sim.http.answer(0, 500, "boom");
    sim.http.fail("/c");
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(replies[0].first, "https://h/b");
    EXPECT_EQ(replies[0].second.error, NetError::TimedOut);
    EXPECT_EQ(replies[1].first, "https://h/a");
    EXPECT_EQ(replies[1].second.status, 500);
    // A 500 shows the two questions apart: the server was reached, yet the reply is no success.
    EXPECT_TRUE(replies[1].second.reached());
    EXPECT_FALSE(replies[1].second.success());
    // fail() without an explicit error reports NetError::Network.
    EXPECT_EQ(replies[2].second.error, NetError::Network);
    EXPECT_EQ(sim.http.pendingCount(), 0u);
}

TEST_F(SimHttpTest, AnsweringWhatIsNotPendingFailsTheTest) {
    send("https://h/a");
    // The first answer uses the request up, so the same call made again finds nothing and must
    // report a failure instead of passing quietly.
    sim.http.answer("/a", 200, "");
    EXPECT_NONFATAL_FAILURE(sim.http.answer("/a", 200, ""), "nothing pending");
    // Picking by an index that matches no pending request reports a failure with a message of its
    // own.
    EXPECT_NONFATAL_FAILURE(sim.http.answer(7, 200, ""), "not pending");
}

TEST_F(SimHttpTest, DownloadWritesTheBodyOnlyOnSuccess) {
    // Both targets lie in the sim's own temp directory, so a file left by another run cannot
    // satisfy the checks.
    const std::string target = sim.dirs.tempDir() + "/imaTercero.jpg";
    std::vector<HttpReply> got;
    (void)sim.http.download({.method = "GET", .url = "https://h/foto.jpg?width=150", .headers = {}, .body = {}}, target,
                            [&](HttpReply r) { got.push_back(r); });
    (void)sim.http.download({.method = "GET", .url = "https://h/missing.jpg", .headers = {}, .body = {}}, target + ".2",
                            [&](HttpReply r) { got.push_back(r); });
    // Length 6 counts the two leading bytes and "jpeg". Non-text bytes show that the body is
    // written unchanged.
    sim.http.answer("foto.jpg", 200, std::string("\xff\xd8jpeg", 6));
    sim.http.answer("missing.jpg", 404, "not found");
    // Opened as binary so that no platform translates line endings on the way in.
    std::ifstream in(target, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, std::string("\xff\xd8jpeg", 6));
    // The bytes of a successful download are in the file, and the reply handed to the handler
    // carries none.
    EXPECT_TRUE(got[0].body.empty());
    // The 404 had a body too, but it must not end up on disk where a screen would take it for the
    // picture.
    EXPECT_FALSE(std::filesystem::exists(target + ".2"));
    EXPECT_EQ(got[1].status, 404);
}

// The handler sends while answer("/1") is still running, so the list of pending requests changes
// under that call. Afterwards /1 must be gone and /2 be at the front.
TEST_F(SimHttpTest, PendingHandlerMaySendTheNextRequest) {
    (void)sim.http.send({.method = "POST", .url = "https://h/1", .headers = {}, .body = {}},
                        [this](HttpReply) { send("https://h/2"); });
    sim.http.answer("/1", 200, "");
    EXPECT_EQ(sim.http.pending().front().url, "https://h/2");
}

// ---- the other native parts ------------------------------------------------------------------

TEST_F(SimHttpTest, AlertsStackAndThePressAnswersTheNewestThatHasTheButton) {
    // Each entry holds the alert's text and the index of the pressed button, as its handler
    // received it.
    std::vector<std::string> answers;
    sim.alerts.show("Error", "uno", {"Continuar", "Salir"}, [&](int b) { answers.push_back("uno " + std::to_string(b)); });
    sim.alerts.show("Aviso", "dos", {"Continuar"}, [&](int b) { answers.push_back("dos " + std::to_string(b)); });
    // "dos" is newer but has no "Salir", so the press passes on to "uno", where that button has
    // index 1. The next press finds "Continuar" on "dos", at index 0.
    EXPECT_TRUE(sim.alerts.press("Salir"));
    EXPECT_TRUE(sim.alerts.press("Continuar"));
    EXPECT_EQ(answers, (std::vector<std::string>{"uno 1", "dos 0"}));
    EXPECT_TRUE(sim.alerts.open().empty());
    // shown() keeps alerts that have been answered, while open() drops them.
    EXPECT_EQ(sim.alerts.shown().size(), 2u);
    EXPECT_EQ(sim.alerts.shown()[0], (sim::ShownAlert{"Error", "uno", {"Continuar", "Salir"}}));
    EXPECT_NONFATAL_FAILURE(sim.alerts.press("Continuar"), "no open alert");
}

TEST_F(SimHttpTest, ReachabilityKeysAppAndLog) {
    std::vector<bool> answers;
    // The answer is set before the question; it still arrives as a later event, hence the empty
    // check before settle().
    sim.reachability.setReachable(false);
    sim.reachability.test("https://h", [&](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty());
    sim.settle();
    EXPECT_EQ(answers, (std::vector<bool>{false}));

    // With no handler registered nobody consumes the key, so the press reports false.
    EXPECT_FALSE(sim.keys.pressBack());
    auto older = sim.keys.onKey([&](platform::Key) { return true; });
    int newest = 0;
    // The comma expression counts the call and then returns false, which lets the key go on to the
    // older handler. That one returns true, so the first pressBack() is consumed.
    auto newer = sim.keys.onKey([&](platform::Key) { return ++newest, false; });
    EXPECT_TRUE(sim.keys.pressBack());
    EXPECT_EQ(newest, 1) << "the newest handler is asked first";
    // Resetting the registration takes the older handler off; only the one that declines is left,
    // and the press goes unconsumed.
    older.reset();
    EXPECT_FALSE(sim.keys.pressBack());

    int exits = 0;
    auto onExit = sim.app.onExit([&] { ++exits; });
    sim.app.requestExit();
    EXPECT_TRUE(sim.app.exitRequested());
    sim.app.fireExit();
    // A second fireExit() must not run the handler again: one request and two fires make one call.
    sim.app.fireExit();
    EXPECT_EQ(exits, 1);

    sim.log.line("FILE: notas");
    EXPECT_TRUE(sim.log.contains("notas"));
    EXPECT_TRUE(sim.log.hasLine("FILE: notas"));
    // contains() accepts part of a line, hasLine() wants the whole of it.
    EXPECT_FALSE(sim.log.hasLine("FILE:"));
}

TEST_F(SimHttpTest, DirectoriesAreFreshAndGoAwayWithTheSim) {
    std::string root;
    {
        // The inner scope ends this second sim before the last check, which needs its destructor
        // to have run. `root` is declared outside so that the path outlives it.
        sim::Sim other;
        root = other.dirs.root();
        // Two sims alive together must not share a directory, or cases could see each other's
        // files.
        EXPECT_NE(root, sim.dirs.root());
        EXPECT_TRUE(std::filesystem::is_directory(other.dirs.documentsDir()));
        EXPECT_TRUE(std::filesystem::is_directory(other.dirs.tempDir()));
        other.writeResource("backnotas.jpg", "x");
        EXPECT_TRUE(std::filesystem::exists(other.dirs.resourceDir() + "/backnotas.jpg"));
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

TEST(SimImageTest, ReadsSizesFromPngAndJpegHeaders) {
    // The length is given because the literal contains zero bytes.
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\x2c\0\0\0\x50", 24);
    // The literal is split before "ab" because a and b are hex digits, and the \x04 escape would
    // otherwise swallow them.
    std::string jpeg("\xff\xd8\xff\xe0\0\x04" "ab" "\xff\xc0\0\x11\x08\x02\x00\x03\x00", 17);
    const struct {
        const char* name;
        std::string bytes;
        std::optional<platform::Size> size;
    } cases[] = {
        {"png", png, platform::Size{300, 80}},
        {"jpeg after an app segment", jpeg, platform::Size{768, 512}},
        {"truncated png", png.substr(0, 20), std::nullopt},
        {"not an image", "hello", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // Malformed, cut and empty input must all yield nullopt and not a guessed size; the cut case
    // keeps 20 of the 24 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sim::imageHeaderSize(c.bytes), c.size);
    }
    sim::Sim s;
    s.writeResource("images/banner.png", png);
    EXPECT_EQ(s.images.imageSize("images/banner.png"), (platform::Size{300, 80}));
    // A missing file gives a default Size and, unlike a bad tap, no test failure.
    EXPECT_EQ(s.images.imageSize("images/none.png"), (platform::Size{}));
}

// ---- input and what is visible -------------------------------------------------------------------

class SimInputTest : public sim::SimFixture {
protected:
    platform::Group& layer() { return sim.stage().screenLayer(); }
    // The layer owns the new node; the returned reference is good only as long as the node stays
    // in the tree.
    platform::Text& text(const std::string& t, double x, double y) {
        auto& n = layer().add(std::make_unique<platform::Text>(t, platform::Font{24, false}, platform::metrics::kBlack));
        n.setPosition(x, y);
        return n;
    }
};

// Each text but the first is kept from view for a different reason, so one wrong rule adds exactly
// one extra name to the result.
TEST_F(SimInputTest, OnlyWhatAUserCouldSeeCountsAsVisible) {
    text("shown", 10, 10);
    text("hidden", 10, 50).setVisible(false);
    text("transparent", 10, 90).setAlpha(0);
    text("off screen", 900, 10);
    // The group spans y 400 to 500 on the layer, and its child at local y 200 lands at 600,
    // outside the clip though the child itself is visible.
    auto& clip = layer().add(std::make_unique<platform::Group>());
    clip.setSize(100, 100);
    clip.setPosition(0, 400);
    clip.setClip(true);
    clip.add(std::make_unique<platform::Text>("clipped away", platform::Font{24, false}, platform::metrics::kBlack)).setPosition(0, 200);
    EXPECT_EQ(sim.visibleTexts(), (std::vector<std::string>{"shown"}));
    EXPECT_NE(sim.dump().find("Text \"shown\""), std::string::npos);
    EXPECT_EQ(sim.dump().find("hidden"), std::string::npos);
}

TEST_F(SimInputTest, TapGoesThroughHitTestingAndFailsClearlyWhenNothingMatches) {
    auto& t = text("Notas parciales", 10, 10);
    int taps = 0;
    t.onTouch = [&](const platform::Touch& touch) {
        // A tap sends several phases; counting only Ended makes one tap count once.
        if (touch.phase == platform::TouchPhase::Ended) ++taps;
        return true;
    };
    EXPECT_TRUE(sim.tap("Notas parciales"));
    EXPECT_TRUE(sim.tap("parciales")) << "the only text containing it";
    EXPECT_EQ(taps, 2);
    EXPECT_NONFATAL_FAILURE(sim.tap("Horario"), "no visible text \"Horario\"");
    // The failure message lists what is on the screen, so the visible text must appear in it even
    // though an image was asked for.
    EXPECT_NONFATAL_FAILURE(sim.tapImage("images/volver.png"), "Notas parciales");

    // Covered by a node that takes touches: the tap lands on the cover.
    auto& cover = layer().add(std::make_unique<platform::Rect>(768, 200, platform::metrics::kWhite));
    // Nearly transparent, the cover still takes touches, so the text beneath is found but the tap
    // never gets to it and the count stays at 2.
    cover.setAlpha(0.01);
    cover.onTouch = [](const platform::Touch&) { return true; };
    sim.tap("Notas parciales");
    EXPECT_EQ(taps, 2);
}

TEST_F(SimInputTest, FieldDriverTypesSubmitsAndMovesFocus) {
    std::vector<std::string> events;
    auto& user = layer().add(std::make_unique<platform::TextField>(400, 60));
    user.setPlaceholder("Usuario");
    auto& pass = layer().add(std::make_unique<platform::TextField>(400, 60));
    pass.setPosition(0, 100);
    pass.setName("clave");
    pass.setMasked(true);
    // Builds a handler for one field. `who` is kept as a pointer, which holds because the callers
    // pass string literals; `events` is shared by reference to show the order across both fields.
    const auto record = [&](const char* who) {
        return [&events, who](const platform::FieldEvent& e) {
            // Indexed by the numeric value of FieldPhase, so this order must match the enum's.
            const char* phases[] = {"began", "editing", "submitted", "ended"};
            events.push_back(std::string(who) + " " + phases[int(e.phase)] + " " + e.text);
        };
    };
    user.onEvent = record("user");
    pass.onEvent = record("pass");
    // A field can be looked up by its placeholder or, as with "clave", by its name. type() focuses
    // the field first, hence the began event, and submit() ends the editing after it.
    sim.field("Usuario").type("ana").submit();
    sim.field("clave").type("x1");
    EXPECT_EQ(events, (std::vector<std::string>{"user began ", "user editing ana", "user submitted ana", "user ended ana",
                                                "pass began ", "pass editing x1"}));
    EXPECT_EQ(user.text(), "ana");
    EXPECT_FALSE(user.focused());
    EXPECT_TRUE(pass.focused());
    // Declared empty here because the macro below runs its statement in a scope of its own; the
    // driver has to outlive that to be tested for falseness.
    sim::FieldDriver missing(nullptr, [] {}, [](platform::TextField*) {});
    EXPECT_NONFATAL_FAILURE(missing = sim.field("Correo"), "no visible text field");
    EXPECT_FALSE(missing);
}

TEST_F(SimInputTest, FocusAskedByTheScreenMovesTheFocus) {
    std::vector<std::string> events;
    auto& user = layer().add(std::make_unique<platform::TextField>(400, 60));
    user.setPlaceholder("Usuario");
    auto& pass = layer().add(std::make_unique<platform::TextField>(400, 60));
    pass.setPlaceholder("Clave");
    // Return on the first field moves on to the second, as a login form does.
    user.onEvent = [&](const platform::FieldEvent& e) {
        // Focus moves from inside the Submitted event, while the first field is still finishing
        // its own submit. The second must begin once and keep the focus.
        if (e.phase == platform::FieldPhase::Submitted) pass.setFocus(true);
    };
    pass.onEvent = [&](const platform::FieldEvent& e) {
        if (e.phase == platform::FieldPhase::Began) events.push_back("pass focused");
    };
    sim.field("Usuario").type("ana").submit();
    EXPECT_EQ(events, (std::vector<std::string>{"pass focused"}));
    EXPECT_TRUE(pass.focused());
    EXPECT_FALSE(user.focused());
    pass.setFocus(false);
    // The focus change asked for in code is checked only after pending events have been delivered.
    sim.settle();
    EXPECT_FALSE(pass.focused());
}

TEST_F(SimInputTest, AdvanceStepsFramesAndTimersInOrder) {
    std::vector<std::string> seen;
    // Frames come more often than needed here, so only those on a multiple of 100 are noted. The
    // registration is held in `frames` while time advances.
    auto frames = sim.runtime().onFrame([&](platform::Millis now) {
        if (now.count() % 100 == 0) seen.push_back("frame " + std::to_string(now.count()));
    });
    // Due halfway through the advance, the timer must run at 50 on the clock, not be put off to
    // the end at 100.
    sim.runtime().post(platform::Millis{50}, [&] { seen.push_back("timer " + std::to_string(sim.now())); });
    sim.advance(100);
    EXPECT_EQ(seen, (std::vector<std::string>{"timer 50", "frame 100"}));
    EXPECT_EQ(sim.now(), 100);
}

}  // namespace
