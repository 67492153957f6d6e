/*
 * Builds the menu screen layer by layer in build(), then sends the start requests whose replies
 * fill the nodes. Touch handling rests on three shared flags: drawerOpen_ flips as soon as a slide
 * starts, drawerMoving_ stays true until it ends, and optionsActive_ returns only after the
 * closing slide. openDrawer() and closeDrawer() set these flags and start the tweens; the touch
 * handlers read them to choose between opening, closing and doing nothing. The raw node pointers
 * are filled in while building, so code that uses them must not run before build() has added the
 * node.
 */
#include "screens/menus/menu_shell.h"

#include <memory>
#include <string_view>
#include <utility>

#include "core/sign_in.h"
#include "core/util/bodies.h"
#include "core/util/files.h"
#include "core/util/values.h"
#include "platform/animation.h"
#include "platform/metrics.h"
#include "platform/runtime.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "screens/menus/menu_look.h"

namespace screens {

using platform::Point;
using platform::Touch;
using platform::TouchPhase;
namespace look = menuLook;
namespace util = core::util;

namespace {

constexpr std::string_view kNomTercero = "nom_tercero", kPriApellido = "pri_apellido",
                           kSegApellido = "seg_apellido", kSegNombre = "seg_nombre",
                           kNumIdentificacion = "num_identificacion", kDirEmail = "dir_email";

// The downloaded photo may be missing, cut short or an error page saved in
// its place; only a file that starts like a JPEG or PNG image is drawn.
bool photoReadable(const std::string& path) {
    // Four bytes are enough for both signatures; a missing or shorter file is refused before
    // head() indexes into it.
    const auto start = util::readFile(path, 4);
    if (!start || start->size() < 4) return false;
    // The cast matters where char is signed: the byte 0x89 would otherwise read as -119 and never
    // equal 0x89.
    const auto head = [&](std::size_t i) { return static_cast<unsigned char>((*start)[i]); };
    const bool jpeg = head(0) == 0xFF && head(1) == 0xD8 && head(2) == 0xFF;
    const bool png = head(0) == 0x89 && head(1) == 'P' && head(2) == 'N' && head(3) == 'G';
    return jpeg || png;
}

}  // namespace

MenuShell::MenuShell(core::Context& context, platform::Json params, MenuFilling filling)
    : ScreenBase(context, std::move(params)), filling_(std::move(filling)) {}

MenuShell::~MenuShell() = default;

// The factory keeps a reference to context, which must therefore outlive the registry entry. The
// filling is copied into each new MenuShell, so the same identifier can be opened repeatedly and
// each screen owns its options.
void registerMenu(platform::ScreenRegistry& registry, core::Context& context, std::string identifier,
                  MenuFilling filling) {
    registry.add(std::move(identifier), [&context, filling = std::move(filling)](platform::Json params) {
        return std::make_shared<MenuShell>(context, std::move(params), filling);
    });
}

// The order counts: visible_ is set before the methods that lay out from it, later layers lie
// above earlier ones, and the requests go last because their replies write into nodes made here.
void MenuShell::build() {
    logFile();
    readAppColour();
    visible_ = visible();
    addBackground();
    addHomeView();
    addOptionGrid();
    addDrawer();
    sendStartRequests();
}

// ---- home view ------------------------------------------------------------------------------------

void MenuShell::addHomeView() {
    // The group's children are placed in screen coordinates while the group itself rests at (0,
    // 0). The drawer slides rely on this: they move the group to (kDrawerWidth, 0) and back to (0,
    // 0).
    home_ = &root().add(std::make_unique<platform::Group>());
    const double top = visible_.y, footerTop = visible_.y + visible_.height - core::kFooterHeight;
    auto& background = home_->add(std::make_unique<platform::Rect>(visible_.width, visible_.height, look::kHomeTop));
    background.setGradient(look::kHomeTop, look::kHomeBottom);
    background.setPosition(visible_.x, top);
    auto& header = home_->add(std::make_unique<platform::Rect>(visible_.width, core::kHeaderHeight, appColour()));
    header.setPosition(visible_.x, top);
    auto& footer = home_->add(std::make_unique<platform::Rect>(visible_.width, core::kFooterHeight, appColour()));
    footer.setPosition(visible_.x, footerTop);
    for (platform::Rect* surface : {&background, &header, &footer}) surface->onTouch = closesDrawer();
    addFooterTexts(*home_, footerTop);
    addMenuControl(*home_);
}

// An anchorX of 1 makes x the right edge of the text, so the period column ends at the right inset
// however long its value is. The profiles-only form stops after the user column. A missing user or
// period code shows as an empty text.
void MenuShell::addFooterTexts(platform::Group& home, double footerTop) {
    const auto add = [&home](std::string text, double size, bool bold, double x, double y, double anchorX = 0) {
        auto& node = home.add(std::make_unique<platform::Text>(std::move(text), platform::Font{size, bold}, look::kFooterText));
        node.setAnchor(anchorX, 0);
        node.setPosition(x, y);
    };
    const double left = visible_.x + look::kFooterInset, right = visible_.x + visible_.width - look::kFooterInset;
    add("v" + store().getAppVersion(), look::kVersionFont, false, left, footerTop + 6);
    add("Usuario", look::kCaptionFont, false, left, footerTop + 28);
    add(store().getCodUsuario().value_or(""), look::kFooterValueFont, true, left, footerTop + 52);
    if (!twoLevel()) return;
    add("Periodo", look::kCaptionFont, false, right, footerTop + 28, 1);
    add(store().getCodPeriodo().value_or(""), look::kFooterValueFont, true, right, footerTop + 52, 1);
}

void MenuShell::addMenuControl(platform::Group& home) {
    auto& button = home.add(std::make_unique<platform::ImageButton>(std::string(look::kMenuControl),
                                                                    std::string(look::kMenuControlPressed)));
    button.setLabel("Menú");
    button.setPosition(visible_.x + core::kHeaderButtonInset,
                       visible_.y + (core::kHeaderHeight - core::kHeaderButtonSize) / 2);
    menuControl_ = &button;
    button.onTap = [this] {
        // Taps during a slide are dropped, so this button never starts a slide against one still
        // running.
        if (drawerMoving_) return;
        if (drawerOpen_) {
            closeDrawer();
        } else {
            openDrawer();
        }
    };
}

// Returns the node whose tap performs the next step back, tested from the innermost layer
// outwards. The last choice is the menu control, because its tap closes an open drawer. Once
// closing has begun drawerOpen_ is false, so null is returned even while the drawer is still
// sliding out. The panels are tested for null since not every form of drawer needs both.
platform::Node* MenuShell::backButton() const {
    if (!drawerOpen_) return nullptr;
    if (profilePanel_ && profilePanel_->open()) return profilePanel_->backArrow();
    if (periodPanel_ && periodPanel_->open()) return periodPanel_->backArrow();
    if (secondShown_ && secondArrow_) return secondArrow_;
    return menuControl_;
}

void MenuShell::addOptionGrid() {
    auto& grid = root().add(std::make_unique<platform::Group>());
    const double bodyTop = visible_.y + core::kHeaderHeight;
    const double body = visible_.height - core::kHeaderHeight - core::kFooterHeight;
    // From the top of the first row to the bottom of the last: kGridRows rows have one pitch fewer
    // than rows. The height does not depend on the number of options, so a shorter menu keeps the
    // same first row.
    const double gridHeight = (look::kGridRows - 1) * look::kOptionPitchY + look::kOptionSize;
    const double top = bodyTop + (body - gridHeight) / 2;
    for (std::size_t i = 0; i < filling_.options.size(); ++i) {
        const MenuOption& option = filling_.options[i];
        auto& button = grid.add(std::make_unique<platform::ImageButton>(option.image, option.pressed));
        button.setAnchor(0.5, 0);
        // Options fill row by row: option 4 gets column 4 % 3 = 1 and row 4 / 3 = 1, the middle of
        // the second row. The division must stay in integers before the conversion to double.
        button.setPosition(visible_.x + look::kOptionColumns[i % 3], top + double(i / 3) * look::kOptionPitchY);
        // Beside the open drawer a touch only closes it; the tap that ends
        // that touch finds the options still inactive and opens nothing.
        button.onPress = [this] {
            if (drawerOpen_ && !drawerMoving_) closeDrawer();
        };
        // The handler keeps a reference into filling_.options, so that vector must not be changed
        // once the buttons exist.
        button.onTap = [this, &option] { optionTouched(option); };
    }
}

void MenuShell::optionTouched(const MenuOption& option) {
    if (optionsActive_) open(option.opens, platform::Transition::Forward);
}

// The handler returns false while the drawer is closed. With it open, a Began phase starts the
// closing slide, unless a slide is running, and returns true. Since closeDrawer() clears
// drawerOpen_ at once, the later phases of that same touch return false.
std::function<bool(const Touch&)> MenuShell::closesDrawer() {
    return [this](const Touch& touch) {
        if (!drawerOpen_) return false;
        if (touch.phase == TouchPhase::Began && !drawerMoving_) closeDrawer();
        return true;
    };
}

// ---- drawer -----------------------------------------------------------------------------------------

void MenuShell::addDrawer() {
    drawer_ = &root().add(std::make_unique<platform::Group>());
    drawer_->setSize(look::kDrawerWidth, visible_.height);
    // Parked one full drawer width left of the visible area, the same point closeDrawer() slides
    // back to.
    drawer_->setPosition(visible_.x - look::kDrawerWidth, visible_.y);
    drawer_->setClip(true);  // panels and second-level lists wait beyond its right edge
    auto& background = drawer_->add(std::make_unique<platform::Image>(std::string(look::kDrawerBack),
                                                                      look::kDrawerWidth, visible_.height));
    background.onTouch = closesDrawer();
    addPhoto();
    addPersonLines();
    addProfileLists();
    addSignOut();
    addPanels();
}

void MenuShell::addPhoto() {
    const double centre = look::kDrawerWidth / 2;
    // An unreadable photo is left out, but the frame below is added either way. The frame comes
    // second so that it lies over the photo's edge, and the photo starts kPhotoBorder lower to sit
    // inside it.
    if (const auto path = core::photoPath(context()); photoReadable(path)) {
        auto& photo = drawer_->add(std::make_unique<platform::Image>(path));
        photo.setAnchor(0.5, 0);
        photo.setPosition(centre, look::kPhotoTop + look::kPhotoBorder);
    }
    auto& frame = drawer_->add(std::make_unique<platform::Image>(std::string(look::kPhotoFrame)));
    frame.setAnchor(0.5, 0);
    frame.setPosition(centre, look::kPhotoTop);
}

// Creates three empty lines that wait for showPerson(), which addresses them by index. The first
// is the bold name line, so the order of tops and the indexes used there must change together.
void MenuShell::addPersonLines() {
    const std::array<double, 3> tops{look::kDarkBand + 14, look::kDarkBand + 50, look::kDarkBand + 80};
    for (std::size_t i = 0; i < tops.size(); ++i) {
        const platform::Font font{i == 0 ? look::kNameFont : look::kLineFont, i == 0};
        auto& line = drawer_->add(std::make_unique<platform::Text>("", font, platform::metrics::kTextDark));
        line.setPosition(look::kLinesX, tops[i]);
        lines_.push_back(&line);
    }
}

void MenuShell::addSignOut() {
    signOut_ = &drawer_->add(std::make_unique<platform::ImageButton>(std::string(look::kSignOut),
                                                                     std::string(look::kSignOutPressed)));
    signOut_->setAnchor(0.5, 0);
    // The anchor is the button's top edge, hence its height is subtracted along with the bottom
    // margin.
    signOut_->setPosition(look::kDrawerWidth / 2, visible_.height - look::kSignOutMargin - look::kSignOutHeight);
    signOut_->setVisible(false);
    signOut_->onTap = [this] { signOut(); };
}

void MenuShell::openDrawer() {
    optionsActive_ = false;
    drawerOpen_ = drawerMoving_ = true;
    // The fade started by closeDrawer() is a separate tween, and its completion hides the button.
    // It is cancelled first, then alpha is restored because a finished fade leaves it at 0.
    signOut_->cancelAnimations();
    signOut_->setAlpha(1);
    signOut_->setVisible(true);
    auto& runtime = services().runtime;
    platform::tween(runtime, *home_, {.duration = look::kDrawerSlide, .moveTo = Point{look::kDrawerWidth, 0}});
    // Just one of the two equally long slides clears drawerMoving_; the home view's needs no
    // callback.
    platform::tween(runtime, *drawer_, {.duration = look::kDrawerSlide, .moveTo = Point{visible_.x, visible_.y},
                                        .onComplete = [this] { drawerMoving_ = false; }});
}

// Starts the closing slide and takes the open panels and the second-level list out along with it.
// profilePanel_ is used without a null test, so addPanels() must have made it for both drawer
// forms; periodPanel_ may be null.
void MenuShell::closeDrawer() {
    log(twoLevel() ? "regresar" : "regresar...");
    drawerOpen_ = false;
    drawerMoving_ = true;
    profilePanel_->slideOut();  // regresarPerfil
    if (periodPanel_) periodPanel_->slideOut();
    if (secondShown_) slideSecondOut();
    auto& runtime = services().runtime;
    platform::tween(runtime, *signOut_, {.duration = look::kDrawerSlide, .alphaTo = 0.0,
                                         .onComplete = [this] { signOut_->setVisible(false); }});
    platform::tween(runtime, *home_, {.duration = look::kDrawerSlide, .moveTo = Point{0, 0}});
    const Point away{visible_.x - look::kDrawerWidth, visible_.y};
    platform::tween(runtime, *drawer_, {.duration = look::kDrawerSlide, .moveTo = away, .onComplete = [this] {
                                            drawerMoving_ = false;
                                            // Set here and not at the start: the touch that closed
                                            // the drawer may have begun on an option button, and
                                            // its tap must still find the options inactive.
                                            optionsActive_ = true;
                                        }});
}

// ---- requests -----------------------------------------------------------------------------------------

void MenuShell::sendStartRequests() {
    fetchProfiles();
    if (twoLevel()) fetchPeriods();
    fetchPerson();
}

void MenuShell::fetchPerson() {
    const util::Call call{.path = "/basf15/bastercero/fetch",
                          .query = {{"id_tercero", store().getIdTercero().value_or("")}},
                          .body = util::encoded(util::jsonBodyFetch())};
    send(call, [this](const platform::HttpReply& reply) {
        const auto outcome = client().validateResponse(reply, true, true);
        // The reply arrives later, so the lines are written only for a valid outcome and while the
        // screen is still attached.
        if (outcome && attached()) showPerson(outcome.data);
    });
}

void MenuShell::showPerson(const platform::Json& reply) {
    // Each row overwrites the same three lines, so with several rows the last one stays; with none
    // the lines remain empty.
    for (const platform::Json& row : util::rowsOf(reply)) {
        lines_[0]->setText(util::text(row, kNomTercero) + " " + util::text(row, kPriApellido));
        lines_[1]->setText(util::text(row, kNumIdentificacion));
        lines_[2]->setText(util::text(row, kDirEmail));
        for (const auto key : {kPriApellido, kSegApellido, kNomTercero, kSegNombre}) log(util::text(row, key));
    }
}

// The token goes out with the request and "-1" is stored right after, so
// the next start-up shows the intro whatever becomes of the reply.
void MenuShell::signOut() {
    const util::Call call{.method = "DELETE", .path = "/core/user/remove",
                          .body = store().getJsonBodyUsuario().value_or("")};
    send(call, [this](const platform::HttpReply& reply) {
        // The login screen opens only when the reply validates; otherwise this handler leaves the
        // menu where it is.
        if (client().validateResponse(reply, true, false)) open("ScreenLogin", platform::Transition::Back);
    });
    store().setJsonUsuario("-1");
}

}  // namespace screens
