#pragma once

// The pieces every screen of the app is made of: the context, the app
// colour read once at construction, the header band with its back / title /
// menu pieces, the banner, the footer band, the empty-state text, navigation
// and requests whose handlers keep the screen alive (a late reply is still
// handled by a detached screen). ListScreen assembles them into the common
// list; screens that are not lists (menus, forms, charts) use them alone.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "platform/metrics.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/screen_manager.h"
#include "platform/widgets/image_button.h"

namespace core {

using Json = platform::Json;

inline constexpr std::string_view kEmptyText = "No hay datos para mostrar";
inline constexpr std::string_view kBackImage = "images/volver.png";
inline constexpr std::string_view kBackImagePressed = "images/volver2.png";
inline constexpr std::string_view kMenuImage = "images/botonMenuControl.png";
inline constexpr std::string_view kMenuImagePressed = "images/botonMenuControl2.png";
inline constexpr std::string_view kRowArrowImage = "images/rowArrow.png";
inline constexpr std::string_view kScrollBarSheet = "images/scrollbar.png";

// ---- frame geometry (content units; the art is drawn for these)
inline constexpr double kHeaderHeight = 120;
inline constexpr double kHeaderButtonSize = 96;
inline constexpr double kHeaderButtonInset = 12;
inline constexpr double kBannerHeight = 280;
inline constexpr double kFooterHeight = 100;
inline constexpr double kLegendFooterHeight = 130;

enum class FooterStyle { AppColour, Legend };  // Legend: dark grey band with icons

// One legend icon in the footer, its label beneath it.
struct LegendItem {
    std::string icon{};   // "images/aprobo.png"
    std::string label{};  // "Aprobada"
    std::function<void()> onTap{};  // optional
};

class ScreenBase : public platform::Screen {
public:
    ScreenBase(Context& context, Json params);

protected:
    // ---- context
    [[nodiscard]] Context& context() const { return context_; }
    [[nodiscard]] platform::Services& services() const { return context_.services; }
    [[nodiscard]] util::Store& store() const { return context_.store; }
    [[nodiscard]] util::Client& client() const { return context_.client; }
    void log(std::string_view line) const;
    void logFile() const;  // "FILE: " + identifier()
    // Reads the app colour (once per construction; later calls reuse it).
    platform::Color readAppColour();
    [[nodiscard]] platform::Color appColour() const { return appColour_; }

    // ---- geometry of the visible area (content units)
    [[nodiscard]] platform::RectF visible() const;
    [[nodiscard]] double headerBottom() const;  // below the header band
    // Below the header band, or below the banner when one was added.
    [[nodiscard]] double bodyTop() const { return bodyTop_; }
    // Above the footer band, or the visible bottom when there is none.
    [[nodiscard]] double bodyBottom() const { return bodyBottom_; }

    // ---- frame pieces (each adds to root())
    platform::Rect& addBackground(platform::Color colour = platform::metrics::kWhite);
    platform::Rect& addHeaderBand();
    // Back button at the top left: tap opens `target` with `transition` (the
    // back transition unless a screen's return slides in from the right).
    platform::ImageButton& addBackButton(std::string target, Json params = nullptr,
                                         platform::Transition transition = platform::Transition::Back);
    platform::Image& addTitle(std::string_view name);  // "images/titulo_" + name + ".png"
    // Menu button at the top right: tap opens `target` with `transition`
    // (the back transition unless a screen names another); `pressed` empty
    // keeps the default image while pressed.
    platform::ImageButton& addMenuButton(std::string target,
                                         platform::Transition transition = platform::Transition::Back,
                                         std::string pressed = {});
    platform::Image& addBanner(std::string_view name);  // banner lookup, under the header band
    platform::Rect& addFooterBand(FooterStyle style = FooterStyle::AppColour, std::vector<LegendItem> legend = {});
    // "No hay datos para mostrar" in the middle of the screen (added once).
    platform::Text& showEmptyText();
    [[nodiscard]] bool emptyTextShown() const { return emptyText_ != nullptr; }

    // ---- navigation: false when the manager did not take it (transition running, unknown screen)
    bool open(const std::string& identifier, platform::Transition transition, Json params = nullptr);

    // ---- requests: `done` runs on the reply with the screen kept alive;
    // check attached() before touching the view when that matters.
    platform::RequestHandle send(const util::Call& call, std::function<void(const platform::HttpReply&)> done);
    // send() with the activity indicator switched on.
    platform::RequestHandle sendBusy(const util::Call& call, std::function<void(const platform::HttpReply&)> done);

private:
    Context& context_;
    platform::Color appColour_;
    bool colourRead_ = false;
    double bodyTop_ = 0, bodyBottom_ = 0;
    platform::Text* emptyText_ = nullptr;
};

}  // namespace core
