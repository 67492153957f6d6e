#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/interfaces.h"

class QWidget;

namespace platform {
class ActivityIndicator;
class Runtime;
class Stage;
}  // namespace platform

namespace platform::qt {

class EventClock;

// Alerts as window-modal message boxes opened without blocking (open(), not
// exec()): the call returns at once, several may stack, and the button
// pressed comes back by callback. The busy indicator is a spinner on the
// stage's overlay layer, in the middle of the content.
class MessageBoxAlerts final : public Alerts {
public:
    static constexpr int kFirstButton = 0;  // the index reported for the first button

    MessageBoxAlerts(QWidget& parent, EventClock& clock, Runtime& runtime, Stage& stage);
    ~MessageBoxAlerts() override;
    MessageBoxAlerts(const MessageBoxAlerts&) = delete;
    MessageBoxAlerts& operator=(const MessageBoxAlerts&) = delete;

    void show(std::string title, std::string text, std::vector<std::string> buttons,
              std::function<void(int button)> answered) override;
    void setBusy(bool on) override;
    [[nodiscard]] bool busy() const;

private:
    QWidget& parent_;
    EventClock& clock_;
    ActivityIndicator* spinner_;  // owned by the stage's overlay layer
};

}  // namespace platform::qt
