#include "platform/qt/field_overlays.h"

#include <unordered_set>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QRegion>

#include "platform/node.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/font_metrics.h"
#include "platform/stage.h"

namespace platform::qt {

// A line editor that reports focus changes the user or the app caused; the
// window losing or regaining activation (an alert on top) is not one.
class FieldEditor final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
    std::function<void(bool)> onFocus;
    std::function<bool(QKeyEvent&)> onKey;

protected:
    // Before QWidget::event, which would move the focus on Tab by itself.
    bool event(QEvent* event) override {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (key && onKey && onKey(static_cast<QKeyEvent&>(*event))) return true;
        return QLineEdit::event(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (userFocusChange(event->reason()) && onFocus) onFocus(true);
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        if (userFocusChange(event->reason()) && onFocus) onFocus(false);
    }

private:
    static bool userFocusChange(Qt::FocusReason reason) {
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    }
};

namespace {

// Hands the keyboard focus to the window before an editor is hidden or goes.
// Hiding the window's focus widget lets Qt move the focus into the next
// editor, which would open another field (or the next screen's form) as if
// the user had tapped it. While an alert is up the window is inactive and no
// editor "has" the focus, yet it is still the window's focus widget, which is
// where the focus returns when the alert closes — so that is what we test.
void releaseFocus(QLineEdit& editor) {
    QWidget* window = editor.window();
    const bool holds = editor.hasFocus() || (window && window->focusWidget() == &editor);
    if (holds && editor.parentWidget()) editor.parentWidget()->setFocus(Qt::OtherFocusReason);
}

struct LaterDeleter {
    void operator()(FieldEditor* editor) const {
        // Silenced before hiding: a focused editor reports the loss of focus,
        // and its node is gone (or we are being destroyed).
        editor->onFocus = nullptr;
        editor->disconnect();
        // Hand the focus to the window first: hiding a focused editor lets Qt
        // move it into the next editor, which would open the next screen's
        // form as if the user had tapped a field.
        releaseFocus(*editor);
        editor->hide();
        editor->deleteLater();  // we may be inside one of its own signals
    }
};

Qt::Alignment editorAlignment(Align align) {
    switch (align) {
    case Align::Left: return Qt::AlignLeft | Qt::AlignVCenter;
    case Align::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case Align::Right: return Qt::AlignRight | Qt::AlignVCenter;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

}  // namespace

struct FieldOverlays::Entry {
    std::unique_ptr<FieldEditor, LaterDeleter> editor;
    std::uint64_t focusRequest = 0;  // the node's last request we applied
};

FieldOverlays::FieldOverlays(QWidget& host, Stage& stage, EventClock& clock, const FontMetrics& metrics)
    : host_(host), stage_(stage), clock_(clock), metrics_(metrics) {}

FieldOverlays::~FieldOverlays() = default;

void FieldOverlays::sync(const ContentTransform& transform) {
    syncing_ = true;
    const std::vector<TextField*> fields = stage_.shownTextFields();
    std::unordered_set<const TextField*> present(fields.begin(), fields.end());
    std::erase_if(editors_, [&](const auto& entry) { return !present.contains(entry.first); });

    QWidget* previous = nullptr;  // Tab follows the tree order
    for (TextField* field : fields) {
        auto& entry = editors_[field];
        if (!entry) entry = makeEntry(field);
        update(*entry, *field, transform);
        QWidget* editor = entry->editor.get();
        if (previous && editor->isVisible()) QWidget::setTabOrder(previous, editor);
        if (editor->isVisible()) previous = editor;
    }
    syncing_ = false;
    auto deferred = std::exchange(deferred_, {});
    for (const auto& event : deferred) event();
}

TextField* FieldOverlays::live(const TextField* field) const { return stage_.liveTextField(field); }

std::unique_ptr<FieldOverlays::Entry> FieldOverlays::makeEntry(const TextField* field) {
    auto entry = std::make_unique<Entry>();
    entry->editor.reset(new FieldEditor(&host_));
    FieldEditor& editor = *entry->editor;
    editor.setFocusPolicy(Qt::StrongFocus);
    // The screens draw the field's underline themselves: the editor shows only its text.
    editor.setFrame(false);
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    editor.setPalette(palette);
    editor.setAutoFillBackground(false);
    // Every change but our own copy of the node's text is the user's: typed,
    // pasted, or set by an assistive tool through the editor's accessibility.
    QObject::connect(&editor, &QLineEdit::textChanged, [this, field](const QString& text) {
        if (applying_) return;
        report(field, [utf8 = text.toStdString()](TextField& f) { f.userEdited(utf8); });
    });
    QObject::connect(&editor, &QLineEdit::returnPressed,
                     [this, field] { report(field, [](TextField& f) { f.userSubmitted(); }); });
    editor.onKey = [this](QKeyEvent& event) { return onKey && onKey(event); };
    editor.onFocus = [this, field](bool focused) {
        report(field, [focused](TextField& f) { f.userFocused(focused); });
    };
    return entry;
}

void FieldOverlays::update(Entry& entry, TextField& field, const ContentTransform& transform) {
    FieldEditor& editor = *entry.editor;
    const auto text = QString::fromStdString(field.text());
    if (editor.text() != text) {
        applying_ = true;
        editor.setText(text);
        applying_ = false;
    }
    const auto placeholder = QString::fromStdString(field.placeholder());
    if (editor.placeholderText() != placeholder) editor.setPlaceholderText(placeholder);
    editor.setEchoMode(field.masked() ? QLineEdit::Password : QLineEdit::Normal);
    // The number keypad is a hint to input methods only: the screens accept
    // signs, "." and "e", so no character is ever refused here.
    editor.setInputMethodHints(field.keyboard() == Keyboard::Number ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    const Qt::Alignment align = editorAlignment(field.align());
    if (editor.alignment() != align) editor.setAlignment(align);
    const QFont font = metrics_.editorFont(field.fontSize() * transform.scale);
    if (editor.font() != font) editor.setFont(font);
    const Color c = field.textColor();
    QPalette palette = editor.palette();
    if (palette.color(QPalette::Text) != QColor(c.r, c.g, c.b, c.a)) {
        palette.setColor(QPalette::Text, QColor(c.r, c.g, c.b, c.a));
        editor.setPalette(palette);
    }
    place(editor, field, transform);

    if (field.focusRequest() == entry.focusRequest) return;
    entry.focusRequest = field.focusRequest();
    if (field.focusWanted() && editor.isVisible()) {
        editor.setFocus(Qt::OtherFocusReason);
    } else if (!field.focusWanted() && editor.hasFocus()) {
        editor.clearFocus();
    }
}

void FieldOverlays::place(FieldEditor& editor, const TextField& field, const ContentTransform& transform) {
    const QRect box = transform.toWindow(field.contentFrame()).toRect();
    const QRect shown = box.intersected(transform.contentArea().toAlignedRect());
    if (!field.shownOnStage() || shown.isEmpty()) {
        if (editor.isVisible()) releaseFocus(editor);
        editor.hide();
        return;
    }
    if (editor.geometry() != box) editor.setGeometry(box);
    if (shown == box) {
        if (!editor.mask().isEmpty()) editor.clearMask();
    } else {
        editor.setMask(QRegion(shown.translated(-box.topLeft())));
    }
    if (!editor.isVisible()) editor.show();
}

QWidget* FieldOverlays::editorFor(const TextField& field) const { return editorAt(&field); }

QWidget* FieldOverlays::editorAt(const TextField* field) const {
    const auto it = editors_.find(field);
    return it == editors_.end() ? nullptr : it->second->editor.get();
}

void FieldOverlays::report(const TextField* field, std::function<void(TextField&)> event) {
    auto deliver = [this, field, event = std::move(event)] {
        TextField* node = live(field);
        if (!node) return;  // it left the tree since the last sync
        clock_.sync();
        event(*node);
    };
    if (syncing_) {
        deferred_.push_back(std::move(deliver));
    } else {
        deliver();
    }
}

}  // namespace platform::qt
