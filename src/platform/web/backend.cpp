#include "platform/web/backend.h"

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/http_reply_parser.h"
#include "platform/json.h"
#include "platform/key_dispatch.h"
#include "platform/key_input.h"
#include "platform/runtime.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "platform/shown_nodes.h"
#include "platform/stage.h"
#include "platform/web/browser.h"
#include "platform/web/canvas_metrics.h"
#include "platform/web/dialog_alerts.h"
#include "platform/web/fetch_http.h"
#include "platform/web/origin_reachability.h"
#include "platform/web/page.h"
#include "platform/web/page_parts.h"
#include "platform/web/web_clock.h"

namespace platform::web {

// Declaration order is destruction order reversed, as on the desktop: the
// screen manager and the pending requests go first, while what screens
// unsubscribe from on the way out is still alive.
struct Backend::Parts {
    explicit Parts(ScreenRegistry& registry)
        : clock(runtime),
          stage(metrics, images),
          input(stage, app),
          page(runtime, clock, stage, metrics, input),
          http(clock),
          alerts(clock, runtime, stage),
          reachability(clock),
          device(dirs.documentsDir(), [this] { return page.display(); }),
          services{runtime, stage, screens, http, alerts, reachability, device, dirs, keys, app, log, metrics},
          screens(services, registry) {}

    Runtime runtime;
    WebClock clock;
    ConsoleLog log;
    PageDirs dirs;
    CanvasMetrics metrics;
    PageImages images;
    Stage stage;
    KeyDispatch keys;  // the page's history back
    PageApp app;
    KeyInput input;
    Page page;
    FetchHttp http;
    DialogAlerts alerts;
    OriginReachability reachability;
    BrowserDevice device;
    Services services;
    ScreenManager screens;  // bound into `services` before it is built; only used after
};

Backend::Backend(ScreenRegistry& registry) : parts_(std::make_unique<Parts>(registry)) {}

Backend::~Backend() {
    parts_->app.fireExit();
    parts_.reset();
}

Services& Backend::services() { return parts_->services; }

bool Backend::setMaxReplyMegabytes(std::string_view megabytes) {
    const auto bytes = replyLimitBytes(megabytes);
    if (bytes) parts_->http.setMaxReplyBytes(*bytes);
    return bytes.has_value();
}

void Backend::run() {
    telva_attach(parts_.get());
    parts_->clock.sync();
}

}  // namespace platform::web

// ---- page events. Each arrives on the page's one thread with the parts
// pointer telva_attach gave; none arrives after the app ended (the page stops
// them first).

namespace {

using Parts = platform::web::Backend::Parts;

Parts& parts(void* p) { return *static_cast<Parts*>(p); }

std::string bytes(const char* data, int length) { return length > 0 ? std::string(data, std::size_t(length)) : std::string(); }

// What is shown, in page pixels, for tests driving the page from outside as
// a user would (finding "Ingresar" by looking): the current screen, whether
// anything still moves, and the visible texts, images and fields.
platform::Json probe(Parts& all) {
    const auto t = all.page.transform();
    platform::Json texts = platform::Json::array(), images = platform::Json::array(), fields = platform::Json::array();
    for (const auto& shown : platform::shownNodes(all.stage)) {
        const platform::RectF r = t.toPage(shown.rect);
        platform::Json item = {{"x", r.x}, {"y", r.y}, {"w", r.width}, {"h", r.height}};
        switch (shown.node->kind()) {
            case platform::NodeKind::Text:
                item["text"] = static_cast<const platform::Text&>(*shown.node).text();
                texts.push_back(std::move(item));
                break;
            case platform::NodeKind::Image:
                item["file"] = static_cast<const platform::Image&>(*shown.node).file();
                images.push_back(std::move(item));
                break;
            case platform::NodeKind::TextField:
                item["placeholder"] = static_cast<const platform::TextField&>(*shown.node).placeholder();
                fields.push_back(std::move(item));
                break;
            case platform::NodeKind::Group:
            case platform::NodeKind::Rect:
            case platform::NodeKind::Line:
                break;
        }
    }
    return {{"screen", all.screens.currentIdentifier()}, {"moving", all.runtime.wantsFrames()},
            {"frames", all.page.framesPainted()}, {"partFrames", all.page.partsPainted()},
            {"texts", std::move(texts)}, {"images", std::move(images)}, {"fields", std::move(fields)}};
}

}  // namespace

extern "C" {

void telva_on_frame(void* p) { parts(p).page.frame(); }

void telva_on_wake(void* p) { parts(p).page.wake(); }

void telva_on_resize(void* p) { parts(p).page.resized(); }

void telva_on_image(void* p) {
    parts(p).images.forget();
    parts(p).page.imageArrived();
}

void telva_on_pointer(void* p, int phase, double x, double y, double stamp) {
    constexpr platform::TouchPhase kPhases[] = {platform::TouchPhase::Began, platform::TouchPhase::Moved,
                                                platform::TouchPhase::Ended, platform::TouchPhase::Cancelled};
    if (phase < 0 || phase > 3) return;
    parts(p).page.pointer(kPhases[phase], {x, y}, stamp);
}

void telva_on_wheel(void* p, double x, double y, double dy) { parts(p).page.wheel({x, y}, dy); }

// The page's key codes, in this order (telva_web.js keeps the same list).
int telva_on_key(void* p, int code, int down) {
    using platform::InputKey;
    constexpr InputKey kKeys[] = {InputKey::Tab,    InputKey::BackTab, InputKey::Enter,    InputKey::Space,
                                  InputKey::Back,   InputKey::Up,      InputKey::Down,     InputKey::PageUp,
                                  InputKey::PageDown, InputKey::Home,  InputKey::End};
    if (code < 0 || code >= int(std::size(kKeys))) return 0;
    return parts(p).page.key(kKeys[code], down != 0) ? 1 : 0;
}

void telva_on_field(void* p, int id, int kind, const char* text, int length) {
    using Event = platform::web::FieldInputs::Event;
    constexpr Event kEvents[] = {Event::Focus, Event::Edited, Event::Submitted};
    if (kind < 0 || kind > 2) return;
    parts(p).page.fieldEvent(id, kEvents[kind], bytes(text, length));
}

void telva_on_alert(void* p, int id, int button) { parts(p).alerts.answered(id, button); }

void telva_on_http(void* p, int id, int error, int status, const char* body, int length, int saveFailed) {
    platform::HttpReply reply;
    if (error == 0) {
        reply.status = status;
        reply.body = bytes(body, length);
        reply.saveFailed = saveFailed != 0;
        if (reply.saveFailed) reply.errorText = "cannot write the downloaded file";
    } else {
        reply.error = error == 2 ? platform::NetError::TimedOut : platform::NetError::Network;
        reply.errorText = error == 2 ? "timed out" : "fetch failed";
    }
    parts(p).http.finished(id, std::move(reply));
}

void telva_on_reach(void* p, int id, int reachable) { parts(p).reachability.answered(id, reachable != 0); }

// A JSON text the caller frees.
char* telva_probe(void* p) {
    const std::string text = probe(parts(p)).dump();
    auto* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

// An assistive tool's request on the mirror's element of node `id` (ids stay below 2^53): 0 activates
// it, 1 puts the focus there.
void telva_on_aria(void* p, double id, int request) {
    using Request = platform::web::AriaMirror::Request;
    if (request < 0 || request > 1 || id < 0) return;
    parts(p).page.ariaRequest(std::uint64_t(id), request == 0 ? Request::Activate : Request::Focus);
}

void telva_on_aria_sync(void* p) { parts(p).page.ariaSync(); }

void telva_on_back(void* p) {
    Parts& all = parts(p);
    all.clock.sync();
    // Without a handler (a run that signed straight in skips the intro, which installs the only one) the
    // browser's back is a page's back: a step back, the screen's back button, as the desktop's back keys.
    if (all.keys.dispatch(platform::Key::Back)) return;
    (void)all.page.key(platform::InputKey::Back, true);
    (void)all.page.key(platform::InputKey::Back, false);
}

}  // extern "C"
