#include "qt_harness.h"

#include <QCoreApplication>

#include "platform/qt/content_window.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/stage.h"
#include "screens/register.h"

namespace bench {

namespace {

constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
constexpr const char* kStatusUrl = "https://estado.vostra.test";
constexpr const char* kStoredBody = "eyJkYXRhIjp7ImlkX3RlcmNlcm8iOjY1fX0=";

// A screen with nothing on it: the floor of the frame measures.
class EmptyScreen final : public platform::Screen {
public:
    using Screen::Screen;
    void build() override {}
};

}  // namespace

void paintOnce(platform::qt::ContentWindow& window) {
    // The frame request the stage posted runs (editors move, an update is
    // asked); ours coalesces with it, so a frame where nothing changed paints
    // too, once, as a floor needs. Then the update request is delivered and
    // the window paints once, as the event loop would have it.
    QCoreApplication::sendPostedEvents();
    window.update();
    const long before = window.framesPainted();
    for (int i = 0; i < 8 && window.framesPainted() == before; ++i) QCoreApplication::sendPostedEvents();
    if (window.framesPainted() == before) window.repaint();
}

// ---- ScreensOnQt -------------------------------------------------------------------

ScreensOnQt::ScreensOnQt(int width, int height)
    : backend_((ensureApplication(), std::make_unique<platform::qt::Backend>(argc_, argv_, backendRegistry_))),
      real_(backend_->services()),
      http_(real_.runtime),
      services_{real_.runtime, real_.stage, screens_, http_, real_.alerts, real_.reachability, real_.device,
                real_.dirs, real_.keys, real_.app, log_, real_.metrics},
      screens_(services_, registry_),
      settings_{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl, .bearerToken = "0123456789abcdef0123456789abcdef"},
      store_(real_.dirs.documentsDir(), kStatusUrl),
      client_(services_, store_),
      context_{services_, store_, client_, settings_, session_} {
    auto db = store_.openDatabase();
    (void)store_.createTableConfiguration(db, 1, "VOSTRAPRIMA", "backlogin.png");
    (void)store_.updateTableConfigurationUrl(db, kProjectUrl);
    db.close();
    store_.setJsonBody(kStoredBody);
    store_.setNumIdentificacion("1032456789");
    store_.setCodUsuario("aperez");
    store_.setNomUsuario("aperez");
    store_.setIdTercero("65");
    store_.setEmpPerfil("1");
    store_.setIdEmpresa("1");
    store_.setCodPeriodo("2024-2");
    store_.setCodPerfil("1");
    store_.setIdAlumPrograma("901");
    screens::registerAllScreens(registry_, context_);
    registry_.add("empty", [](platform::Json params) -> std::shared_ptr<platform::Screen> {
        return std::make_shared<EmptyScreen>(std::move(params));
    });

    auto& window = backend_->window();
    window.resize(width, height);
    window.show();
    runUntil([&] { return window.framesPainted() > 0; });
}

ScreensOnQt::~ScreensOnQt() { http_.dropPending(); }

void ScreensOnQt::openAnswered(const std::string& identifier, const platform::Json* reply, platform::Json params) {
    const auto before = http_.requests().size();
    (void)screens_.open(identifier, platform::Transition::None, std::move(params));
    if (reply) {
        const std::string body = reply->dump();
        for (auto i = before; i < http_.requests().size(); ++i) http_.answer(i, 200, body);
    }
    // The old screen is let go on a zero-delay step.
    real_.runtime.advanceTo(real_.runtime.now());
}

void ScreensOnQt::answerPending(const std::string& body) {
    // Bounded: a reply whose handler sends again must not keep us here.
    for (int i = 0; i < 64 && http_.pendingCount() > 0; ++i) http_.answer("", 200, body);
}

void ScreensOnQt::frameAt(platform::Millis start, long ms) {
    real_.runtime.advanceTo(start + platform::Millis(ms));
    paint();
}

void ScreensOnQt::paint() { paintOnce(backend_->window()); }

void ScreensOnQt::fling(platform::Point from, platform::Point to, int steps, long ms) {
    auto& runtime = real_.runtime;
    auto& stage = real_.stage;
    const auto start = runtime.now();
    stage.touch(platform::TouchPhase::Began, from, runtime.now());
    for (int i = 1; i <= steps; ++i) {
        const double k = double(i) / steps;
        runtime.advanceTo(start + platform::Millis(ms * i / steps));
        stage.touch(platform::TouchPhase::Moved, {from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k},
                    runtime.now());
    }
    stage.touch(platform::TouchPhase::Ended, to, runtime.now());
}

}  // namespace bench
