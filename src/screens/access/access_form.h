#pragma once

// Pieces the sign-in and password screens share: a text field with its
// underline and its placeholder colour rules, the red message line, the
// button on a bar in the app colour, the lift that keeps the focused field
// above the on-screen keyboard, and FormScreen, the frame made of them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/screen_base.h"
#include "platform/geometry.h"
#include "platform/node.h"
#include "platform/widgets/image_button.h"

namespace screens::access {

inline constexpr platform::Color kPlaceholderGrey = platform::Color::rgb(118, 118, 118);  // 4.5:1 on white
inline constexpr platform::Color kUnderlineGrey = platform::Color::rgb(205, 205, 205);
inline constexpr platform::Color kMessageRed = platform::Color::rgb(200, 20, 20);
inline constexpr platform::Millis kLiftDuration{200};

// What focusing a field does to what it holds: password fields start over.
enum class OnFocus { Keep, Clear };

struct FieldSpec {
    double centreY = 0;  // content units, in the parent's coordinates
    std::string placeholder{};
    double centreX = platform::kContentWidth / 2;
    double width = 560;
    double fontSize = 34;
    platform::Align align = platform::Align::Center;
    bool masked = false;
    OnFocus onFocus = OnFocus::Keep;
};

// A scaled text field centred at (spec.centreX, spec.centreY) with a thin
// light-grey line under it, its placeholder shown in light grey, its text
// centred unless the spec says otherwise.
platform::TextField& addField(core::Context& context, platform::Group& parent, const FieldSpec& spec);

// The colour rules of every field here: focus (and typing) turns the text
// black, focus also clears a password field; ending the edit, or submitting,
// with nothing typed shows the placeholder again in light grey.
void applyFocusRules(platform::TextField& field, const platform::FieldEvent& event, OnFocus onFocus);

// Moves `content` up by `distance` while a field has the focus and back when
// the edit ends, each in kLiftDuration. A new move starts from wherever the
// previous one had got to. A distance of 0 (no on-screen keyboard) moves nothing.
class Lift {
public:
    Lift(platform::Runtime& runtime, platform::Node& content, double distance)
        : runtime_(runtime), content_(content), distance_(distance) {}
    void follow(const platform::FieldEvent& event);

private:
    void moveTo(double y);

    platform::Runtime& runtime_;
    platform::Node& content_;
    double distance_;
};

// A red text centred across the content width, empty at first.
platform::Text& addMessageLine(platform::Group& parent, double top);

// A bar in `colour` across the content width with an image button centred on it.
platform::ImageButton& addButtonBar(platform::Group& parent, platform::Color colour, double top,
                                    std::string image, std::string pressed);

// The user name as the service knows it: every space removed.
[[nodiscard]] std::string withoutSpaces(std::string_view text);

// errors.form of a reply, with each "<br>" written as a line break; the
// empty text when missing or not a text.
[[nodiscard]] std::string formMessage(const platform::Json& reply);

// True when the reply's `status` is the number 0 (the service did it).
[[nodiscard]] bool statusZero(const platform::Json& reply);

// Moves `node` (a child of `from`) to the end of `to`, keeping its position.
void reparent(platform::Node& from, platform::Node& node, platform::Group& to);

// The frame of the sign-in and password screens: a white screen whose
// content (all but a fixed header band) slides up while one of its fields is
// edited, fields with the colour rules above, the red message line, the main
// button on a bar in the app colour, and one request at a time.
class FormScreen : public core::ScreenBase {
public:
    FormScreen(core::Context& context, platform::Json params, double lift)
        : ScreenBase(context, std::move(params)), liftDistance_(lift) {}

protected:
    // ---- frame, in this order
    // "FILE: " line, the app colour, the white background, the sliding content.
    void beginForm();
    // The banner, sliding with the form under a fixed header band whose back
    // button opens the login.
    void addBannerUnderHeader(std::string_view banner);
    // A field of the content; `then` (optional) sees every event after the
    // colour rules and the lift have.
    platform::TextField& addFormField(FieldSpec spec, std::function<void(const platform::FieldEvent&)> then = nullptr);
    void addMessage(double top);
    platform::ImageButton& addMainButton(double top, std::string image, std::string pressed, std::function<void()> onTap);
    [[nodiscard]] platform::Group& content() { return *content_; }
    void showMessage(std::string text);  // the message line, while on screen

    // ---- requests
    // Sends `call` with the activity indicator on unless one is under way;
    // `done` gets the reply once nothing is under way any more.
    void sendOnce(const core::util::Call& call, std::function<void(const platform::HttpReply&)> done);
    // The reply of a password request: errors.form in the message line
    // (cleared when there is none) and, on status 0, the "Nota" alert with
    // `note(reply)` while the login opens at once.
    void finishAtLogin(const platform::HttpReply& reply, const std::function<std::string(const platform::Json&)>& note);

private:
    double liftDistance_;
    platform::Group* content_ = nullptr;
    std::optional<Lift> lift_;
    platform::Text* message_ = nullptr;
    bool waiting_ = false;
};

}  // namespace screens::access
