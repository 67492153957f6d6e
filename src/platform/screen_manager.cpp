#include "platform/screen_manager.h"

#include <utility>

#include "platform/animation.h"
#include "platform/focus.h"
#include "platform/metrics.h"
#include "platform/runtime.h"
#include "platform/interfaces.h"
#include "platform/services.h"
#include "platform/stage.h"

namespace platform {

// ---- registry -------------------------------------------------------------------

void ScreenRegistry::add(std::string identifier, ScreenFactory factory) {
    factories_[std::move(identifier)] = std::move(factory);
}

const ScreenFactory* ScreenRegistry::find(const std::string& identifier) const {
    const auto it = factories_.find(identifier);
    return it == factories_.end() || !it->second ? nullptr : &it->second;
}

std::vector<std::string> ScreenRegistry::identifiers() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (const auto& [identifier, factory] : factories_) {
        if (factory) out.push_back(identifier);
    }
    return out;
}

void ScreenRegistry::showsFirst(const std::string& identifier, std::vector<std::string> images) {
    firstImages_[identifier] = std::move(images);
}

const std::vector<std::string>& ScreenRegistry::firstImages(const std::string& identifier) const {
    static const std::vector<std::string> kNone;
    const auto it = firstImages_.find(identifier);
    return it == firstImages_.end() ? kNone : it->second;
}

// ---- manager ----------------------------------------------------------------------

ScreenManager::ScreenManager(Services& services, ScreenRegistry& registry) : services_(services), registry_(registry) {}

ScreenManager::~ScreenManager() {
    // Screens may outlive us in pending request handlers: take their roots off
    // the stage and stop the transition, whose completion points at us.
    for (auto* s : {previous_.get(), current_.get()}) {
        if (!s) continue;
        s->root().cancelAnimations();
        detach(*s);
    }
    services_.stage.setInputBlocked(false);
    services_.stage.focus().setScreen(nullptr);
}

std::string ScreenManager::unknownLine(const std::string& identifier) {
    return "SCREEN: no screen is registered as \"" + identifier + "\"; staying on the current screen";
}

std::string ScreenManager::failedLine(const std::string& identifier) {
    return "SCREEN: the screen \"" + identifier + "\" could not be built; staying on the current screen";
}

std::string ScreenManager::currentIdentifier() const { return current_ ? current_->identifier() : std::string(); }

bool ScreenManager::open(const std::string& identifier, Transition transition, Json params) {
    if (transitioning_ || building_) return false;
    const ScreenFactory* factory = registry_.find(identifier);
    if (!factory) {
        services_.log.line(unknownLine(identifier));
        return false;
    }
    // A copy: a factory may register screens and so move the stored one.
    const ScreenFactory make = *factory;
    building_ = true;
    std::shared_ptr<Screen> screen = make(std::move(params));
    if (!screen) {
        building_ = false;
        services_.log.line(failedLine(identifier));
        return false;
    }
    screen->identifier_ = identifier;
    built_ = screen.get();
    screen->build();
    built_ = nullptr;
    building_ = false;

    services_.stage.screenLayer().add(std::move(screen->owned_));
    screen->attached_ = true;
    previous_ = std::exchange(current_, std::move(screen));
    services_.stage.focus().setScreen(current_.get());
    services_.stage.focus().setReturnSubmits(!services_.device.info().onScreenKeyboard);
    showBusy();
    start(transition);
    return true;
}

void ScreenManager::prefetch(const std::string& identifier) const {
    if (const auto& images = registry_.firstImages(identifier); !images.empty()) services_.stage.images().prefetch(images);
}

void ScreenManager::start(Transition transition) {
    Group& root = current_->root();
    root.setPosition(0, 0);
    root.setAlpha(1);
    TweenSpec spec{.duration = metrics::kSlide, .moveTo = Point{0, 0}, .onComplete = [this] { finish(); }};
    switch (transition) {
        case Transition::None: finish(); return;
        case Transition::Forward: root.setX(kContentWidth); break;
        case Transition::Back: root.setX(-kContentWidth); break;
        case Transition::CrossFade:
            root.setAlpha(0);
            spec = {.duration = metrics::kCrossFade, .alphaTo = 1.0, .easing = easeLinear, .onComplete = [this] { finish(); }};
            break;
    }
    transitioning_ = true;
    services_.stage.setInputBlocked(true);
    tween(services_.runtime, root, std::move(spec));
}

void ScreenManager::finish() {
    transitioning_ = false;
    services_.stage.setInputBlocked(false);
    if (auto old = std::move(previous_)) {
        detach(*old);
        // It dies in a step of its own: an instant swap may be asked from a
        // handler of the old screen that is still on the stack, which must
        // unwind first; and a slide ends inside a frame, whose last picture
        // should not wait for a whole screen's teardown.
        services_.runtime.post(Millis{0}, [keep = std::move(old)] {});
    }
    if (current_ && !services_.device.info().onScreenKeyboard) services_.stage.focus().focusFirstField();
    if (onShown) onShown(currentIdentifier());
}

void ScreenManager::setBusy(Screen* owner, bool on) {
    if (!owner) {
        busyWithoutOwner_ = on;
        if (!on) busyOwner_.reset();
    } else if (on) {
        busyOwner_ = owner->weak_from_this();
        busyWithoutOwner_ = false;
    } else if (busyOwner_.lock().get() == owner) {
        busyOwner_.reset();
    }
    showBusy();
}

void ScreenManager::showBusy() {
    const auto owner = busyOwner_.lock();
    services_.alerts.setBusy(busyWithoutOwner_ || (owner && owner == current_));
}

void ScreenManager::detach(Screen& screen) {
    if (!screen.attached_) return;
    Group& root = screen.root();
    if (Node* parent = root.parent()) {
        auto owned = parent->remove(root);
        screen.owned_.reset(static_cast<Group*>(owned.release()));
    }
    screen.attached_ = false;
}

}  // namespace platform
