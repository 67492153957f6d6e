#pragma once

// A screen owns its root group. The screen manager creates it through the
// registry, calls build() once (requests go out there, before the transition
// starts), attaches the root to the stage, and after the transition to the
// next screen detaches it and drops its reference. Request handlers hold the
// screen through shared ownership: a late reply is still handled, but a
// detached screen must not draw (check attached()). Its nodes stay alive until
// the last reference goes, so nothing freed is ever touched.

#include <memory>
#include <string>

#include "platform/json.h"
#include "platform/node.h"

namespace platform {

class Screen : public std::enable_shared_from_this<Screen> {
public:
    explicit Screen(Json params = nullptr);
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    // Builds the view and sends the screen's requests.
    virtual void build() = 0;

    [[nodiscard]] Group& root() { return *root_; }
    [[nodiscard]] const Json& params() const { return params_; }  // null: opened without a table
    [[nodiscard]] bool attached() const { return attached_; }
    [[nodiscard]] const std::string& identifier() const { return identifier_; }

    // ---- what the keys do here (see Focus). Back (Escape, Alt+Left, the
    // mouse's back button) taps backButton(); a screen with panels of its own
    // overrides it to close the open one first. Return in one of the
    // screen's text fields taps submitButton() after the field's own handler.
    // Null: the key does nothing here.
    [[nodiscard]] virtual Node* backButton() const { return backButton_; }
    [[nodiscard]] virtual Node* submitButton() const { return submitButton_; }
    void setBackButton(Node* button) { backButton_ = button; }
    void setSubmitButton(Node* button) { submitButton_ = button; }

    [[nodiscard]] static long liveScreens();

private:
    friend class ScreenManager;
    Json params_;
    std::unique_ptr<Group> owned_;  // holds the root while not on the stage
    Group* root_;
    bool attached_ = false;
    std::string identifier_;
    Node* backButton_ = nullptr;    // owned by the root
    Node* submitButton_ = nullptr;  // owned by the root
};

}  // namespace platform
