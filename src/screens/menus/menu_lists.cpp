// The drawer's lists of the menu shell and what a choice in them does: the
// profile list, the two-level drawer's "Perfiles" / "Periodos" rows with the
// period list, and the choice panels that use a profile or period or make it
// the default one.

#include <memory>
#include <string_view>
#include <utility>

#include "core/sign_in.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/animation.h"
#include "platform/metrics.h"
#include "platform/services.h"
#include "screens/menus/menu_look.h"
#include "screens/menus/menu_shell.h"

namespace screens {

using platform::Point;
using platform::RectF;
using platform::Touch;
using platform::TouchPhase;
namespace look = menuLook;
namespace util = core::util;

namespace {

constexpr std::string_view kCodPerfil = "cod_perfil", kNomPerfil = "nom_perfil", kCodPeriodo = "cod_periodo";
constexpr double kMarkX = 14, kRowTextX = 66, kArrowInset = 20, kCaptionX = 76, kArrowX = 12;

}  // namespace

// ---- geometry ------------------------------------------------------------------------------------

RectF MenuShell::listArea() const {
    // Works upwards from the bottom edge: 28 margin, 80 button and 20 gap take 128. With a visible
    // height of 1024 the list ends at 896 and, starting at 416, is 480 high.
    const double bottom = visible_.height - look::kSignOutMargin - look::kSignOutHeight - look::kListGap;
    return {0, look::kListTop, look::kDrawerWidth, bottom - look::kListTop};
}

// The same area less the caption row, still in the drawer's units: with the 1024 example it starts
// at 416 + 72 = 488 and is 408 high. The choice panels of the two-level drawer use it, so the
// caption stays in view above them.
RectF MenuShell::secondArea() const {
    const RectF area = listArea();
    return {0, area.y + look::kCaptionHeight, area.width, area.height - look::kCaptionHeight};
}

platform::TableView& MenuShell::addList(platform::Group& parent, RectF area) {
    auto& list = parent.add(std::make_unique<platform::TableView>(services().runtime, area.width, area.height));
    list.setPosition(area.x, area.y);
    list.setScrollBar(std::string(core::kScrollBarSheet));
    return list;
}

// The row's content is built by a stored function, so the text and the mark are captured by value.
// The label starts at the same x with or without a mark, which keeps marked and unmarked rows
// aligned.
void MenuShell::addDrawerRow(platform::TableView& list, std::string text, bool marked, std::function<void()> touched) {
    const auto build = [text = std::move(text), marked](platform::Group& content, double width) {
        const double middle = look::kRowHeight / 2;
        if (marked) {
            auto& mark = content.add(std::make_unique<platform::Image>(std::string(look::kCurrentMark)));
            mark.setAnchor(0, 0.5);
            mark.setPosition(kMarkX, middle);
        }
        auto& label = content.add(std::make_unique<platform::Text>(
            text, platform::Font{look::kDrawerRowFont, false}, platform::metrics::kTextDark));
        label.setAnchor(0, 0.5);
        label.setPosition(kRowTextX, middle);
        auto& arrow = content.add(std::make_unique<platform::Image>(std::string(look::kRowArrow)));
        arrow.setAnchor(1, 0.5);
        arrow.setPosition(width - kArrowInset, middle);
    };
    // Press and tap share one handler, so it has to bear being called twice for one touch. The
    // handlers in this drawer do so by testing secondShown_ or choicePanelOpen() first.
    list.addRow({.height = look::kRowHeight, .build = build, .onPress = touched, .onTap = touched});
}

// ---- building the lists -------------------------------------------------------------------------------

void MenuShell::addProfileLists() {
    // In the one-level drawer the profile list sits directly in the drawer, and the second level,
    // its arrow and the period list are never created. Code that both forms reach must test
    // twoLevel() before using them.
    if (!twoLevel()) {
        profileList_ = &addList(*drawer_, listArea());
        return;
    }
    addFirstLevel();
    addSecondLevel();
}

void MenuShell::addFirstLevel() {
    firstLevel_ = &addList(*drawer_, listArea());
    // The numbers 1 and 2 are what firstLevelTouched() tells the rows apart by: 1 leads to the
    // profiles, anything else to the periods.
    addDrawerRow(*firstLevel_, "Perfiles", false, [this] { firstLevelTouched(1); });
    addDrawerRow(*firstLevel_, "Periodos", false, [this] { firstLevelTouched(2); });
}

// The second level waits beyond the drawer's right edge and slides over the
// first-level list, which is hidden while the second level lies over it.
void MenuShell::addSecondLevel() {
    const RectF area = listArea();
    secondLevel_ = &drawer_->add(std::make_unique<platform::Group>());
    secondLevel_->setSize(area.width, area.height);
    secondLevel_->setPosition(look::kDrawerWidth, area.y);
    secondLevel_->setVisible(false);
    // An opaque sheet under the lists, which also swallows touches so that they do not reach the
    // first-level rows beneath.
    auto& cover = secondLevel_->add(std::make_unique<platform::Rect>(area.width, area.height, look::kPanelFill));
    cover.onTouch = [](const Touch&) { return true; };
    const auto caption = [this](std::string_view file) -> platform::Image& {
        auto& image = secondLevel_->add(std::make_unique<platform::Image>(std::string(file)));
        image.setAnchor(0, 0.5);
        image.setPosition(kCaptionX, look::kCaptionHeight / 2);
        image.onTouch = [this](const Touch& t) {
            if (t.phase == TouchPhase::Ended) backToFirstLevel();
            return true;
        };
        return image;
    };
    profileCaption_ = &caption(look::kProfileCaption);
    periodCaption_ = &caption(look::kPeriodCaption);
    secondArrow_ = &secondLevel_->add(std::make_unique<platform::ImageButton>(std::string(look::kBackArrow), ""));
    secondArrow_->setLabel("Volver");
    secondArrow_->setAnchor(0, 0.5);
    secondArrow_->setPosition(kArrowX, look::kCaptionHeight / 2);
    secondArrow_->onTap = [this] { backToFirstLevel(); };
    // The size matches secondArea(), but the position is relative to the second level, which
    // already stands at the list top: y is 72 here, not 488.
    const RectF lists{0, look::kCaptionHeight, area.width, area.height - look::kCaptionHeight};
    // Both lists occupy the same place; showSecondLevel() makes one of them visible at a time.
    profileList_ = &addList(*secondLevel_, lists);
    periodList_ = &addList(*secondLevel_, lists);
}

// Must run after addProfileLists(): the specs take the list pointers as they are now, and the
// panels are added to the drawer after the lists so that they lie over them.
void MenuShell::addPanels() {
    const RectF area = twoLevel() ? secondArea() : listArea();
    profilePanel_ = std::make_unique<ChoicePanel>(
        services().runtime, *drawer_,
        ChoicePanelSpec{.area = area, .useImage = std::string(look::kUseProfile),
                        .defaultImage = std::string(look::kDefaultProfile), .titleColour = appColour(),
                        .onUse = [this] { useProfile(); }, .onMakeDefault = [this] { makeProfileDefault(); },
                        .onBack = [this] { profilePanel_->slideOut(); },  // regresarPerfil
                        .onClosed = [this] { profilePanelClosed(); },
                        .covers = profileList_});
    // Without a second level periodPanel_ stays null, which choicePanelOpen() allows for.
    if (!twoLevel()) return;
    periodPanel_ = std::make_unique<ChoicePanel>(
        services().runtime, *drawer_,
        ChoicePanelSpec{.area = area, .useImage = std::string(look::kUsePeriod),
                        .defaultImage = std::string(look::kDefaultPeriod), .titleColour = appColour(),
                        .onUse = [this] { usePeriod(); }, .onMakeDefault = [this] { makePeriodDefault(); },
                        .onBack = [this] {
                            periodPanel_->slideOut();
                            // The caption fades back in over the same 350 ms as the panel's slide,
                            // undoing the fade started in periodTouched().
                            platform::tween(services().runtime, *periodCaption_,
                                            {.duration = look::kPanelSlide, .alphaTo = 1.0});
                        },
                        .onClosed = [this] { periodPanelClosed(); },
                        .covers = periodList_});
}

// ---- two levels -------------------------------------------------------------------------------------

void MenuShell::firstLevelTouched(int option) {
    log("cod_opcion menu: " + std::to_string(option));
    // Ignores touches while the drawer is shut, and the second call of a touch that has already
    // opened the second level.
    if (!drawerOpen_ || secondShown_) return;
    showSecondLevel(option == 1);
}

void MenuShell::showSecondLevel(bool profiles) {
    secondShown_ = true;
    profileCaption_->setVisible(profiles);
    profileList_->setVisible(profiles);
    periodCaption_->setVisible(!profiles);
    // An earlier period choice may have left the caption faded or still fading, so the fade is
    // stopped and full opacity restored.
    periodCaption_->cancelAnimations();
    periodCaption_->setAlpha(1);
    periodList_->setVisible(!profiles);
    secondArrow_->setVisible(true);
    secondLevel_->cancelAnimations();
    secondLevel_->setVisible(true);
    platform::tween(services().runtime, *secondLevel_,
                    {.duration = look::kDrawerSlide, .moveTo = Point{0, listArea().y}, .onComplete = [this] {
                         // The user may have gone back before the slide ended; the first level
                         // must then stay visible.
                         if (secondShown_) firstLevel_->setVisible(false);
                     }});
}

void MenuShell::backToFirstLevel() {
    log("Paso");
    // With a choice panel open, back has to close that panel first, through its own arrow or
    // title.
    if (choicePanelOpen() || !secondShown_) return;
    slideSecondOut();
}

void MenuShell::slideSecondOut() {
    // Cleared before the slide starts, so the first-level rows respond at once and may bring the
    // second level back halfway. The check in onComplete then keeps it from being hidden.
    secondShown_ = false;
    firstLevel_->setVisible(true);
    secondLevel_->cancelAnimations();
    platform::tween(services().runtime, *secondLevel_,
                    {.duration = look::kDrawerSlide, .moveTo = Point{look::kDrawerWidth, listArea().y},
                     .onComplete = [this] {
                         if (!secondShown_) secondLevel_->setVisible(false);
                     }});
}

// ---- filling ----------------------------------------------------------------------------------------------

void MenuShell::fetchProfiles() {
    send({.path = "/basf00/profile/fetch", .body = util::encoded(util::jsonBodyFetchPerfil())},
         [this](const platform::HttpReply& reply) {
             // The reply may arrive after the screen has been left, so the rows are added just
             // when the outcome is good and the screen is still attached.
             const auto outcome = client().validateResponse(reply, true, true);
             if (outcome && attached()) fillProfiles(outcome.data);
         });
}

void MenuShell::fetchPeriods() {
    send({.path = "/core/srcterperiodo/fetch", .body = util::encoded(util::jsonBodyFetchPeriodo())},
         [this](const platform::HttpReply& reply) {
             const auto outcome = client().validateResponse(reply, true, true);
             if (outcome && attached()) fillPeriods(outcome.data);
         });
}

// Rows are appended and nothing is cleared first, so a second call on the same list would show the
// profiles twice. With no stored profile code no row is marked.
void MenuShell::fillProfiles(const platform::Json& reply) {
    const auto current = store().getCodPerfil();
    for (const platform::Json& row : util::rowsOf(reply)) {
        const bool marked = current && util::text(row, kCodPerfil) == *current;
        addDrawerRow(*profileList_, util::text(row, kNomPerfil), marked, [this, row] { profileTouched(row); });
    }
}

void MenuShell::fillPeriods(const platform::Json& reply) {
    // A total of zero leaves the list empty without looking at the rows.
    if (util::totalRows(reply) == 0) return;
    const auto current = store().getCodPeriodo();
    for (const platform::Json& row : util::responseRows(reply)) {
        const std::string code = util::text(row, kCodPeriodo);
        // The code serves as the row's label too. The row is captured by copy because the touch
        // comes long after the reply is gone.
        addDrawerRow(*periodList_, code, current && code == *current, [this, row] { periodTouched(row); });
    }
}

// ---- choices ----------------------------------------------------------------------------------------------

bool MenuShell::choicePanelOpen() const {
    return profilePanel_->open() || (periodPanel_ && periodPanel_->open());
}

void MenuShell::profileTouched(const platform::Json& row) {
    if (!drawerOpen_ || choicePanelOpen()) return;
    // Kept in a member because the panel's buttons act later and read the choice from there.
    chosenProfile_ = util::text(row, kCodPerfil);
    if (twoLevel()) {
        log("Quitar opcion menu");
        // The panel brings its own back arrow; hiding the one of the second level leaves a single
        // way back on screen.
        secondArrow_->setVisible(false);
    }
    profilePanel_->slideIn(util::text(row, kNomPerfil));
}

void MenuShell::periodTouched(const platform::Json& row) {
    if (!drawerOpen_ || choicePanelOpen()) return;
    periodoSeleccionado_ = util::text(row, kCodPeriodo);
    log("Quitar opcion menu 2");
    secondArrow_->setVisible(false);
    // The panel starts below the caption and does not cover it, so the caption is faded out while
    // the chosen period takes over as the title.
    platform::tween(services().runtime, *periodCaption_, {.duration = look::kPanelSlide, .alphaTo = 0.0});
    periodPanel_->slideIn(periodoSeleccionado_);
}

void MenuShell::profilePanelClosed() {
    // Runs once the panel has fully left, so the arrow does not return while choicePanelOpen()
    // would still block it.
    if (twoLevel()) secondArrow_->setVisible(true);
}

// Needs no twoLevel() test, since the period panel exists just in that form.
void MenuShell::periodPanelClosed() { secondArrow_->setVisible(true); }

void MenuShell::useProfile() {
    log(chosenProfile_);
    switchProfile(chosenProfile_);
}

// The update goes out with the token from before the switch; the switch is
// made at once and the reply, when it comes, only raises its alerts.
void MenuShell::makeProfileDefault() {
    log(chosenProfile_);
    const std::string body = util::encoded(util::jsonBodyPerfil(chosenProfile_));
    if (twoLevel()) log("body: " + body);
    send({.method = "PUT", .path = "/basf00/profile/update", .body = body},
         [this](const platform::HttpReply& reply) { (void)client().validateResponse(reply, true, true); });
    switchProfile(chosenProfile_);
}

void MenuShell::switchProfile(const std::string& code) {
    // The code is stored before the menu opens, so the new screen finds the new profile when it
    // marks the current row. The profile also decides which menu is opened.
    store().setCodPerfil(code);
    open(core::menuFor(code), platform::Transition::Back);
}

void MenuShell::usePeriod() {
    log(periodoSeleccionado_);
    // Changes the stored period without asking the service, then opens this same menu again so
    // that it is built with the new period.
    store().setCodPeriodo(periodoSeleccionado_);
    open(identifier(), platform::Transition::Back);
}

// Unlike the profile, the period switches only once the service has taken
// the new default; a refusal leaves everything as it was, panel open.
void MenuShell::makePeriodDefault() {
    // The reply handler keeps its own copy, because another period may be chosen before the reply
    // comes.
    const std::string code = periodoSeleccionado_;
    log(code);
    const auto idTercero = store().getIdTercero();
    const std::string body =
        util::encoded(util::jsonBodyPeriodo(idTercero ? platform::Json(*idTercero) : platform::Json(), code));
    log("body: " + body);
    send({.method = "PUT", .path = "/core/srcterperiodo/update", .body = body},
         [this, code](const platform::HttpReply& reply) {
             if (!client().validateResponse(reply, true, true)) return;
             store().setCodPeriodo(code);
             open(identifier(), platform::Transition::Back);
         });
}

}  // namespace screens
