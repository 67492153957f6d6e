#pragma once

#include "platform/handler_list.h"
#include "platform/interfaces.h"

namespace platform {

// The device's back key (the phone's, the browser's history back) handed to
// the app's handlers, the most recently registered first, until one of them
// handles it. Backends share it; each says what its back key is.
class KeyDispatch final : public Keys {
public:
    [[nodiscard]] Subscription onKey(std::function<bool(Key)> handler) override;
    bool dispatch(Key key);  // true when a handler took it

private:
    HandlerList<bool(Key)> handlers_;
};

}  // namespace platform
