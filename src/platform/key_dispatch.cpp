/*
 * Keeps key handlers and offers them a key until one returns true; with no handler registered,
 * dispatch() returns false.
 */
#include "platform/key_dispatch.h"

namespace platform {

Subscription KeyDispatch::onKey(std::function<bool(Key)> handler) { return handlers_.add(std::move(handler)); }

bool KeyDispatch::dispatch(Key key) {
    bool handled = false;
    handlers_.visitNewestFirst([&](const auto& handler) {
        handled = handler(key);
        return !handled;
    });
    return handled;
}

}  // namespace platform
