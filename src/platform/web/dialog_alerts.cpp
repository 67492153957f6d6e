/*
 * Shows alerts through the page and keeps each answer callback under a number until the page
 * reports that number with the chosen button. A spinner over the stage stands for work under way,
 * apart from the alerts.
 */
#include "platform/web/dialog_alerts.h"

#include <memory>
#include <utility>

#include "platform/stage.h"
#include "platform/web/browser.h"
#include "platform/web/web_clock.h"
#include "platform/widgets/activity_indicator.h"

namespace platform::web {

// The overlay layer takes ownership of the spinner; spinner_ only points to it, so the stage has
// to outlive its use here.
DialogAlerts::DialogAlerts(WebClock& clock, Runtime& runtime, Stage& stage)
    : clock_(clock), spinner_(&stage.overlayLayer().add(std::make_unique<ActivityIndicator>(runtime))) {
    spinner_->setPosition(kContentWidth / 2, kContentHeight / 2);
    spinner_->setName("busy");
    spinner_->stop();
}

void DialogAlerts::show(std::string title, std::string text, std::vector<std::string> buttons,
                        std::function<void(int button)> answered) {
    if (buttons.empty()) buttons.emplace_back("OK");
    std::string labels;
    for (auto& label : buttons) {
        // A label is one line: the page splits them at "\n".
        for (char& c : label) {
            if (c == '\n') c = ' ';
        }
        labels += (labels.empty() ? "" : "\n") + label;
    }
    const int id = nextId_++;
    open_.emplace(id, std::move(answered));
    telva_alert_show(id, title.data(), int(title.size()), text.data(), int(text.size()), labels.data(),
                     int(labels.size()));
}

void DialogAlerts::setBusy(bool on) {
    // Calls are not counted: one false ends any number of trues.
    if (on == spinner_->running()) return;
    if (on) {
        spinner_->start();
    } else {
        spinner_->stop();
    }
}

void DialogAlerts::answered(int id, int button) {
    const auto it = open_.find(id);
    if (it == open_.end()) return;
    // The entry is gone before the callback runs, so the callback may show another alert, and a
    // repeated answer finds nothing.
    auto answer = std::exchange(it->second, nullptr);
    open_.erase(it);
    clock_.sync();
    if (answer) answer(button);
}

}  // namespace platform::web
