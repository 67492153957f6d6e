#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/interfaces.h"

class QMessageBox;
class QWidget;

namespace platform {
class ActivityIndicator;
class Runtime;
class Stage;
}  // namespace platform

namespace platform::qt {

class ContentWindow;
class EventClock;

// Alerts as window-modal message boxes opened without blocking (open(), not
// exec()): the call returns at once, several may stack, and the button
// pressed comes back by callback. A box takes the keyboard focus when shown;
// Enter presses the first button, Escape only a button that just closes
// (platform/alert_rules.h); an alert identical to one still open is not shown
// again, its caller's answer joins the open one's. Texts are sized from the
// window's content scale and wrap within the window, so a box never
// overflows it. The busy indicator is a spinner on the stage's overlay
// layer, in the middle of the content.
class MessageBoxAlerts final : public Alerts {
public:
    static constexpr int kFirstButton = 0;  // the index reported for the first button

    MessageBoxAlerts(ContentWindow& window, EventClock& clock, Runtime& runtime, Stage& stage);
    ~MessageBoxAlerts() override;
    MessageBoxAlerts(const MessageBoxAlerts&) = delete;
    MessageBoxAlerts& operator=(const MessageBoxAlerts&) = delete;

    void show(std::string title, std::string text, std::vector<std::string> buttons,
              std::function<void(int button)> answered) override;
    void setBusy(bool on) override;
    [[nodiscard]] bool busy() const;

private:
    void answer(const std::string& identity, int button);
    void fit(QMessageBox& box) const;
    [[nodiscard]] int widest() const;  // logical pixels a box may take

    ContentWindow& window_;
    EventClock& clock_;
    ActivityIndicator* spinner_;  // owned by the stage's overlay layer
    // Open alerts by identity, with every caller's answer.
    std::map<std::string, std::vector<std::function<void(int)>>> open_;
};

}  // namespace platform::qt
