/*
 * Registers two screens under separate names, both drawn by one class and told apart only by a
 * table of colours, texts, target and transition. When the registry runs a factory, it makes a
 * screen with its own copy of that table; build() then fills the root group, and a touch released
 * on the button asks the screen manager for the table's target. Services is held by reference all
 * the way from registration to the touch handler, so it must outlive the factories and the
 * screens.
 */
#include "platform/qt/placeholder_screens.h"

#include <memory>
#include <string>

#include "platform/metrics.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/screen_manager.h"
#include "platform/services.h"

namespace platform::qt {
namespace {

constexpr Color kAppColour = Color::rgb(0xB4, 0x2A, 0x2A);
constexpr Color kSecondColour = Color::rgb(0x2A, 0x5C, 0xB4);
constexpr double kHeaderHeight = 140, kButtonWidth = 420, kButtonHeight = 110;

struct Look {
    Color header;
    Color background;
    // Plain pointers, not copies: the strings must outlive every screen, as the literals and
    // constants used below do.
    const char* caption;
    const char* button;
    const char* target;
    Transition transition;
};

class PlaceholderScreen final : public Screen {
public:
    PlaceholderScreen(Services& services, Look look) : services_(services), look_(look) {}

    void build() override {
        Group& view = root();
        // Children paint in the order they are added, so the background has to come before the
        // header and the texts.
        view.add(std::make_unique<Rect>(kContentWidth, kContentHeight, look_.background));
        view.add(std::make_unique<Rect>(kContentWidth, kHeaderHeight, look_.header));
        auto& title = view.add(std::make_unique<Text>("TELVA", Font{56, true}, metrics::kWhite, Align::Center));
        title.setAnchor(0.5, 0.5);
        title.setPosition(kContentWidth / 2, kHeaderHeight / 2);
        auto& caption = view.add(std::make_unique<Text>(look_.caption, Font{metrics::kFontTitle, false},
                                                        metrics::kTextDark, Align::Center, 600));
        // Anchored at its top centre, so a caption of several lines grows downwards from y = 420.
        caption.setAnchor(0.5, 0);
        caption.setPosition(kContentWidth / 2, 420);
        addButton(view);
    }

private:
    void addButton(Group& view) {
        auto& button = view.add(std::make_unique<Rect>(kButtonWidth, kButtonHeight, look_.header));
        button.setCornerRadius(18);
        button.setAnchor(0.5, 0.5);
        button.setPosition(kPlaceholderButtonX, kPlaceholderButtonY);
        auto& label = button.add(std::make_unique<Text>(look_.button, Font{36, true}, metrics::kWhite));
        label.setAnchor(0.5, 0.5);
        // A child's position counts from its parent's top-left corner, so the middle of the button
        // is 210, 55.
        label.setPosition(kButtonWidth / 2, kButtonHeight / 2);
        // The hit test runs on release and in the button's own coordinates, so a finger that
        // slides off before lifting opens nothing. The captured reference holds because the
        // handler is stored in the button itself.
        button.onTouch = [this, &button](const Touch& touch) {
            if (touch.phase == TouchPhase::Ended && button.hitTest(button.fromStage(touch.pos)))
                services_.screens.open(look_.target, look_.transition);
            return true;
        };
    }

    Services& services_;
    Look look_;
};

}  // namespace

void registerPlaceholderScreens(ScreenRegistry& registry, Services& services) {
    const Look first{kAppColour, metrics::kWhite, "Pantalla provisional", "Siguiente", kPlaceholderSecondScreen,
                     Transition::Forward};
    const Look second{kSecondColour, Color::rgb(236, 240, 248), "Segunda pantalla provisional", "Volver",
                      kPlaceholderScreen, Transition::Back};
    // The look is captured by value because the local one ends with this function, long before a
    // later call of the factory.
    registry.add(kPlaceholderScreen, [&services, first](Json) { return std::make_shared<PlaceholderScreen>(services, first); });
    registry.add(kPlaceholderSecondScreen,
                 [&services, second](Json) { return std::make_shared<PlaceholderScreen>(services, second); });
}

}  // namespace platform::qt
