#pragma once

// What every screen is built with: the platform services, the configuration
// store, the service client, the deployment settings and the session values
// typed on the login screen. One Context lives for the whole run (the
// start-up owns it); screens keep a reference.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/config.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "platform/json.h"
#include "platform/screen.h"
#include "platform/screen_manager.h"
#include "platform/services.h"

namespace core {

// The user name and password typed at sign-in / password change, for the run
// only. The password is never stored in the configuration record or logged.
struct Session {
    std::optional<std::string> nomUsuario{};  // spaces removed
    std::optional<std::string> pasUsuario{};
    std::optional<std::string> imei{};        // never set: the colour fetches leave it out
};

struct Context {
    platform::Services& services;
    util::Store& store;
    util::Client& client;
    const Settings& settings;
    Session& session;
};

// A factory for the registry: T is built with (Context&, Json params).
//   registry.add("notas2", core::make<Notas2>(context));
template <class T>
[[nodiscard]] platform::ScreenFactory make(Context& context) {
    return [&context](platform::Json params) -> std::shared_ptr<platform::Screen> {
        return std::make_shared<T>(context, std::move(params));
    };
}

}  // namespace core
