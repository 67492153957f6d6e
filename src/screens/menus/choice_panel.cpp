/*
 * Builds a panel out of sight beyond the right edge of its area and slides it over the list it
 * covers, then away again. The owner supplies the area, the images and the callbacks; the panel
 * itself decides nothing about the choice and just reports touches. Going back is also left to the
 * owner: the arrow and the title call onBack, and the owner is expected to answer with slideOut().
 * Two flags, open_ and leaving_, follow the slide, and onClosed comes once both are cleared.
 */
#include "screens/menus/choice_panel.h"

#include <memory>
#include <utility>

#include "platform/animation.h"
#include "platform/metrics.h"
#include "platform/widgets/image_button.h"
#include "screens/menus/menu_look.h"

namespace screens {

using platform::Touch;
using platform::TouchPhase;

namespace {

constexpr double kTitleHeight = 80;
constexpr double kTitleTextX = 84;
constexpr double kArrowX = 14;
// Both buttons are placed by their top edge: the first at 130, 50 below the title band, the second
// at 130 + 110 = 240.
constexpr double kFirstButtonY = 130;
constexpr double kButtonGap = 110;

}  // namespace

ChoicePanel::ChoicePanel(platform::Runtime& runtime, platform::Group& parent, ChoicePanelSpec spec)
    : runtime_(runtime), spec_(std::move(spec)) {
    panel_ = &parent.add(std::make_unique<platform::Group>());
    panel_->setSize(spec_.area.width, spec_.area.height);
    // One full width to the right of its resting place: an area at x 0 and 512 wide parks the
    // panel at x 512.
    panel_->setPosition(spec_.area.x + spec_.area.width, spec_.area.y);
    panel_->setVisible(false);
    auto& back = panel_->add(std::make_unique<platform::Rect>(spec_.area.width, spec_.area.height, menuLook::kPanelFill));
    // The panel is not the drawer's background: a touch on it neither closes
    // the drawer nor reaches the rows it covers.
    back.onTouch = [](const Touch&) { return true; };
    addTitle();
    addButtons();
}

void ChoicePanel::addTitle() {
    auto& band = panel_->add(std::make_unique<platform::Rect>(spec_.area.width, kTitleHeight, menuLook::kPanelTitleFill));
    // Each phase of the touch is consumed, but just the end of it goes back, so one touch gives
    // one call.
    band.onTouch = [this](const Touch& t) {
        if (t.phase == TouchPhase::Ended && spec_.onBack) spec_.onBack();
        return true;
    };
    auto& arrow = panel_->add(std::make_unique<platform::ImageButton>(std::string(menuLook::kBackArrow), ""));
    arrow.setLabel("Volver");
    arrow.setAnchor(0, 0.5);
    arrow.setPosition(kArrowX, kTitleHeight / 2);
    arrow.onTap = [this] {
        if (spec_.onBack) spec_.onBack();
    };
    arrow_ = &arrow;
    title_ = &panel_->add(std::make_unique<platform::Text>("", platform::Font{menuLook::kPanelTitleFont, true},
                                                            spec_.titleColour));
    title_->setAnchor(0, 0.5);
    title_->setPosition(kTitleTextX, kTitleHeight / 2);
    // The text lies over the band and must let touches through to it.
    title_->setHitEnabled(false);
    panel_->add(std::make_unique<platform::Line>(platform::Point{0, kTitleHeight},
                                                 platform::Point{spec_.area.width, kTitleHeight},
                                                 platform::metrics::kSeparator));
}

void ChoicePanel::addButtons() {
    const auto add = [this](const std::string& image, double y, const std::function<void()>& action) {
        auto& button = panel_->add(std::make_unique<platform::ImageButton>(image, ""));
        button.setAnchor(0.5, 0);
        button.setPosition(spec_.area.width / 2, y);
        // The action is copied into the handler, because the reference passed to this helper does
        // not outlive the call.
        button.onTap = [action] {
            if (action) action();
        };
    };
    add(spec_.useImage, kFirstButtonY, spec_.onUse);
    add(spec_.defaultImage, kFirstButtonY + kButtonGap, spec_.onMakeDefault);
}

// Has no guard of its own; the menu checks open() before calling it.
void ChoicePanel::slideIn(std::string title) {
    title_->setText(std::move(title));
    open_ = true;
    leaving_ = false;
    panel_->cancelAnimations();
    panel_->setVisible(true);
    platform::tween(runtime_, *panel_, {.duration = menuLook::kPanelSlide, .moveTo = platform::Point{spec_.area.x, spec_.area.y},
                                        .onComplete = [this] {
                                            // The list stays visible until the slide ends, since
                                            // part of it still shows beside the moving panel.
                                            if (spec_.covers) spec_.covers->setVisible(false);
                                        }});
}

void ChoicePanel::slideOut() {
    if (!open_ || leaving_) return;
    leaving_ = true;
    panel_->cancelAnimations();
    // The list must be back before the panel starts to uncover it.
    if (spec_.covers) spec_.covers->setVisible(true);
    const platform::Point away{spec_.area.x + spec_.area.width, spec_.area.y};
    platform::tween(runtime_, *panel_, {.duration = menuLook::kPanelSlide, .moveTo = away, .onComplete = [this] {
                                            panel_->setVisible(false);
                                            // The flags are cleared before onClosed, so a handler
                                            // that asks open() already gets false.
                                            open_ = leaving_ = false;
                                            if (spec_.onClosed) spec_.onClosed();
                                        }});
}

}  // namespace screens
