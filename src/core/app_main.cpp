#include "core/app_main.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "core/sign_in.h"
#include "core/util/bodies.h"
#include "core/util/values.h"
#include "platform/runtime.h"
#include "platform/screen_manager.h"
#include "platform/services.h"

namespace core {

namespace {

constexpr platform::Millis kNextStep{1};
using platform::Json;

constexpr std::string_view kLookupPath = "/segf93/services/segf93/mantisbug/app_url?username=";
constexpr std::string_view kStatusPath = "/segf93/services/segf93/mantisbug/estado?username=";
constexpr std::string_view kColourPath = "/pacf1a/srccolorapp/fetch?app_key=1";
constexpr std::string_view kProfilePath = "/basf00/profile/fetch";
constexpr std::string_view kUrlProyecto = "url_proyecto", kEstado = "estado", kMensaje = "mensaje",
                           kPriColApp = "pri_col_app";
constexpr int kConfigurationRow = 1;

// Only an absolute http(s) URL may replace the default project URL; a
// space or a control character (CR LF forging a log line) makes it none.
bool usableProjectUrl(const Json& value) {
    if (!value.is_string()) return false;
    const auto& url = value.get_ref<const std::string&>();
    if (std::any_of(url.begin(), url.end(), [](char c) { return std::uint8_t(c) <= 0x20 || c == 0x7f; })) return false;
    const auto rest = [&](std::string_view scheme) {
        return url.size() > scheme.size() && url.compare(0, scheme.size(), scheme) == 0;
    };
    return rest("http://") || rest("https://");
}

// SQLite's codes for a file that is not a database or is damaged.
constexpr int kSqliteCorrupt = 11, kSqliteNotADb = 26;

}  // namespace

// The chain's steps; held through shared ownership so a reply or timer that
// arrives after the App is gone finds nothing to call.
struct App::Chain {
    App* app;
};

App::App(platform::Services& services, platform::ScreenRegistry& registry, Settings settings)
    : services_(services),
      registry_(registry),
      settings_(std::move(settings)),
      store_(services.dirs.documentsDir(), settings_.statusUrl),
      client_(services, store_),
      context_{services, store_, client_, settings_, session_},
      chain_(std::make_shared<Chain>(Chain{this})) {
    store_.onFault = [this](const std::string& message) { storeAlert(message); };
}

App::~App() { chain_->app = nullptr; }

void App::start() {
    if (registerScreens) registerScreens(registry_, context_);
    // Without a stored user the intro opens once the chain is through: its
    // pictures are read meanwhile, while the chain waits on the services.
    services_.screens.prefetch("intro");
    if (const auto missing = settings_.missingText(); !missing.empty()) {
        // Without these the app would talk to a guessed host: send nothing.
        for (const auto& name : settings_.missing()) client_.log("CONFIG: falta la variable " + name);
        client_.alertContinuarSalir(std::string(util::kTitleMensaje), missing);
        return;
    }
    store_.setAppVersion(std::string(build::kAppVersion));
    openDatabase();
    const util::DbResult prepared = store_.createTableConfiguration(db_, kConfigurationRow, build::kClientCode,
                                                                    build::kLoginLogo);
    if (!prepared) storeAlert("Error inesperado:\n" + prepared.message);
    getUrlProject();
}

// ---- step 3: the start-up's own handle, kept for the run

void App::openDatabase() {
    // A file that was not there (or held nothing) is made by this opening: there is nothing in it to
    // check, and a first run is spared the check's cost.
    std::error_code missing;
    const bool hadData = std::filesystem::file_size(store_.path(), missing) > 0 && !missing;
    db_ = store_.openDatabase();
    exitSub_ = services_.app.onExit([this] { db_.close(); });
    if (!db_.isOpen() || !hadData) return;
    const util::Query check = db_.query("PRAGMA quick_check");
    const int code = check.result.code & 0xff;
    const bool damaged = code == kSqliteCorrupt || code == kSqliteNotADb ||
                         (check.result && (check.rows.empty() || check.rows[0].empty() || check.rows[0][0] != "ok"));
    if (!damaged) return;
    db_.close();
    // A damaged file is kept aside, never silently replaced.
    const std::string aside = store_.setAside();
    if (aside.empty()) {
        storeAlert("Error inesperado:\nEl archivo data.db está dañado y no se pudo apartar.");
        db_ = store_.openDatabase();
        return;
    }
    client_.log("UTIL: data.db dañado, guardado como " + aside);
    storeAlert("El archivo de configuración estaba dañado. Se guardó como " +
               std::filesystem::path(aside).filename().string() + " y se creó uno nuevo.");
    db_ = store_.openDatabase();
}

void App::storeAlert(const std::string& message) {
    if (storeAlertOpen_) return;  // one store alert at a time
    storeAlertOpen_ = true;
    client_.alertContinuarSalir(std::string(util::kTitleMensaje), message, [this, chain = weakChain()] {
        if (!chain.expired() && chain.lock()->app) storeAlertOpen_ = false;
    });
}

std::weak_ptr<App::Chain> App::weakChain() const { return chain_; }

void App::later(void (App::*step)()) {
    services_.runtime.post(kNextStep, [chain = weakChain(), step] {
        if (auto c = chain.lock(); c && c->app) (c->app->*step)();
    });
}

void App::sendStep(const util::Call& call, void (App::*handler)(const platform::HttpReply&)) {
    (void)client_.send(call, [chain = weakChain(), handler](platform::HttpReply reply) {
        if (auto c = chain.lock(); c && c->app) (c->app->*handler)(reply);
    });
}

std::string App::statusBase() const {
    std::string base = store_.getURLBug();
    return base.empty() ? settings_.statusUrl : base;
}

// ---- step 5: project URL lookup

void App::getUrlProject() {
    const std::string client = util::getUrlEnconding(build::kClientCode);
    sendStep({.path = std::string(kLookupPath) + client + "&app_version=" + store_.getAppVersion(),
              .body = util::encoded(util::jsonBodyFetch()),
              .timeout = util::kTimeoutLong,
              .tokenKind = util::Token::None,
              .base = statusBase()},
             &App::onProjectUrl);
}

void App::onProjectUrl(const platform::HttpReply& reply) {
    const util::Outcome outcome = client_.validateResponse(reply, false, false);
    const Json& url = util::field(util::firstRow(outcome.data), kUrlProyecto);
    if (outcome && usableProjectUrl(url)) {
        client_.log("UTIL: " + util::text(url));
        store_.setUrlApp(util::text(url));
    } else {
        store_.setUrlApp(settings_.projectUrl);
    }
    later(&App::storeProjectUrl);
}

// ---- step 6

void App::storeProjectUrl() {
    client_.log("MAIN: " + store_.getUrlApp());
    if (const auto stored = store_.updateTableConfigurationUrl(db_, store_.getUrlApp()); !stored) {
        storeAlert("Error inesperado:\n" + stored.message);
    }
    store_.setColorDef(std::string(build::kDefaultColour));
    validateStatusProject();
}

// ---- step 7: project status

void App::validateStatusProject() {
    sendStep({.path = std::string(kStatusPath) + util::getUrlEnconding(build::kClientCode),
              .body = util::encoded(util::jsonBodyFetch()),
              .timeout = util::kTimeoutLong,
              .tokenKind = util::Token::None,
              .base = statusBase()},
             &App::onStatus);
}

void App::onStatus(const platform::HttpReply& reply) {
    const util::Outcome outcome = client_.validateResponse(reply, false, false);
    const Json& row = util::firstRow(outcome.data);
    if (outcome && util::totalRows(outcome.data) > 0 && !row.is_null() && !util::truthy(row, kEstado)) {
        // The project is switched off: its message, and nothing else.
        client_.alert(std::string(util::kTitleMensaje), util::text(row, kMensaje), {std::string(util::kButtonOk)});
        return;
    }
    fetchColor();
}

// ---- step 8: colour

void App::fetchColor() {
    const Session& s = session_;
    const auto value = [](const std::optional<std::string>& v) { return v ? Json(*v) : Json(); };
    sendStep({.path = std::string(kColourPath),
              .body = util::encoded(util::jsonBodyLogin(value(s.nomUsuario), value(s.pasUsuario), value(s.imei))),
              .timeout = util::kTimeoutColour,
              .tokenKind = util::Token::None},
             &App::onColour);
}

void App::onColour(const platform::HttpReply& reply) {
    const util::Outcome outcome = client_.validateResponse(reply, false, false);
    // The decision's millisecond runs while the colour goes to the disk: it
    // can only come once this handler has returned, the colour stored.
    later(&App::decide);
    // No table or no rows announced: the default. Rows announced but no
    // `response` sent match neither case, and the stored colour stays.
    if (!outcome || util::totalRows(outcome.data) == 0) store_.setColorApp(std::nullopt);
    // Every row would store its colour in turn, so the last row decides: its
    // colour (or the default) is stored once, however many rows came.
    if (const auto rows = util::rowsOf(outcome.data); !rows.empty()) {
        const Json& colour = util::field(rows.back(), kPriColApp);
        store_.setColorApp(colour.is_string() ? util::Text(util::text(colour)) : std::nullopt);
    }
}

// ---- step 9: decision

void App::decide() {
    const util::Text token = store_.getJsonUsuario();
    if (!token || *token == "-1") return openIntro();
    fetchImagePhoto(
        context_,
        [chain = weakChain()] {
            if (auto c = chain.lock(); c && c->app) c->app->fetchProfiles();
        },
        [chain = weakChain()] {
            if (auto c = chain.lock(); c && c->app) c->app->openIntro();
        });
}

void App::openIntro() { services_.screens.open("intro", platform::Transition::CrossFade); }

// ---- step 11: profile fetch and routing

void App::fetchProfiles() {
    sendStep({.path = std::string(kProfilePath), .body = util::encoded(util::jsonBodyFetchPerfil())},
             &App::onProfiles);
}

void App::onProfiles(const platform::HttpReply& reply) {
    // A refused automatic sign-in leads to the intro once its alert is closed,
    // never to an empty window.
    const util::Outcome outcome = client_.validateResponse(reply, true, true, [chain = weakChain()] {
        if (auto c = chain.lock(); c && c->app) c->app->openIntro();
    });
    if (!outcome) {
        if (!outcome.alertShown) openIntro();
        return;
    }
    if (!routeProfiles(context_, outcome.data)) openIntro();
}

}  // namespace core
