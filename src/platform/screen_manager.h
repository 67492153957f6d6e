#pragma once

// Builds screens by identifier and swaps them with a transition. A navigation
// asked while a transition runs, or while a screen is being built, has no
// effect at all. An unknown identifier or a factory that returns nothing logs
// a line and keeps the current screen.
//
// Transitions: Forward slides the new root in from x = +768, Back from -768
// (both metrics::kSlide), CrossFade raises its alpha from 0 (kCrossFade),
// None swaps at once. Input is blocked while one runs; when it ends the old
// root leaves the stage (ownership back to its screen) and the manager drops
// the screen in a zero-delay step just after, so it dies then unless a
// pending request handler still holds it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/screen.h"
#include "platform/subscription.h"

namespace platform {

struct Services;

enum class Transition { None, Forward, Back, CrossFade };

using ScreenFactory = std::function<std::shared_ptr<Screen>(Json params)>;

class ScreenRegistry {
public:
    void add(std::string identifier, ScreenFactory factory);
    [[nodiscard]] const ScreenFactory* find(const std::string& identifier) const;
    [[nodiscard]] bool contains(const std::string& identifier) const { return find(identifier) != nullptr; }
    // Every registered identifier, in sorted order (tools that visit every screen).
    [[nodiscard]] std::vector<std::string> identifiers() const;
    // The images a screen shows from its first frame, so that they can be
    // read ahead of it (ScreenManager::prefetch); none unless given.
    void showsFirst(const std::string& identifier, std::vector<std::string> images);
    [[nodiscard]] const std::vector<std::string>& firstImages(const std::string& identifier) const;

private:
    std::map<std::string, ScreenFactory, std::less<>> factories_;
    std::map<std::string, std::vector<std::string>, std::less<>> firstImages_;
};

class ScreenManager {
public:
    ScreenManager(Services& services, ScreenRegistry& registry);
    ~ScreenManager();

    // Returns true when the navigation was taken.
    bool open(const std::string& identifier, Transition transition, Json params = nullptr);
    // Lets the backend start reading the first images of a screen that is
    // likely to open next; nothing is built.
    void prefetch(const std::string& identifier) const;

    [[nodiscard]] bool transitioning() const { return transitioning_; }
    [[nodiscard]] Screen* current() const { return current_.get(); }
    [[nodiscard]] std::string currentIdentifier() const;
    // The screen being built, else the current one (null before the first).
    [[nodiscard]] Screen* active() const { return built_ ? built_ : current_.get(); }

    // ---- the busy indicator belongs to the screen that switched it on: it
    // shows while that screen is the current one, goes when it is left, and
    // only its owner (or a caller naming no screen) switches it off.
    void setBusy(Screen* owner, bool on);

    // Fires after every completed transition with the new identifier.
    std::function<void(const std::string&)> onShown;

    // Log lines for a navigation that names no screen / whose factory fails.
    [[nodiscard]] static std::string unknownLine(const std::string& identifier);
    [[nodiscard]] static std::string failedLine(const std::string& identifier);

private:
    void start(Transition transition);
    void finish();
    void detach(Screen& screen);
    void showBusy();

    Services& services_;
    ScreenRegistry& registry_;
    std::shared_ptr<Screen> current_, previous_;
    Screen* built_ = nullptr;  // while its build() runs
    std::weak_ptr<Screen> busyOwner_;  // weak: an address may be reused by a later screen
    bool busyWithoutOwner_ = false;
    bool transitioning_ = false, building_ = false;
};

}  // namespace platform
