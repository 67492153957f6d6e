/*
 * Builds a screen piece by piece under root() and keeps two running edges, bodyTop_ and
 * bodyBottom_, for the space left between the bands. The edges start as the visible area and are
 * only ever narrowed, so bodyTop() and bodyBottom() are worth reading once the header, banner and
 * footer have been added. The header band and the plain footer share an app colour that is cached
 * on its first read. Taps on the header buttons end in open(), and requests go through send(),
 * which keeps the screen alive until the reply has been handled.
 */
#include "core/screen_base.h"

#include "core/util/client.h"
#include "core/util/files.h"
#include "platform/services.h"

namespace core {

using platform::Color;
using platform::RectF;

// Until a band is added, the body is the whole visible area.
ScreenBase::ScreenBase(Context& context, Json params) : platform::Screen(std::move(params)), context_(context) {
    const RectF area = visible();
    bodyTop_ = area.y;
    bodyBottom_ = area.y + area.height;
}

void ScreenBase::log(std::string_view line) const { context_.services.log.line(util::logLine(line)); }

void ScreenBase::logFile() const { log("FILE: " + identifier()); }

// appColour() returns a default-constructed colour until this has run once. The value is then kept
// for the life of the screen, so a colour stored later shows only in screens built afterwards.
Color ScreenBase::readAppColour() {
    if (!colourRead_) {
        appColour_ = store().appColor();
        colourRead_ = true;
    }
    return appColour_;
}

RectF ScreenBase::visible() const { return context_.services.device.info().visibleArea; }

double ScreenBase::headerBottom() const { return visible().y + kHeaderHeight; }

platform::Rect& ScreenBase::addBackground(Color colour) {
    const RectF area = visible();
    auto& rect = root().add(std::make_unique<platform::Rect>(area.width, area.height, colour));
    rect.setPosition(area.x, area.y);
    return rect;
}

platform::Rect& ScreenBase::addHeaderBand() {
    const RectF area = visible();
    auto& band = root().add(std::make_unique<platform::Rect>(area.width, kHeaderHeight, readAppColour()));
    band.setPosition(area.x, area.y);
    // max() keeps the edge independent of the order of calls: with the area at y = 0, a banner
    // sets it to 400, and a header band added afterwards must not pull it back to 120.
    bodyTop_ = std::max(bodyTop_, headerBottom());
    return band;
}

platform::ImageButton& ScreenBase::addBackButton(std::string target, Json params, platform::Transition transition) {
    const RectF area = visible();
    auto& button = root().add(
        std::make_unique<platform::ImageButton>(std::string(kBackImage), std::string(kBackImagePressed)));
    button.setLabel("Volver");
    button.setAnchor(0.5, 0.5);
    // The anchor is the button's centre, hence the half size: with the area at (0, 0) the centre
    // is at x = 12 + 48 = 60 and y = 60.
    button.setPosition(area.x + kHeaderButtonInset + kHeaderButtonSize / 2, area.y + kHeaderHeight / 2);
    // The lambda is not mutable, so open() gets a copy of params on each tap. They are still
    // complete for the next tap when the manager refuses one.
    button.onTap = [this, target = std::move(target), params = std::move(params), transition] {
        open(target, transition, params);
    };
    setBackButton(&button);  // the desktop's back keys tap it
    return button;
}

platform::Image& ScreenBase::addTitle(std::string_view name) {
    const RectF area = visible();
    auto& title = root().add(std::make_unique<platform::Image>("images/titulo_" + std::string(name) + ".png"));
    title.setAnchor(0.5, 0.5);
    title.setPosition(area.x + area.width / 2, area.y + kHeaderHeight / 2);
    return title;
}

platform::ImageButton& ScreenBase::addMenuButton(std::string target, platform::Transition transition,
                                                 std::string pressed) {
    const RectF area = visible();
    if (pressed.empty()) pressed = std::string(kMenuImage);
    auto& button = root().add(std::make_unique<platform::ImageButton>(std::string(kMenuImage), std::move(pressed)));
    button.setLabel("Menú");
    button.setAnchor(0.5, 0.5);
    button.setPosition(area.x + area.width - kHeaderButtonInset - kHeaderButtonSize / 2, area.y + kHeaderHeight / 2);
    button.onTap = [this, target = std::move(target), transition] { open(target, transition); };
    return button;
}

platform::Image& ScreenBase::addBanner(std::string_view name) {
    const RectF area = visible();
    auto& banner = root().add(
        std::make_unique<platform::Image>(util::bannerFile(context_.services.dirs, name), area.width, kBannerHeight));
    // Placed below the header's height even when no header band was added.
    banner.setPosition(area.x, headerBottom());
    bodyTop_ = std::max(bodyTop_, headerBottom() + kBannerHeight);
    return banner;
}

platform::Rect& ScreenBase::addFooterBand(FooterStyle style, std::vector<LegendItem> legend) {
    const RectF area = visible();
    const bool withLegend = style == FooterStyle::Legend;
    const double height = withLegend ? kLegendFooterHeight : kFooterHeight;
    const Color fill = withLegend ? platform::metrics::kDarkGrey : readAppColour();
    auto& band = root().add(std::make_unique<platform::Rect>(area.width, height, fill));
    const double top = area.y + area.height - height;
    band.setPosition(area.x, top);
    // min() keeps the higher of the two edges. In an area 1024 high from y = 0, the plain footer
    // gives 924 and the legend footer 894.
    bodyBottom_ = std::min(bodyBottom_, top);
    // Legend items share the band's width equally, icon above its label.
    const double slot = legend.empty() ? 0 : area.width / double(legend.size());
    // The items are drawn whatever the style, which sets only the band's height and fill. With a
    // width of 768 and four items, a slot is 192 and the centres are at 96, 288, 480 and 672.
    for (std::size_t i = 0; i < legend.size(); ++i) {
        const double cx = area.x + slot * (double(i) + 0.5);
        auto& icon = root().add(std::make_unique<platform::Image>(legend[i].icon));
        icon.setAnchor(0.5, 0.5);
        icon.setPosition(cx, top + height * 0.4);
        auto& label = root().add(std::make_unique<platform::Text>(
            legend[i].label, platform::Font{.size = platform::metrics::kFontSmall, .bold = true}, platform::metrics::kWhite,
            platform::Align::Center));
        label.setAnchor(0.5, 0.5);
        label.setPosition(cx, top + height * 0.82);
        // Copied into the handler because legend is gone once this method returns. An item without
        // onTap gets neither a handler nor a focus stop.
        if (auto tap = legend[i].onTap) {
            icon.setActionable(true);  // a focus stop: Enter taps it
            icon.onTouch = [tap](const platform::Touch& t) {
                if (t.phase == platform::TouchPhase::Ended) tap();
                return true;
            };
        }
    }
    return band;
}

platform::Text& ScreenBase::showEmptyText() {
    // emptyText_ is a bare pointer to the node and is not reset here, so the node has to stay in
    // the tree as long as the screen.
    if (emptyText_) return *emptyText_;
    const RectF area = visible();
    auto& text = root().add(std::make_unique<platform::Text>(
        std::string(kEmptyText), platform::Font{.size = platform::metrics::kFontEmpty}, platform::metrics::kTextGrey,
        platform::Align::Center));
    text.setAnchor(0.5, 0.5);
    text.setPosition(area.x + area.width / 2, area.y + area.height / 2);
    emptyText_ = &text;
    return text;
}

bool ScreenBase::open(const std::string& identifier, platform::Transition transition, Json params) {
    return context_.services.screens.open(identifier, transition, std::move(params));
}

// shared_from_this() needs a screen already owned by a shared_ptr, so this cannot be called from a
// constructor.
platform::RequestHandle ScreenBase::send(const util::Call& call, std::function<void(const platform::HttpReply&)> done) {
    // The handler holds the screen: a reply after the screen was left is still
    // handled (its alerts shown) while the view is detached.
    return client().send(call, [self = shared_from_this(), client = &client(), done = std::move(done)](platform::HttpReply reply) {
        // The inner lambda borrows done and reply by reference, so it is valid only while this
        // reply handler runs.
        client->handleReplyOf(self.get(), [&] { done(reply); });
    });
}

platform::RequestHandle ScreenBase::sendBusy(const util::Call& call,
                                             std::function<void(const platform::HttpReply&)> done) {
    auto handle = send(call, std::move(done));
    client().setBusy(true);
    return handle;
}

}  // namespace core
