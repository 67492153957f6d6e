/*
 * Runs the app inside the test process and plays the user: it finds a node in the view tree, turns
 * its centre into window coordinates and sends Qt mouse and key events there. Nothing runs in the
 * background, so the app moves on only while one of the waits pumps the event loop. Input by text,
 * image or point goes through ready(), which holds it back until the app has settled and refuses
 * it while a message box is open. A failed wait or refused input ends in problem(), which reports
 * the screen's state and yields false. The backend, the registry and the app depend on one
 * another, so the order in which they are built and destroyed matters.
 */
#include "lib/app_driver.h"

#include <algorithm>
#include <sstream>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>

#include "core/app_main.h"
#include "core/config.h"
#include "lib/demo_service.h"
#include "platform/node.h"
#include "platform/qt/backend.h"
#include "platform/qt/content_window.h"
#include "platform/qt/frame_scheduler.h"
#include "platform/qt/message_box_alerts.h"
#include "platform/qt/network_http.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "platform/stage.h"
#include "screens/register.h"

namespace e2e {

namespace {

// Any 32 lowercase hexadecimal digits: the demo service does not check it.
constexpr const char* kBearerToken = "5f0c2e9a7b3d41c6a8e2f19d0b7c3a64";

// A QApplication refers to argc and argv for as long as it lives, so they have static storage
// instead of being locals of the constructor. The count of 1 covers the name alone, not the
// closing null.
int argc = 1;
char argvName[] = "telva";
char* argv[] = {argvName, nullptr};

// The environment belongs to the whole process, so a later driver overwrites the directories set
// by an earlier one.
void setDirectory(const char* name, const std::filesystem::path& path) {
    qputenv(name, QByteArray::fromStdString(path.string()));
}

// Every message box shown (in no particular order): alerts are windows of their own.
std::vector<QMessageBox*> openBoxes() {
    std::vector<QMessageBox*> out;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // The visibility test leaves out boxes that are closed but not yet deleted, which Qt still
        // lists as top-level widgets.
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) out.push_back(box);
    }
    return out;
}

// QMessageBox::buttons() promises no visual order, so the buttons are sorted by where they stand
// on the screen.
std::vector<QAbstractButton*> buttonsLeftToRight(QMessageBox& box) {
    auto buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(),
              [](auto* a, auto* b) { return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x(); });
    return {buttons.begin(), buttons.end()};
}

// `local` is in the target's own coordinates. `held` is the button state after the event: left
// during a press and the moves, none at the release.
void send(QWidget& target, QEvent::Type type, QPointF local, Qt::MouseButtons held) {
    QMouseEvent event(type, local, target.mapToGlobal(local), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &event);
}

void pumpOnce() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

}  // namespace

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is processed, so one that already holds returns at
    // once and leaves the app untouched. ready() and tapShown() count on this.
    while (!done()) {
        if (timer.elapsed() > limit.count()) return done();
        // The 20 ms cap brings control back to the deadline check even when events keep arriving.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

AppDriver::AppDriver(const DemoService& service, const std::filesystem::path& folder, QSize window)
    : registry_(std::make_unique<platform::ScreenRegistry>()) {
    // The backend reads its directories from the deployment settings when it is built.
    setDirectory("TELVA_DATA_DIR", folder / "documents");
    setDirectory("TELVA_TEMP_DIR", folder / "temp");
    setDirectory("TELVA_RESOURCE_DIR", TELVA_RESOURCE_OUT);
    // The backend and the app are both given a reference to the registry, which therefore has to
    // exist first and outlive them.
    backend_ = std::make_unique<platform::qt::Backend>(argc, argv, *registry_);
    app_ = std::make_unique<core::App>(backend_->services(), *registry_,
                                       core::Settings{.statusUrl = service.statusUrl(),
                                                      .projectUrl = service.projectUrl(),
                                                      .bearerToken = kBearerToken});
    // Has to be set before start(), which begins the start-up.
    app_->registerScreens = screens::registerAllScreens;
    backend_->window().resize(window);
    app_->start();
    backend_->window().show();
    activate();
}

// A closed message box may leave no window active, and an editor of an
// inactive window never gets the focus: a user's click would activate it.
void AppDriver::activate() {
    auto& shell = backend_->window();
    if (shell.isActiveWindow()) return;
    shell.activateWindow();
    QApplication::setActiveWindow(&shell);
    // Activation can arrive late from the window system, hence the wait. Running out of time is
    // not reported here; type() mentions a missing active window if the focus then fails to come.
    pumpUntil([&] { return shell.isActiveWindow(); }, std::chrono::seconds(5));
}

AppDriver::~AppDriver() {
    // As in `telva`: the start-up's store and client go before the backend
    // whose services they hold.
    app_.reset();
    backend_.reset();
    // With no event loop running, processEvents() alone does not delete objects handed to
    // deleteLater(), so they are flushed explicitly before another driver starts in this process.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    pumpOnce();
}

platform::Services& AppDriver::services() { return backend_->services(); }

// Returns false in every case so that callers can write `return problem(...)`. Without an
// onProblem handler the return value is the only sign of the failure.
bool AppDriver::problem(const std::string& what) {
    if (onProblem) onProblem(what + "\n  " + describe());
    return false;
}

// ---- screens

std::string AppDriver::screen() const { return backend_->services().screens.currentIdentifier(); }

std::vector<std::string> AppDriver::registeredScreens() const { return registry_->identifiers(); }

// All four sources must be quiet at the same moment: with the transition over and nothing moving,
// a single pending request still makes this false.
bool AppDriver::settled() const {
    auto& b = *backend_;
    return !b.services().screens.transitioning() && b.http().pendingCount() == 0 && !b.frames().framesRunning() &&
           !b.alerts().busy();
}

// `what` completes the sentence "still waiting for ...", so pass a noun phrase.
bool AppDriver::waitUntil(const std::function<bool()>& done, std::string_view what, std::chrono::milliseconds limit) {
    if (pumpUntil(done, limit)) return true;
    return problem("still waiting for " + std::string(what));
}

bool AppDriver::waitSettled(std::chrono::milliseconds limit) {
    return waitUntil([&] { return settled(); }, "the app to settle", limit);
}

bool AppDriver::waitForScreen(const std::string& identifier, std::chrono::milliseconds limit) {
    return waitUntil([&] { return screen() == identifier && settled(); }, "screen " + identifier, limit);
}

bool AppDriver::waitForText(std::string_view text, std::chrono::milliseconds limit) {
    return waitUntil([&] { return settled() && shows(text); }, "the text \"" + std::string(text) + "\"", limit);
}

// ---- what shows

std::vector<Shown> AppDriver::shown() { return shownNodes(services().stage); }

// Each query takes a new snapshot of the tree, so two calls in a row may differ if events ran
// between them.
bool AppDriver::shows(std::string_view text) { return shownText(shown(), text) != nullptr; }

bool AppDriver::showsImage(std::string_view file) { return shownImage(shown(), file) != nullptr; }

std::vector<std::string> AppDriver::texts() { return shownTexts(shown()); }

// Gives one line such as: screen notas3 (not settled); the summary; alert "INFO": "its text".
std::string AppDriver::describe() {
    std::ostringstream os;
    os << "screen " << screen() << (settled() ? "" : " (not settled)") << "; " << summary(shown());
    for (const auto& alert : alerts()) os << "; alert \"" << alert.title << "\": \"" << alert.text << '"';
    return os.str();
}

// ---- input

// Waits until the app has settled with no alert open, or an alert shows up:
// a modal box would swallow the touch.
bool AppDriver::ready(std::string_view before) {
    if (!pumpUntil([&] { return settled() || !alerts().empty(); })) {
        return problem("the app did not settle before " + std::string(before));
    }
    // The wait above also ends when an alert opens, so the two outcomes are told apart here. An
    // alert refuses the input even if the app counts as settled.
    if (!alerts().empty()) return problem("an alert is open before " + std::string(before));
    return true;
}

void AppDriver::touch(platform::Point from, platform::Point to) {
    auto& window = backend_->window();
    const QPointF at = window.transform().toWindow(from);
    // The widget is chosen once, at the press, and also gets the moves and the release, as Qt does
    // for a pressed widget even when the pointer leaves it.
    QWidget* target = window.childAt(at.toPoint());
    if (!target) target = &window;
    // What the window system does for a real click, which an event sent from
    // here does not get: the widget under it takes the focus if it wants it.
    if (target->focusPolicy() & Qt::ClickFocus) target->setFocus(Qt::MouseFocusReason);
    // The window's origin in the target's coordinates. For an editor at (40, 300) this is (-40,
    // -300), so a press at (100, 310) in the window reaches it as (60, 10).
    const QPointF offset = target->mapFrom(&window, QPoint(0, 0));
    send(*target, QEvent::MouseButtonPress, at + offset, Qt::LeftButton);
    pumpOnce();
    // A tap has equal ends and sends no moves. A drag from y 800 to y 400 passes 750, 700 and so
    // on, the eighth move landing exactly on 400, with events handled after each.
    if (from != to) {
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            const double k = double(i) / kSteps;
            const platform::Point p{from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k};
            send(*target, QEvent::MouseMove, window.transform().toWindow(p) + offset, Qt::LeftButton);
            pumpOnce();
        }
    }
    send(*target, QEvent::MouseButtonRelease, window.transform().toWindow(to) + offset, Qt::NoButton);
    pumpOnce();
}

bool AppDriver::tapShown(const std::string& what, const std::function<const Shown*(const std::vector<Shown>&)>& find) {
    // An alert ends the wait too, so that ready() can refuse at once instead of the full time
    // limit running out.
    if (!waitUntil([&] { return (settled() && find(shown())) || !alerts().empty(); }, what)) return false;
    if (!ready("tapping " + what)) return false;
    // The lookup can be dereferenced because the wait has just seen the node in a settled app, and
    // ready() then returns without running events. Pumping between the wait and this line would
    // break that. The snapshot is kept in a local because the entry found belongs to it.
    const auto nodes = shown();
    const auto at = centre(find(nodes)->rect);
    touch(at, at);
    // True means the touch was delivered, not that the app has finished reacting; wait for the
    // expected screen or text next.
    return true;
}

bool AppDriver::tap(std::string_view text, Pick pick) {
    return tapShown("the text \"" + std::string(text) + "\"",
                    [&](const std::vector<Shown>& nodes) { return shownText(nodes, text, pick == Pick::First); });
}

bool AppDriver::tapImage(std::string_view file, Pick pick) {
    return tapShown("the image " + std::string(file),
                    [&](const std::vector<Shown>& nodes) { return shownImage(nodes, file, pick == Pick::First); });
}

bool AppDriver::tapAt(platform::Point content) {
    if (!ready("tapping at a point")) return false;
    touch(content, content);
    return true;
}

bool AppDriver::drag(platform::Point from, platform::Point to) {
    if (!ready("dragging")) return false;
    touch(from, to);
    return true;
}

bool AppDriver::type(std::string_view placeholder, std::string_view text) {
    const std::string what = "the field \"" + std::string(placeholder) + "\"";
    // Looks the field up anew on each call, since the tree may change while events run.
    const auto field = [&]() -> platform::TextField* {
        const auto nodes = shown();
        const Shown* s = shownField(nodes, placeholder);
        return s ? static_cast<platform::TextField*>(s->node) : nullptr;
    };
    if (!waitUntil([&] { return (settled() && field()) || !alerts().empty(); }, what)) return false;
    if (!ready("typing into " + what)) return false;
    activate();
    const auto nodes = shown();
    const auto at = centre(shownField(nodes, placeholder)->rect);
    touch(at, at);
    // The caret in the field's own editor is what the user sees. (The node
    // may not know: an editor that Qt focuses again when a message box
    // closes reports no focus to it.)
    const auto editorFocused = [&] {
        platform::TextField* f = field();
        // The middle test matters: without it, a field with no editor would match when nothing has
        // the focus, null being equal to null.
        return f && QApplication::focusWidget() && QApplication::focusWidget() == backend_->window().fields().editorFor(*f);
    };
    if (!pumpUntil(editorFocused)) {
        platform::TextField* f = field();
        QWidget* editor = f ? backend_->window().fields().editorFor(*f) : nullptr;
        QWidget* focus = QApplication::focusWidget();
        return problem("still waiting for the focus in " + what + " (its editor: " +
                       (editor ? (editor->isVisible() ? "shown" : "hidden") : "none") + "; the focus: " +
                       (focus ? focus->metaObject()->className() : "nowhere") +
                       (QApplication::activeWindow() ? "" : "; no active window") + ")");
    }
    QWidget* editor = QApplication::focusWidget();
    // Selecting everything first lets the first typed character replace the old content.
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QCoreApplication::sendEvent(editor, &selectAll);
    for (const QChar ch : QString::fromUtf8(text.data(), qsizetype(text.size()))) {
        // The key code is 0 because the editor inserts the event's text; "Buen taller" becomes
        // eleven such presses.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(editor, &key);
    }
    // The typed text itself stays out of the message: it may be a password.
    return waitUntil([&] { return field() && field()->text() == text; }, "the typed text in " + what);
}

// ---- alerts

std::vector<Alert> AppDriver::alerts() {
    std::vector<Alert> out;
    for (auto* box : openBoxes()) {
        Alert alert{box->windowTitle().toStdString(), box->text().toStdString(), {}};
        for (auto* button : buttonsLeftToRight(*box)) alert.buttons.push_back(button->text().toStdString());
        out.push_back(std::move(alert));
    }
    return out;
}

std::optional<Alert> AppDriver::waitForAlert(std::string_view title, std::chrono::milliseconds limit) {
    std::optional<Alert> found;
    const auto look = [&] {
        for (auto& alert : alerts()) {
            // Keeps a copy, which stays valid after the box closes. If several alerts share the
            // title, the last one listed wins.
            if (alert.title == title) found = alert;
        }
        return found.has_value();
    };
    if (!waitUntil(look, "the alert \"" + std::string(title) + "\"", limit)) return std::nullopt;
    return found;
}

// Does not wait: the alert must already be open, so call waitForAlert() first. Title and label
// must match exactly.
bool AppDriver::answer(std::string_view title, std::string_view button) {
    for (auto* box : openBoxes()) {
        if (box->windowTitle().toStdString() != title) continue;
        for (auto* b : box->buttons()) {
            if (b->text().toStdString() != button) continue;
            b->click();
            pumpOnce();
            // Leaves both loops straight after the click, because its handlers may have closed or
            // deleted the box being walked.
            return true;
        }
    }
    return problem("no open alert \"" + std::string(title) + "\" with the button \"" + std::string(button) + "\"");
}

// ---- the window

QImage AppDriver::grab() {
    // Lets pending updates take effect before the picture is taken. Message boxes are separate
    // windows and do not appear in it.
    pumpOnce();
    return backend_->window().grab().toImage();
}

}  // namespace e2e
