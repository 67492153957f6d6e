#include "platform/qt/message_box_alerts.h"

#include <algorithm>

#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/event_clock.h"
#include "platform/stage.h"
#include "platform/widgets/activity_indicator.h"

namespace platform::qt {

MessageBoxAlerts::MessageBoxAlerts(QWidget& parent, EventClock& clock, Runtime& runtime, Stage& stage)
    : parent_(parent),
      clock_(clock),
      spinner_(&stage.overlayLayer().add(std::make_unique<ActivityIndicator>(runtime))) {
    spinner_->setPosition(kContentWidth / 2, kContentHeight / 2);
    spinner_->setName("busy");
    spinner_->stop();
}

MessageBoxAlerts::~MessageBoxAlerts() = default;

void MessageBoxAlerts::show(std::string title, std::string text, std::vector<std::string> buttons,
                            std::function<void(int button)> answered) {
    auto* box = new QMessageBox(&parent_);  // owned by the window; deletes itself when answered
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(text));
    // Service messages go in here: never let them be read as markup.
    box->setTextFormat(Qt::PlainText);
    if (buttons.empty()) buttons.emplace_back("OK");
    std::vector<QAbstractButton*> order;
    // One role for all keeps the buttons in the order given on every desktop.
    for (const auto& label : buttons) order.push_back(box->addButton(QString::fromStdString(label), QMessageBox::ActionRole));
    box->setDefaultButton(static_cast<QPushButton*>(order.front()));
    // Only a one-button alert closes on Escape (as that button); with two the
    // user must choose.
    if (order.size() == 1) box->setEscapeButton(order.front());
    QObject::connect(box, &QMessageBox::buttonClicked, box,
                     [this, order, answered = std::move(answered)](QAbstractButton* clicked) {
                         const auto it = std::find(order.begin(), order.end(), clicked);
                         if (it == order.end() || !answered) return;
                         clock_.sync();
                         answered(int(it - order.begin()) + kFirstButton);
                     });
    box->open();
}

void MessageBoxAlerts::setBusy(bool on) {
    if (on == busy()) return;
    if (on) {
        spinner_->start();
    } else {
        spinner_->stop();
    }
}

bool MessageBoxAlerts::busy() const { return spinner_->running(); }

}  // namespace platform::qt
