#pragma once

// The home menu every profile works from, written once and filled three ways
// (ScreenMenu, ScreenMenuDocente, ScreenMenuOtro): the header and footer
// bands, the grid of option buttons, and the drawer that slides in from the
// left with the person's photo and data, the profile switch, the period
// switch (two-level drawer only) and the sign-out.
//
// Z-order, bottom to top: the home view (background, bands, footer texts,
// menu-control button), the option grid, the drawer. Opening the drawer moves
// the home view right by the drawer's width while the grid stays put, so only
// the grid's right-hand column shows in the strip beside the drawer.
//
// Touches: while the drawer is open, the drawer's own background, the home
// view and the option buttons only close it; the option buttons open their
// screens again once the closing slide has ended. The drawer's lists, arrows
// and buttons keep working while it is open.

#include <memory>
#include <string>
#include <vector>

#include "core/screen_base.h"
#include "platform/widgets/image_button.h"
#include "platform/widgets/table_view.h"
#include "screens/menus/choice_panel.h"

namespace platform {
class ScreenRegistry;
}

namespace screens {

enum class DrawerForm {
    ProfilesOnly,  // the profile list slides in with the drawer
    TwoLevel,      // "Perfiles" / "Periodos" first, then the profile or period list
};

// One button of the grid: its images and the screen it opens (forward, no parameters).
struct MenuOption {
    std::string image;    // "images/horario.png"
    std::string pressed;  // "images/horario2.png"
    std::string opens;    // "horario"
};

struct MenuFilling {
    DrawerForm drawer = DrawerForm::ProfilesOnly;
    std::vector<MenuOption> options;  // three to a row, in order
};

class MenuShell : public core::ScreenBase {
public:
    MenuShell(core::Context& context, platform::Json params, MenuFilling filling);
    ~MenuShell() override;
    void build() final;
    // Back closes what is open, one step at a time: a choice panel, the
    // second-level list, then the drawer. With the drawer closed the menu has
    // no back button.
    [[nodiscard]] platform::Node* backButton() const override;

private:
    // ---- home view (menu_shell.cpp)
    void addHomeView();
    void addFooterTexts(platform::Group& home, double footerTop);
    void addMenuControl(platform::Group& home);
    void addOptionGrid();
    void optionTouched(const MenuOption& option);
    // A handler for the touch-to-close surfaces: closes an open drawer.
    [[nodiscard]] std::function<bool(const platform::Touch&)> closesDrawer();

    // ---- drawer frame (menu_shell.cpp)
    void addDrawer();
    void addPhoto();
    void addPersonLines();
    void addSignOut();
    void openDrawer();
    void closeDrawer();  // regresar

    // ---- requests (menu_shell.cpp, menu_lists.cpp)
    void sendStartRequests();
    void fetchPerson();
    void showPerson(const platform::Json& reply);
    void fetchProfiles();
    void fetchPeriods();
    void signOut();

    // ---- drawer lists and choices (menu_lists.cpp)
    [[nodiscard]] platform::RectF listArea() const;    // drawer units, above the sign-out button
    [[nodiscard]] platform::RectF secondArea() const;  // below the caption of the two-level drawer
    platform::TableView& addList(platform::Group& parent, platform::RectF area);
    void addDrawerRow(platform::TableView& list, std::string text, bool marked, std::function<void()> touched);
    void addProfileLists();
    void addFirstLevel();
    void addSecondLevel();
    void addPanels();
    void firstLevelTouched(int option);
    void showSecondLevel(bool profiles);
    void backToFirstLevel();  // "Paso"
    void slideSecondOut();
    void fillProfiles(const platform::Json& reply);
    void fillPeriods(const platform::Json& reply);
    void profileTouched(const platform::Json& row);
    void periodTouched(const platform::Json& row);
    void profilePanelClosed();
    void periodPanelClosed();
    void useProfile();
    void makeProfileDefault();
    void usePeriod();
    void makePeriodDefault();
    void switchProfile(const std::string& code);
    [[nodiscard]] bool choicePanelOpen() const;
    [[nodiscard]] bool twoLevel() const { return filling_.drawer == DrawerForm::TwoLevel; }

    MenuFilling filling_;
    platform::RectF visible_;

    // ---- nodes (owned by root())
    platform::Group* home_ = nullptr;
    platform::ImageButton* menuControl_ = nullptr;
    platform::Group* drawer_ = nullptr;
    platform::ImageButton* signOut_ = nullptr;
    std::vector<platform::Text*> lines_;         // name, identity number, e-mail
    platform::TableView* profileList_ = nullptr;
    platform::TableView* firstLevel_ = nullptr;  // two-level drawer only
    platform::TableView* periodList_ = nullptr;  // two-level drawer only
    platform::Group* secondLevel_ = nullptr;     // caption, back arrow and the second-level lists
    platform::Image* profileCaption_ = nullptr;
    platform::Image* periodCaption_ = nullptr;
    platform::ImageButton* secondArrow_ = nullptr;
    std::unique_ptr<ChoicePanel> profilePanel_, periodPanel_;

    // ---- state
    bool drawerOpen_ = false;     // touch-to-close surfaces react
    bool drawerMoving_ = false;   // the drawer is sliding in or out
    bool optionsActive_ = true;   // false from opening until the closing slide has ended
    bool secondShown_ = false;    // a second-level list is in (or sliding in)
    bool secondMoving_ = false;
    std::string chosenProfile_;
    std::string periodoSeleccionado_;
};

// ---- registration: the identifier is also the menu a period switch reopens
void registerMenu(platform::ScreenRegistry& registry, core::Context& context, std::string identifier,
                  MenuFilling filling);
// One function per menu file.
void registerScreenMenu(platform::ScreenRegistry& registry, core::Context& context);
void registerScreenMenuDocente(platform::ScreenRegistry& registry, core::Context& context);
void registerScreenMenuOtro(platform::ScreenRegistry& registry, core::Context& context);

}  // namespace screens
