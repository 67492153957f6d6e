/*
 * Builds the parts of the access forms and ties them to field events and service replies.
 * beginForm() must run first: it creates the content group and the Lift that the other members
 * use. Each field event then passes through the colour rules, the lift and the screen's own
 * handler, in that order. Requests go through sendOnce(), which lets one run at a time, and
 * finishAtLogin() turns a reply into a message or a return to the login.
 */
#include "screens/access/access_form.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/native_ext.h"
#include "core/util/client.h"
#include "core/util/values.h"
#include "platform/animation.h"
#include "platform/metrics.h"

namespace screens::access {

using platform::Color;
using platform::FieldPhase;

namespace {
constexpr double kUnderlineWidth = 2;
constexpr double kMessageWidth = 680;
constexpr double kMessageFontSize = 26;
// The button is 88 high, so the bar shows 16 units above and below it.
constexpr double kBarHeight = 120;
constexpr double kButtonWidth = 400, kButtonHeight = 88;
constexpr std::string_view kErrors = "errors", kForm = "form", kStatus = "status";
}  // namespace

platform::TextField& addField(core::Context& context, platform::Group& parent, const FieldSpec& spec) {
    const double x = spec.centreX, half = spec.width / 2;
    // The parent takes ownership on the next line; the reference returned to the caller is valid
    // as long as the parent keeps the field.
    auto scaled = core::nativeExt::newScaledTextField(context.services, x, spec.centreY, spec.width, spec.fontSize);
    auto& field = parent.add(std::move(scaled.field));
    field.setPlaceholder(spec.placeholder);
    field.setMasked(spec.masked);
    field.setAlign(spec.align);
    field.setTextColor(kPlaceholderGrey);
    // Taken from the finished field, since the spec gives no height. The line uses the spec's
    // width: a centre of 300 and a width of 560 run it from 20 to 580.
    const double bottom = field.frame().y + field.size().height;
    parent.add(std::make_unique<platform::Line>(platform::Point{x - half, bottom},
                                                platform::Point{x + half, bottom}, kUnderlineGrey,
                                                kUnderlineWidth));
    return field;
}

// The three phases use text colour alone to tell a placeholder from typed text, so code that calls
// setText() itself must set the colour too, as the prefilling in ScreenChangePass does.
void applyFocusRules(platform::TextField& field, const platform::FieldEvent& event, OnFocus onFocus) {
    switch (event.phase) {
    case FieldPhase::Began:
        field.setTextColor(platform::metrics::kBlack);
        // This happens on each new focus, so returning to a password field means typing it again
        // from the start.
        if (onFocus == OnFocus::Clear) field.setText("");
        return;
    case FieldPhase::Ended:
    case FieldPhase::Submitted:
        // A field that still holds text stays black.
        if (field.text().empty()) field.setTextColor(kPlaceholderGrey);
        return;
    case FieldPhase::Editing:
        // Typed text is black even when the platform reported no focus first.
        field.setTextColor(platform::metrics::kBlack);
        return;
    }
}

void Lift::follow(const platform::FieldEvent& event) {
    // beginForm() passes 0 when the device has no on-screen keyboard.
    if (distance_ == 0) return;
    switch (event.phase) {
    case FieldPhase::Began:
        // The target is absolute, so going from one field straight to the next aims at the same
        // height again and the lifts do not add up.
        return moveTo(-distance_);
    case FieldPhase::Ended:
        return moveTo(0);
    case FieldPhase::Editing:
    // Submitting alone leaves the content where it is; only the end of the edit brings it back.
    case FieldPhase::Submitted:
        return;
    }
}

void Lift::moveTo(double y) {
    // Without this, a move still running would compete with the new one for the position.
    content_.cancelAnimations();
    platform::tween(runtime_, content_, {.duration = kLiftDuration, .moveTo = platform::Point{content_.x(), y}});
}

platform::Text& addMessageLine(platform::Group& parent, double top) {
    auto& text = parent.add(std::make_unique<platform::Text>(std::string(), platform::Font{.size = kMessageFontSize},
                                                             kMessageRed, platform::Align::Center, kMessageWidth));
    text.setAnchor(0.5, 0);
    text.setPosition(platform::kContentWidth / 2, top);
    return text;
}

platform::ImageButton& addButtonBar(platform::Group& parent, Color colour, double top, std::string image,
                                    std::string pressed) {
    auto& bar = parent.add(std::make_unique<platform::Rect>(platform::kContentWidth, kBarHeight, colour));
    bar.setPosition(0, top);
    auto& button = parent.add(
        std::make_unique<platform::ImageButton>(std::move(image), std::move(pressed), kButtonWidth, kButtonHeight));
    button.setAnchor(0.5, 0.5);
    // The button is placed by its centre: a bar at 840 puts it at 900.
    button.setPosition(platform::kContentWidth / 2, top + kBarHeight / 2);
    return button;
}

std::string withoutSpaces(std::string_view text) {
    std::string out(text);
    // Inner spaces go as well, so " ana p " becomes "anap"; tabs and other white space stay.
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

std::string formMessage(const platform::Json& reply) {
    const auto& form = core::util::field(core::util::field(reply, kErrors), kForm);
    // The type is tested first because get_ref() needs a value that really is a string.
    return form.is_string() ? core::util::withLineBreaks(form.get_ref<const std::string&>()) : std::string();
}

bool statusZero(const platform::Json& reply) {
    const auto& status = core::util::field(reply, kStatus);
    // Both 0 and 0.0 count, while the text "0" or an absent status does not.
    return status.is_number() && status.get<double>() == 0;
}

void reparent(platform::Node& from, platform::Node& node, platform::Group& to) {
    // remove() hands over ownership; when it returns nothing, `to` is left unchanged.
    auto owned = from.remove(node);
    if (owned) to.add(std::move(owned));
}

// ---- FormScreen

void FormScreen::beginForm() {
    logFile();
    readAppColour();
    // The background goes in before the content group and outside it, so it stays still while the
    // form slides.
    addBackground();
    content_ = &root().add(std::make_unique<platform::Group>());
    // Only a keyboard that covers the content needs the fields lifted above it.
    lift_.emplace(services().runtime, *content_, services().device.info().onScreenKeyboard ? liftDistance_ : 0);
}

void FormScreen::addBannerUnderHeader(std::string_view banner) {
    // The banner moves into the content to slide with the fields; the header band added next is
    // not moved, so it stays fixed.
    reparent(root(), addBanner(banner), *content_);
    addHeaderBand();
    addBackButton("ScreenLogin");
}

platform::TextField& FormScreen::addFormField(FieldSpec spec, std::function<void(const platform::FieldEvent&)> then) {
    auto& field = addField(context(), *content_, spec);
    // The screen's handler runs last, so whatever it does, such as moving the focus to another
    // field, finds the colours and the lift already dealt with.
    field.onEvent = [this, &field, onFocus = spec.onFocus, then = std::move(then)](const platform::FieldEvent& event) {
        applyFocusRules(field, event, onFocus);
        lift_->follow(event);
        if (then) then(event);
    };
    return field;
}

// showMessage() writes through this pointer without testing it, so each form has to call this in
// its build().
void FormScreen::addMessage(double top) { message_ = &addMessageLine(*content_, top); }

platform::ImageButton& FormScreen::addMainButton(double top, std::string image, std::string pressed,
                                                std::function<void()> onTap) {
    // appColour() is read when the bar is built, which is why beginForm() has to read the colour
    // first.
    auto& button = addButtonBar(*content_, appColour(), top, std::move(image), std::move(pressed));
    button.onTap = std::move(onTap);
    return button;
}

void FormScreen::showMessage(std::string text) {
    // A reply can arrive after the user has left the screen; its message is then dropped.
    if (attached()) message_->setText(std::move(text));
}

void FormScreen::sendOnce(const core::util::Call& call, std::function<void(const platform::HttpReply&)> done) {
    // The second call is discarded, not queued, and its `done` does not run.
    if (waiting_) return;
    waiting_ = true;
    sendBusy(call, [this, done = std::move(done)](const platform::HttpReply& reply) {
        // Cleared before `done` runs, so that `done` may itself start another request.
        waiting_ = false;
        done(reply);
    });
}

void FormScreen::finishAtLogin(const platform::HttpReply& reply,
                               const std::function<std::string(const platform::Json&)>& note) {
    const auto outcome = client().validateResponse(reply, true, false);
    if (!outcome) return;
    // An empty text is written too, which removes the message of an earlier attempt.
    showMessage(formMessage(outcome.data));
    // With any other status the user stays on the form, with the service's message if it sent one.
    if (!statusZero(outcome.data)) return;
    client().alert("Nota", note(outcome.data), {std::string(core::util::kButtonOk)});
    open("ScreenLogin", platform::Transition::Back);
}

}  // namespace screens::access
