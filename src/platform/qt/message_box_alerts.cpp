#include "platform/qt/message_box_alerts.h"

#include <algorithm>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>

#include "platform/alert_rules.h"
#include "platform/qt/content_window.h"
#include "platform/qt/event_clock.h"
#include "platform/stage.h"
#include "platform/widgets/activity_indicator.h"

namespace platform::qt {

namespace {
constexpr double kTextUnits = 30;       // alert text size, content units
constexpr int kSmallestText = 11;       // pixels: legible in the smallest window
constexpr double kWidthOfWindow = 0.9;  // a box is at most this part of the window's width

// A message box that keeps within a width and closes on Escape (or its
// window's close button) only when it has a button that just closes: left
// to itself a one-button box takes that button for Escape, "Salir" included.
class AlertBox final : public QMessageBox {
public:
    AlertBox(QWidget* parent, bool escapes, int widest) : QMessageBox(parent), escapes_(escapes), widest_(widest) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (!escapes_ && event->matches(QKeySequence::Cancel)) return event->accept();
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!escapes_) return event->ignore();
        QMessageBox::closeEvent(event);
    }
    // The box sizes itself when shown and on every layout change, wrapping
    // only past a width of its own choosing (half the screen); within a
    // small window the text must wrap sooner.
    bool event(QEvent* event) override {
        const bool handled = QMessageBox::event(event);
        if (event->type() == QEvent::Show || event->type() == QEvent::LayoutRequest) keepWithin();
        return handled;
    }

private:
    void keepWithin() {
        if (width() <= widest_ || !layout()) return;
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) label->setWordWrap(true);
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(widest_) : sizeHint().height();
        setFixedSize(widest_, height);
    }

    bool escapes_;
    int widest_;
};

}  // namespace

MessageBoxAlerts::MessageBoxAlerts(ContentWindow& window, EventClock& clock, Runtime& runtime, Stage& stage)
    : window_(window),
      clock_(clock),
      spinner_(&stage.overlayLayer().add(std::make_unique<ActivityIndicator>(runtime))) {
    spinner_->setPosition(kContentWidth / 2, kContentHeight / 2);
    spinner_->setName("busy");
    spinner_->stop();
}

MessageBoxAlerts::~MessageBoxAlerts() = default;

void MessageBoxAlerts::show(std::string title, std::string text, std::vector<std::string> buttons,
                            std::function<void(int button)> answered) {
    if (buttons.empty()) buttons.emplace_back("OK");
    const std::string identity = alertIdentity(title, text, buttons);
    if (const auto it = open_.find(identity); it != open_.end()) {
        it->second.push_back(std::move(answered));
        return;
    }
    open_[identity].push_back(std::move(answered));

    const auto escape = escapeButton(buttons);
    auto* box = new AlertBox(&window_, escape.has_value(), widest());  // owned by the window; deletes itself when answered
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(text));
    // Service messages go in here: never let them be read as markup.
    box->setTextFormat(Qt::PlainText);
    std::vector<QAbstractButton*> order;
    // One role for all keeps the buttons in the order given on every desktop.
    for (const auto& label : buttons) order.push_back(box->addButton(QString::fromStdString(label), QMessageBox::ActionRole));
    box->setDefaultButton(static_cast<QPushButton*>(order.front()));
    if (escape) box->setEscapeButton(order[*escape]);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [this, order, identity](QAbstractButton* clicked) {
        const auto it = std::find(order.begin(), order.end(), clicked);
        if (it != order.end()) answer(identity, int(it - order.begin()) + kFirstButton);
    });
    fit(*box);
    box->open();
    // Modal to the window and holding the keyboard, so Enter answers it.
    box->activateWindow();
    box->raise();
    order.front()->setFocus(Qt::ActiveWindowFocusReason);
}

void MessageBoxAlerts::answer(const std::string& identity, int button) {
    const auto it = open_.find(identity);
    if (it == open_.end()) return;
    // Taken out first: an answer may show the same alert again, which is a new one.
    const auto answers = std::move(it->second);
    open_.erase(it);
    clock_.sync();
    for (const auto& answered : answers) {
        if (answered) answered(button);
    }
}

// The text takes its size from the content scale, as the screens' texts do,
// and wraps so the box stays inside the window.
void MessageBoxAlerts::fit(QMessageBox& box) const {
    const double scale = window_.transform().scale;
    QFont font = box.font();
    font.setPixelSize(std::max(kSmallestText, int(kTextUnits * scale + 0.5)));
    box.setFont(font);
    box.setMaximumWidth(widest());
}

int MessageBoxAlerts::widest() const { return std::max(200, int(window_.width() * kWidthOfWindow)); }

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
