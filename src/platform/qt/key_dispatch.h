#pragma once

#include "platform/interfaces.h"
#include "platform/handler_list.h"

namespace platform::qt {

// The device back key (Escape, Alt+Left) handed to the app's handlers, the
// most recently registered first, until one of them handles it.
class KeyDispatch final : public Keys {
public:
    [[nodiscard]] Subscription onKey(std::function<bool(Key)> handler) override;
    bool dispatch(Key key);  // true when a handler took it

private:
    HandlerList<bool(Key)> handlers_;
};

}  // namespace platform::qt
