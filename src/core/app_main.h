#pragma once

// The start-up chain, the entry point's first work:
//   app version → data.db opened and prepared → project URL lookup →
//   "MAIN: " line → project status check → colour fetch → decision →
//   (stored user) photo download → profile fetch → profile routing,
//   (no user) intro with the cross-fade.
// Each next step runs from a 1 ms timer started in the previous completion
// handler. Every screen identifier is registered before the first step.

#include <functional>
#include <memory>

#include "core/config.h"
#include "core/context.h"
#include "core/util/database.h"
#include "platform/interfaces.h"

namespace platform {
struct Services;
class ScreenRegistry;
}

namespace core {

class App {
public:
    // The registry is the one the services' screen manager builds from.
    App(platform::Services& services, platform::ScreenRegistry& registry, Settings settings);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Registers the screens through `registerScreens` (the entry point sets
    // it to screens::registerAllScreens; core does not link the screens) and
    // runs the first steps; the rest follow on replies and timers.
    void start();
    std::function<void(platform::ScreenRegistry&, Context&)> registerScreens;

    [[nodiscard]] Context& context() { return context_; }
    [[nodiscard]] bool databaseOpen() const { return db_.isOpen(); }

private:
    struct Chain;
    void openDatabase();
    void storeAlert(const std::string& message);
    [[nodiscard]] std::weak_ptr<Chain> weakChain() const;
    void later(void (App::*step)());
    void sendStep(const util::Call& call, void (App::*handler)(const platform::HttpReply&));
    [[nodiscard]] std::string statusBase() const;
    void getUrlProject();
    void onProjectUrl(const platform::HttpReply& reply);
    void storeProjectUrl();
    void validateStatusProject();
    void onStatus(const platform::HttpReply& reply);
    void fetchColor();
    void onColour(const platform::HttpReply& reply);
    void decide();
    void fetchProfiles();
    void onProfiles(const platform::HttpReply& reply);
    void openIntro();

    platform::Services& services_;
    platform::ScreenRegistry& registry_;
    Settings settings_;
    util::Store store_;
    util::Client client_;
    Session session_;
    Context context_;
    util::Database db_;  // the start-up's own handle, open for the run
    platform::Subscription exitSub_;
    std::shared_ptr<Chain> chain_;
    bool storeAlertOpen_ = false;
};

}  // namespace core
