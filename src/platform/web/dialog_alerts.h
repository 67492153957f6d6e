#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/interfaces.h"

namespace platform {
class ActivityIndicator;
class Runtime;
class Stage;
}  // namespace platform

namespace platform::web {

class WebClock;

// Alerts as modal HTML <dialog>s: the call returns at once, several may
// stack, and the button pressed comes back by callback. Titles, texts and
// labels are set as plain text, never parsed as markup (service messages go
// in here). The busy indicator is a spinner on the stage's overlay layer, in
// the middle of the content, as on the desktop.
class DialogAlerts final : public Alerts {
public:
    DialogAlerts(WebClock& clock, Runtime& runtime, Stage& stage);

    void show(std::string title, std::string text, std::vector<std::string> buttons,
              std::function<void(int button)> answered) override;
    void setBusy(bool on) override;

    // ---- page side
    void answered(int id, int button);

private:
    WebClock& clock_;
    ActivityIndicator* spinner_;  // owned by the stage's overlay layer
    int nextId_ = 1;
    std::map<int, std::function<void(int)>> open_;
};

}  // namespace platform::web
