#pragma once

// The simulated platform every screen test runs on: a virtual clock, scripted
// HTTP, an alert recorder and the other native parts, plus a stage, registry
// and screen manager wired the way the real backend wires them. Input goes
// through the stage's real hit-testing; nothing here sleeps.
//
//   sim::Sim sim;
//   sim.registry().add("notas", factory);
//   sim.openScreen("notas");
//   sim.http.answerJson("/notf81/srcalumnos/fetch", reply);
//   sim.tap("Ingeniería de Sistemas");
//   sim.advance(200);
//   EXPECT_EQ(sim.screens().currentIdentifier(), "notas2");

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "platform/key_input.h"
#include "platform/node.h"
#include "platform/runtime.h"
#include "platform/screen_manager.h"
#include "platform/semantics.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "sim/sim_http.h"
#include "sim/sim_services.h"

namespace sim {

// Drives one native text field as a user would.
class FieldDriver {
public:
    explicit FieldDriver(platform::TextField* field, std::function<void()> settle, std::function<void(platform::TextField*)> focus)
        : field_(field), settle_(std::move(settle)), focus_(std::move(focus)) {}
    [[nodiscard]] explicit operator bool() const { return field_ != nullptr; }
    [[nodiscard]] platform::TextField* node() const { return field_; }
    [[nodiscard]] std::string text() const { return field_ ? field_->text() : std::string(); }
    FieldDriver& focus();                  // focuses it (the previous field loses focus)
    FieldDriver& type(std::string text);   // focuses, then edits to exactly `text`
    FieldDriver& submit();                 // the return key
    FieldDriver& blur();

private:
    platform::TextField* field_;
    std::function<void()> settle_;
    std::function<void(platform::TextField*)> focus_;
};

class Sim {
public:
    Sim();
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;

    // ---- the native parts (tests use these directly)
    platform::Runtime clock;
    FixedMetrics metrics;
    TempDirs dirs;
    FileImageInfo images{dirs};
    LogRecorder log;
    FakeDevice device;
    FakeKeys keys;
    FakeApp app;
    FakeReachability reachability{clock};
    ScriptedHttp http{clock};
    AlertRecorder alerts;

    // ---- the platform layer
    [[nodiscard]] platform::Services& services() { return services_; }
    [[nodiscard]] platform::Runtime& runtime() { return clock; }
    [[nodiscard]] platform::Stage& stage() { return stage_; }
    [[nodiscard]] platform::ScreenRegistry& registry() { return registry_; }
    [[nodiscard]] platform::ScreenManager& screens() { return manager_; }
    [[nodiscard]] std::string current() const { return manager_.currentIdentifier(); }
    // Opens a screen at once (no transition) and settles.
    bool openScreen(const std::string& identifier, platform::Json params = nullptr);

    // ---- time: fires timers at their due times and frames every 16 ms while
    // something animates, up to now + ms.
    void advance(long ms);
    // Runs whatever is due now (replies, zero-delay steps) and, as the native
    // editor would, applies focus requests screens made with setFocus().
    void settle();
    void finishTransition();  // advances until no transition runs
    [[nodiscard]] long now() const { return long(clock.now().count()); }

    // ---- resources
    void writeResource(const std::string& name, std::string_view bytes);
    void setResourceDir(std::string dir);

    // ---- input through real hit-testing. tap/tapImage add a test failure
    // (listing what is visible) and return false when nothing visible matches.
    bool tap(std::string_view text);       // exact text first, else the only text containing it
    bool tapImage(std::string_view file);  // an Image showing that file
    bool tapNode(const platform::Node& node);
    void tapAt(platform::Point p);
    void press(platform::Point p);    // finger down
    void moveTo(platform::Point p);   // finger moves (while down)
    void release(platform::Point p);  // finger up
    void cancelTouch();
    // Finger down at `from`, `steps` moves over `ms` of virtual time, up at `to`.
    void drag(platform::Point from, platform::Point to, int steps = 10, long ms = 160);
    // A desktop key pressed and released (as the window maps its keys), or
    // only half of that; the wheel at a point (content units, positive:
    // the content moves up). Each settles and returns whether it acted.
    bool key(platform::InputKey key);
    bool keyDown(platform::InputKey key);
    bool keyUp(platform::InputKey key);
    bool wheel(platform::Point at, double dy, bool glide = false);

    // ---- what is visible: shown on the stage, not fully transparent, and
    // inside every clipping ancestor and the content area.
    [[nodiscard]] platform::Text* findText(std::string_view text);
    [[nodiscard]] platform::Image* findImage(std::string_view file);
    [[nodiscard]] bool showsText(std::string_view text) { return findText(text) != nullptr; }
    [[nodiscard]] bool showsImage(std::string_view file) { return findImage(file) != nullptr; }
    [[nodiscard]] std::vector<std::string> visibleTexts();
    [[nodiscard]] std::vector<std::string> visibleImages();
    [[nodiscard]] std::optional<platform::RectF> visibleRect(const platform::Node& node);
    // A text field by placeholder or node name (shown ones only); a driver
    // whose bool is false, and a test failure, when none matches.
    [[nodiscard]] FieldDriver field(std::string_view placeholderOrName);
    [[nodiscard]] std::vector<platform::TextField*> fields();
    [[nodiscard]] std::string dump();  // the visible tree, one line per node, indented

    // ---- what an assistive tool reads, and its actions. `accessible` finds
    // the first node of that name (depth first); a test failure, listing the
    // tree, and null when there is none. `act` runs the action and settles.
    [[nodiscard]] platform::SemanticsNode semantics();
    [[nodiscard]] std::optional<platform::SemanticsNode> accessible(std::string_view name);
    bool act(std::string_view name, platform::Action action, std::string_view text = {});

private:
    struct Visible {
        platform::Node* node;
        platform::RectF rect;
    };
    [[nodiscard]] std::vector<Visible> visibleNodes();
    void focusField(platform::TextField* field);
    void applyFocusRequests();
    [[nodiscard]] std::string visibleSummary();

    platform::Stage stage_{metrics, images};
    platform::ScreenRegistry registry_;
    platform::Services services_;
    platform::ScreenManager manager_{services_, registry_};
    platform::KeyInput keys_{stage_, app};
    platform::Point finger_;
    std::map<const platform::TextField*, std::uint64_t> focusSeen_;  // compared, never dereferenced
};

}  // namespace sim
