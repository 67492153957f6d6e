#pragma once

// The panel that slides over a drawer list once a profile or a period row is
// chosen: a title with a back arrow, and the two buttons that act on the
// choice (use it now, make it the default). It lives inside the drawer, off
// its right edge while closed, and is drawn over whatever list it covers.
//
// open() stays true from slideIn() until the slide-out has ended, so a row
// touched while the panel leaves cannot open it again halfway.

#include <functional>
#include <string>

#include "platform/geometry.h"
#include "platform/node.h"

namespace platform {
class Runtime;
}

namespace screens {

struct ChoicePanelSpec {
    platform::RectF area{};    // in the drawer's units; the panel covers it when shown
    std::string useImage{};    // "images/sel_perfil.png"
    std::string defaultImage{};  // "images/sel_predeterminado.png"
    platform::Color titleColour{};
    std::function<void()> onUse{};
    std::function<void()> onMakeDefault{};
    std::function<void()> onBack{};  // the back arrow or the title was touched
    std::function<void()> onClosed{};  // the slide-out has ended
    // The list under the panel: hidden while the panel lies fully over it.
    platform::Node* covers = nullptr;
};

class ChoicePanel {
public:
    ChoicePanel(platform::Runtime& runtime, platform::Group& parent, ChoicePanelSpec spec);
    ChoicePanel(const ChoicePanel&) = delete;
    ChoicePanel& operator=(const ChoicePanel&) = delete;

    void slideIn(std::string title);
    void slideOut();  // no effect unless open and not already leaving
    [[nodiscard]] bool open() const { return open_; }
    [[nodiscard]] platform::Node* backArrow() const { return arrow_; }  // closes the panel

private:
    void addTitle();
    void addButtons();

    platform::Runtime& runtime_;
    ChoicePanelSpec spec_;
    platform::Group* panel_ = nullptr;
    platform::Text* title_ = nullptr;
    platform::Node* arrow_ = nullptr;
    bool open_ = false, leaving_ = false;
};

}  // namespace screens
