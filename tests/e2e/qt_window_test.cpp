// The window of the real backend, offscreen: letterboxing, touches in
// content units, what gets painted, back keys and the frame timers.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>

#include "platform/animation.h"
#include "platform/qt/content_window.h"
#include "platform/qt/frame_scheduler.h"
#include "platform/runtime.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "qt_e2e.h"

namespace {

using namespace std::chrono_literals;
using platform::Point;
using platform::TouchPhase;
using e2e::expectedWindowPoint;

// The colour under a window point (logical pixels) of a grabbed frame, which
// has device pixels.
QColor pixel(const QImage& image, QPointF at) { return QColor(image.pixel((at * image.devicePixelRatio()).toPoint())); }

// sendEvent() delivers before it returns, so a test can read the recorded touches on the next line
// without running the event loop. Qt reports in `held` the buttons still down after the event,
// hence none on a release.
void mouse(QWidget& window, QEvent::Type type, QPointF at) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, window.mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&window, &event);
}

class WindowTest : public ::testing::Test, public e2e::BackendFixture {
protected:
    platform::Stage& stage() { return services().stage; }
    platform::qt::ContentWindow& window() { return backend().window(); }

    // A node covering the whole content area that records every touch.
    platform::Rect& addTouchPad() {
        auto& pad = stage().screenLayer().add(
            std::make_unique<platform::Rect>(768, 1366, platform::Color::rgb(200, 30, 30)));
        pad.onTouch = [this](const platform::Touch& t) {
            touches.push_back(t);
            return true;
        };
        return pad;
    }
    QImage grab() {
        e2e::settle();
        return window().grab().toImage();
    }

    std::vector<platform::Touch> touches;
};

// At 1200 by 800 the height limits the scale: min(1200 / 768, 800 / 1366) = 0.586, so the content
// is about 450 wide with bars of about 375 on both sides, and content (5, 5) lies near window
// (378, 3).
TEST_F(WindowTest, ClickMapsToContentUnitsThroughTheLetterbox) {
    addTouchPad();
    const struct {
        const char* name;
        QSize window;
        Point content;
    } cases[] = {
        {"wide window: bars left and right, top-left corner", {1200, 800}, {5, 5}},
        {"wide window: centre", {1200, 800}, {384, 683}},
        {"tall window: bars above and below, bottom-right", {400, 1200}, {760, 1360}},
        {"exact aspect", {384, 683}, {100, 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resize(c.window.width(), c.window.height());
        touches.clear();
        const QPointF at = expectedWindowPoint(c.window, c.content);
        mouse(window(), QEvent::MouseButtonPress, at);
        // The shift is in window pixels and comes to 10 / s content units. In the tall window s is
        // 400 / 768 = 0.521, so x goes from 760 to about 779: past the content's 768, and past the
        // window's edge too. A running touch has to keep reporting such positions unclamped.
        mouse(window(), QEvent::MouseMove, at + QPointF(10, 0));
        mouse(window(), QEvent::MouseButtonRelease, at + QPointF(10, 0));
        ASSERT_EQ(touches.size(), 3u);
        EXPECT_EQ(touches[0].phase, TouchPhase::Began);
        EXPECT_NEAR(touches[0].pos.x, c.content.x, 0.01);
        EXPECT_NEAR(touches[0].pos.y, c.content.y, 0.01);
        const double s = std::min(c.window.width() / 768.0, c.window.height() / 1366.0);
        EXPECT_EQ(touches[1].phase, TouchPhase::Moved);
        EXPECT_NEAR(touches[1].pos.x, c.content.x + 10 / s, 0.01);
        EXPECT_EQ(touches[2].phase, TouchPhase::Ended);
        EXPECT_NEAR(touches[2].start.x, c.content.x, 0.01);
    }
}

TEST_F(WindowTest, PressOnTheBarsIsNoTouch) {
    addTouchPad();
    resize(1200, 800);
    mouse(window(), QEvent::MouseButtonPress, {10, 400});  // left bar
    // The release goes out as well: with no touch begun, it must not show up as an Ended.
    mouse(window(), QEvent::MouseButtonRelease, {10, 400});
    EXPECT_TRUE(touches.empty());
}

TEST_F(WindowTest, PaintsTheContentLetterboxedWithCalmBars) {
    resize(1200, 800);
    auto& red = stage().screenLayer().add(std::make_unique<platform::Rect>(768, 683, platform::Color::rgb(220, 0, 0)));
    auto& half = stage().screenLayer().add(std::make_unique<platform::Rect>(768, 683, platform::Color::rgb(0, 0, 255)));
    half.setPosition(0, 683);
    half.setAlpha(0.5);  // over the white background
    // Overlaps the red at (50, 50), which is sampled below and must stay pure red.
    auto& hidden = stage().screenLayer().add(std::make_unique<platform::Rect>(100, 100, platform::Color::rgb(0, 255, 0)));
    hidden.setVisible(false);
    (void)red;
    const QImage image = grab();
    const auto at = [&](Point p) { return pixel(image, expectedWindowPoint({1200, 800}, p)); };
    const QColor bar = pixel(image, {20, 400});
    EXPECT_GT(bar.lightness(), 150) << "bars are a light neutral grey, not black";
    EXPECT_LT(bar.lightness(), 245) << "and still tell the content's white from the bars";
    EXPECT_LT(bar.hslSaturation(), 40) << "neutral";
    EXPECT_EQ(pixel(image, {1180, 400}), bar);
    EXPECT_EQ(at({384, 300}), QColor(220, 0, 0));
    EXPECT_EQ(at({50, 50}), QColor(220, 0, 0)) << "a hidden node draws nothing";
    const QColor blended = at({384, 1000});
    // Blue at alpha 0.5 over white gives red 0.5 * 0 + 0.5 * 255 = 127.5, while blue gets 255 from
    // both layers; the tolerances leave room for rounding.
    EXPECT_NEAR(blended.red(), 127, 2);
    EXPECT_NEAR(blended.blue(), 255, 1);
}

TEST_F(WindowTest, PaintsTextInsideItsMeasuredBoxAndSkipsMissingImages) {
    // Exactly half the content size: the scale is 0.5 with no bars, and the text at content (100,
    // 100) starts at window (50, 50).
    resize(384, 683);
    auto& text = stage().screenLayer().add(std::make_unique<platform::Text>(
        "TELVA", platform::Font{80, true}, platform::Color::rgb(0, 0, 0)));
    text.setPosition(100, 100);
    stage().screenLayer().add(std::make_unique<platform::Image>("images/missing.png", 200, 200));
    const QImage image = grab();
    const auto box = QRectF(expectedWindowPoint({384, 683}, {100, 100}), expectedWindowPoint({384, 683}, {100 + text.size().width, 100 + text.size().height}));
    int dark = 0;
    for (int y = int(box.top()); y < int(box.bottom()); ++y)
        for (int x = int(box.left()); x < int(box.right()); ++x) dark += pixel(image, QPointF(x, y)).lightness() < 100;
    EXPECT_GT(dark, 50) << "the glyphs land inside the box the view tree measured";
}

TEST_F(WindowTest, RepaintsOnlyWhenTheStageChanged) {
    auto& rect = stage().screenLayer().add(std::make_unique<platform::Rect>(100, 100, platform::Color::rgb(1, 2, 3)));
    // Adding the rectangle calls for a frame of its own; that one has to be over before the count
    // is read.
    e2e::settle();
    const long before = window().framesPainted();
    // The condition is never met, so the wait lasts its full 100 ms, time enough for a stray
    // repaint to be counted.
    e2e::waitUntil([] { return false; }, 100ms);
    EXPECT_EQ(window().framesPainted(), before) << "idle: no frames";
    rect.setPosition(10, 10);
    EXPECT_TRUE(e2e::waitUntil([&] { return window().framesPainted() > before; }));
}

TEST_F(WindowTest, FrameTimerRunsOnlyWhileATweenIsLive) {
    auto& rect = stage().screenLayer().add(std::make_unique<platform::Rect>(100, 100, platform::Color::rgb(1, 2, 3)));
    bool done = false;
    platform::tween(services().runtime, rect, {.duration = 120ms, .moveTo = Point{300, 300}, .alphaTo = {}, .rotateTo = {}, .easing = platform::easeOutQuad, .onComplete = [&] { done = true; }});
    EXPECT_TRUE(backend().frames().framesRunning());
    ASSERT_TRUE(e2e::waitUntil([&] { return done; }));
    // Compared exactly: the last step has to land on the target, not just near it.
    EXPECT_EQ(rect.x(), 300);
    e2e::settle();
    EXPECT_FALSE(backend().frames().framesRunning());
    EXPECT_FALSE(backend().frames().timerArmed());
}

TEST_F(WindowTest, OneShotTimerFiresWithoutFrames) {
    bool fired = false;
    auto guard = services().runtime.after(60ms, [&] { fired = true; });
    EXPECT_FALSE(backend().frames().framesRunning());
    // The wait is left to the armed timer, so a pending delay does not cost a tick per frame.
    EXPECT_TRUE(backend().frames().timerArmed());
    EXPECT_TRUE(e2e::waitUntil([&] { return fired; }));
}

TEST_F(WindowTest, DeviceReportsTheDesktopAndTheContentScale) {
    // Here the width limits the scale: 400 / 768 against 1366 / 1366. At a device pixel ratio of 1
    // the scale reported is 768 / 400 = 1.92, the inverse of the factor that fits the content to
    // the window.
    resize(400, 1366);
    const auto info = services().device.info();
    EXPECT_EQ(info.platformName, "Linux");
    EXPECT_FALSE(info.identifier.empty());
    const double ratio = window().devicePixelRatioF();
    EXPECT_EQ(info.pixelWidth, int(400 * ratio + 0.5));
    EXPECT_NEAR(info.contentScaleX, 768.0 / (400 * ratio), 1e-9) << "content units per device pixel";
    EXPECT_EQ(info.contentScaleX, info.contentScaleY);
    EXPECT_EQ(info.visibleArea, (platform::RectF{0, 0, 768, 1366}));
    EXPECT_FALSE(info.onScreenKeyboard) << "a desktop has no keyboard over the content, so no form lifts";
    EXPECT_GT(info.density, 0);
}

TEST_F(WindowTest, KeepsAMinimumSizeAtWhichTextsStayLegible) {
    EXPECT_EQ(window().minimumSize(), QSize(360, 640));
    // Other tests in this file must ask for at least this size. QWidget::resize() raises smaller
    // requests to the minimum, and expectedWindowPoint(), given the size asked for, would then
    // point elsewhere.
    window().resize(200, 300);
    e2e::settle();
    EXPECT_GE(window().width(), 360);
    EXPECT_GE(window().height(), 640);
}

TEST(DeviceIdentifierTest, StaysTheSameForTheInstall) {
    std::string first;
    {
        // The first backend is gone before the second starts, so the identifier cannot be kept in
        // the backend object alone.
        e2e::BackendFixture one;
        first = one.services().device.info().identifier;
    }
    e2e::BackendFixture two;
    EXPECT_EQ(two.services().device.info().identifier, first);
    EXPECT_EQ(first.size(), 36u) << first;
}

TEST(AppExitTest, RequestEndsTheLoopAndTheExitEventFiresOnce) {
    int exits = 0;
    {
        e2e::BackendFixture app;
        auto sub = app.services().app.onExit([&] { ++exits; });
        // The request comes before the loop starts, when QCoreApplication::quit() would have no
        // effect, so it must be held until exec() runs; otherwise exec() would not return and the
        // test would hang.
        app.services().app.requestExit();
        EXPECT_EQ(QApplication::exec(), 0);
        EXPECT_EQ(exits, 1);
    }
    EXPECT_EQ(exits, 1) << "not again when the backend goes";
}

TEST(AppExitTest, FiresWhenTheBackendGoesWithoutALoop) {
    int exits = 0;
    // Declared outside the block so that it outlives the backend. Inside, after `app`, it would be
    // destroyed first and the subscription would be gone before the exit event.
    platform::Subscription sub;
    {
        e2e::BackendFixture app;
        sub = app.services().app.onExit([&] { ++exits; });
    }
    EXPECT_EQ(exits, 1);
    sub.reset();  // harmless once the backend is gone
}

}  // namespace
