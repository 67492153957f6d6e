// intro: the logos with their animation while the app colour is fetched once
// more, then the login screen. It also installs, for the rest of the run, the
// back-key question that lets the user end the app.

#include <memory>
#include <string>
#include <utility>

#include "core/screen_base.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/animation.h"
#include "platform/runtime.h"
#include "screens/access/access_screens.h"

namespace screens {

namespace {

using platform::Millis;
namespace util = core::util;
using platform::Json;

constexpr std::string_view kPriColApp = "pri_col_app";
constexpr const char* kBackground = "images/Fondo.png";
constexpr const char* kWordmark = "images/sgmarvek.png";
constexpr const char* kOldLogo = "images/logoviejo.png";
constexpr const char* kNewLogo = "images/logonuevo.png";

constexpr Millis kDissolveStart{400};  // after construction
constexpr Millis kDissolveDelay{500};  // after that
constexpr Millis kDissolve{1500};
constexpr Millis kLeaveAfterReply{2500};
constexpr double kDegreesPerFrame = 8;
constexpr double kLogoSize = 240, kWordmarkWidth = 600, kWordmarkHeight = 180;
constexpr double kLogoLeftOfCentre = 30, kLogoAboveCentre = 260;

// The back-key handler: asks before ending the app on the platforms that
// have a back key. It reports only the back key as handled, so volume and
// every other key keep their usual effect. One instance lives as long as the
// screen registry, that is for the run; the intro installs it once.
class ExitQuestion {
public:
    explicit ExitQuestion(core::Context& context) : context_(context) {}

    void install() {
        if (subscription_.active()) return;
        subscription_ = context_.services.keys.onKey([this](platform::Key key) { return handle(key); });
    }

private:
    bool handle(platform::Key key) {
        if (key != platform::Key::Back) return false;
        const auto platformName = context_.services.device.info().platformName;
        if (platformName == "Android" || platformName == "WinPhone") ask();
        return true;
    }

    // One question at a time: further presses while it is open add nothing.
    void ask() {
        if (asking_) return;
        asking_ = true;
        context_.services.alerts.show("Veskora", "Seguro que desea salir?", {"Si", "No"}, [this](int button) {
            asking_ = false;
            if (button == 0) context_.services.app.requestExit();
        });
    }

    core::Context& context_;
    platform::Subscription subscription_;
    bool asking_ = false;
};

class Intro final : public core::ScreenBase {
public:
    Intro(core::Context& context, Json params, std::shared_ptr<ExitQuestion> exitQuestion)
        : ScreenBase(context, std::move(params)), exitQuestion_(std::move(exitQuestion)) {}

    void build() override {
        logFile();
        addBackground();
        addLogos();
        dissolveStart_ = services().runtime.after(kDissolveStart, [this] { scheduleDissolve(); });
        turning_ = services().runtime.onFrame([this](Millis) { oldLogo_->setRotation(nextAngle()); });
        exitQuestion_->install();
        fetchColour();
    }

private:
    void addLogos() {
        const auto area = visible();
        const double cx = area.x + area.width / 2, cy = area.y + area.height / 2;
        auto& background = root().add(std::make_unique<platform::Image>(kBackground, area.width, area.height));
        background.setPosition(area.x, area.y);
        auto& wordmark =
            root().add(std::make_unique<platform::Image>(kWordmark, kWordmarkWidth, kWordmarkHeight));
        wordmark.setAnchor(0.5, 0.5);
        wordmark.setPosition(cx, cy);
        oldLogo_ = &addLogo(kOldLogo, cx, cy);
        newLogo_ = &addLogo(kNewLogo, cx, cy);
        newLogo_->setAlpha(0);
    }

    platform::Image& addLogo(std::string file, double cx, double cy) {
        auto& logo = root().add(std::make_unique<platform::Image>(std::move(file), kLogoSize, kLogoSize));
        logo.setAnchor(0.5, 0.5);
        logo.setPosition(cx - kLogoLeftOfCentre, cy - kLogoAboveCentre);
        return logo;
    }

    void scheduleDissolve() {
        dissolveStart_ = services().runtime.after(kDissolveDelay, [this] {
            auto& runtime = services().runtime;
            platform::tween(runtime, *oldLogo_, {.duration = kDissolve, .alphaTo = 0.0, .easing = platform::easeLinear});
            platform::tween(runtime, *newLogo_, {.duration = kDissolve, .alphaTo = 1.0, .easing = platform::easeLinear});
        });
    }

    [[nodiscard]] double nextAngle() const {
        const double angle = oldLogo_->rotation() + kDegreesPerFrame;
        return angle >= 360 ? angle - 360 : angle;
    }

    // The colour fetch of this screen sends its own headers and the bearer
    // token of the deployment, and repeats the Base64 body in the query as
    // the service expects. The body is built without user values: none is
    // typed before the intro, and a password must never travel in a URL.
    void fetchColour() {
        const auto body = util::encoded(util::jsonBodyLogin());
        auto request = client().request({.path = "/pacf1a/srccolorapp/fetch?app_key=1",
                                         .query = {{.key = "json", .value = body, .raw = true}},
                                         .body = body,
                                         .timeout = util::kTimeoutColour,
                                         .tokenKind = util::Token::None});
        request.headers = {{"Content-Type", "application/json"},
                           {"dataType", "json"},
                           {"Authorization", "Bearer " + context().settings.bearerToken}};
        auto self = std::static_pointer_cast<Intro>(shared_from_this());
        (void)services().http.send(std::move(request), [self](platform::HttpReply reply) { self->colourReplied(reply); });
    }

    void colourReplied(const platform::HttpReply& reply) {
        const auto outcome = client().validateResponse(reply, false, true);
        if (outcome) storeColours(outcome.data);
        leave_ = services().runtime.after(kLeaveAfterReply, [this] {
            turning_.reset();
            open("ScreenLogin", platform::Transition::CrossFade);
        });
    }

    // Every colour received is logged; the last one is the one that stays,
    // so it alone is stored: one write, however many rows came.
    void storeColours(const Json& reply) {
        const Json* last = nullptr;
        for (const auto& row : util::rowsOf(reply)) {
            const auto& colour = util::field(row, kPriColApp);
            if (!colour.is_string()) continue;
            log("COLOR REGISTRADO EN MARVEK: " + colour.get_ref<const std::string&>());
            last = &colour;
        }
        if (last) store().setColorApp(last->get<std::string>());
    }

    std::shared_ptr<ExitQuestion> exitQuestion_;
    platform::Image* oldLogo_ = nullptr;
    platform::Image* newLogo_ = nullptr;
    platform::Subscription dissolveStart_, turning_, leave_;
};

}  // namespace

void registerIntro(platform::ScreenRegistry& registry, core::Context& context) {
    auto exitQuestion = std::make_shared<ExitQuestion>(context);
    // Shown from its first frame: read ahead while the start-up chain runs.
    registry.showsFirst("intro", {kBackground, kWordmark, kOldLogo, kNewLogo});
    registry.add("intro", [&context, exitQuestion](platform::Json params) -> std::shared_ptr<platform::Screen> {
        return std::make_shared<Intro>(context, std::move(params), exitQuestion);
    });
}

}  // namespace screens
