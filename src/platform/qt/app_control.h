#pragma once

#include <QMetaObject>

#include "platform/interfaces.h"
#include "platform/handler_list.h"

namespace platform::qt {

// Ends the event loop on request and tells the app once that it is about to
// end, whether the loop ended by request, by closing the window or by the
// backend going away without a loop.
class AppControl final : public App {
public:
    AppControl();
    ~AppControl() override;
    AppControl(const AppControl&) = delete;
    AppControl& operator=(const AppControl&) = delete;

    // Queued, so a request made before the loop runs still ends it.
    void requestExit() override;
    [[nodiscard]] Subscription onExit(std::function<void()> handler) override;
    void fireExit();  // idempotent

private:
    HandlerList<void()> handlers_;
    QMetaObject::Connection aboutToQuit_;
    bool fired_ = false;
};

}  // namespace platform::qt
