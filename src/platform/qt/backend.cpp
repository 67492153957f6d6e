#include "platform/qt/backend.h"

#include <thread>
#include <utility>

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QTimer>

#include "platform/key_dispatch.h"
#include "platform/key_input.h"
#include "platform/qt/app_control.h"
#include "platform/qt/console_log.h"
#include "platform/qt/content_window.h"
#include "platform/qt/desktop_device.h"
#include "platform/qt/desktop_dirs.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/exit_signals.h"
#include "platform/qt/font_metrics.h"
#include "platform/qt/frame_scheduler.h"
#include "platform/qt/icon_files.h"
#include "platform/qt/image_cache.h"
#include "platform/qt/message_box_alerts.h"
#include "platform/qt/network_http.h"
#include "platform/qt/stage_painter.h"
#include "platform/qt/tcp_reachability.h"
#include "platform/runtime.h"
#include "platform/screen_manager.h"
#include "platform/services.h"
#include "platform/stage.h"

namespace platform::qt {

// Declaration order is destruction order reversed, and it matters: the screen
// manager and then the pending requests (whose handlers may hold the last
// reference to a screen) go first, while the stage, keys, app and runtime that
// screens unsubscribe from on the way out are still alive.
struct Backend::Parts {
    Parts(ScreenRegistry& registry, const SettingLookup& settings)
        : clock(runtime),
          dirs(settings),
          images(dirs.resourceDir()),
          stage(metrics, images),
          exitSignals(app),
          input(stage, app),
          window(stage, clock, images, metrics, input),
          frames(runtime, clock, stage, window),
          http(clock),
          alerts(window, clock, runtime, stage),
          reachability(clock),
          device(dirs.documentsDir(), [this] { return window.display(); }),
          services{runtime, stage, screens, http, alerts, reachability, device, dirs, keys, app, log, metrics},
          screens(services, registry) {
        window.onClose = [this] { app.requestExit(); };
        frames.onStill = [this] { http.releaseFreedMemory(); };
        if (const auto limit = readSetting(settings, "TELVA_MAX_REPLY_MB")) http.setMaxReplyMegabytes(*limit);
    }

    Runtime runtime;
    EventClock clock;
    ConsoleLog log;
    DesktopDirs dirs;
    FontMetrics metrics;
    ImageCache images;
    Stage stage;
    KeyDispatch keys;
    AppControl app;
    ExitSignals exitSignals;  // SIGTERM and SIGINT end the app through `app`
    KeyInput input;
    ContentWindow window;
    FrameScheduler frames;
    NetworkHttp http;
    MessageBoxAlerts alerts;
    TcpReachability reachability;
    DesktopDevice device;
    std::unique_ptr<SingleInstance> instance;  // only in the app itself, once claimed
    Services services;
    ScreenManager screens;  // bound into `services` before it is built; only used after
    std::thread warmUp;     // StagePainter::warmUpFills, while the start-up goes on
    std::thread bus;        // the session bus connected, while the start-up goes on (X11, Wayland)
    std::thread fonts;      // StagePainter::warmUpFonts, once the first screen is up
    bool laterDone = false;
};

namespace {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    if (QCoreApplication::instance()) return nullptr;
    QCoreApplication::setApplicationName(QStringLiteral("telva"));
    // Lets the desktop match the window to the installed launcher entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(TELVA_APP_ID));
    return std::make_unique<QApplication>(argc, argv);
}

// The launcher's icon, drawn by the artwork build, at the sizes it renders.
QIcon appIcon(const std::string& resourceDir) {
    const auto path = [&](const char* file) { return QString::fromStdString(resourceDir + "/" + file); };
    return iconFromFiles(
        {{path("icons/telva-48.png"), 48}, {path("icons/telva-128.png"), 128}, {path("icons/telva-256.png"), 256}});
}

// Under X11 and Wayland, Qt's accessibility bridge connects to the session
// bus the first time anything asks whether an assistive tool is listening,
// and the event thread waits until it is connected: where no bus runs yet,
// until one has been launched, tens of milliseconds. Connected first on a
// thread of its own, that happens while the start-up's requests are out, and
// the bridge finds the connection made.
bool bridgesToTheSessionBus() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

// Work that the first screen does not need waits until it has been painted,
// or this long when the start-up shows no screen (an alert only): with few
// processors it would slow the start-up's requests down.
constexpr int kLaterWorkAtTheLatestMs = 1000;

}  // namespace

Backend::Backend(int& argc, char** argv, ScreenRegistry& registry, const SettingLookup& settings)
    : app_(makeApplication(argc, argv)), parts_(std::make_unique<Parts>(registry, settings)) {
    parts_->window.setWindowIcon(appIcon(parts_->dirs.resourceDir()));
    parts_->warmUp = std::thread(&StagePainter::warmUpFills);
    if (bridgesToTheSessionBus()) parts_->bus = std::thread([] { (void)QDBusConnection::sessionBus(); });
}

Backend::~Backend() {
    for (std::thread* thread : {&parts_->warmUp, &parts_->bus, &parts_->fonts}) {
        if (thread->joinable()) thread->join();
    }
    parts_->app.fireExit();
    parts_.reset();
}

Services& Backend::services() { return parts_->services; }

SingleInstance::Launch Backend::claimInstance() {
    parts_->instance = std::make_unique<SingleInstance>(parts_->dirs.documentsDir());
    return parts_->instance->claim([this] {
        auto& window = parts_->window;
        parts_->log.line("INSTANCIA: otra ejecución abrió el mismo directorio de datos; esta ventana pasa al frente");
        window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
        window.show();
        window.raise();
        window.activateWindow();
    });
}

int Backend::run() {
    // Qt caps a window's first size at two thirds of the screen; ours wants
    // the screen's height.
    if (!parts_->window.testAttribute(Qt::WA_Resized)) parts_->window.resize(parts_->window.sizeHint());
    // Qt starts a request from the event loop: let the start-up's first one
    // leave now, so the window comes up while it is on its way.
    QCoreApplication::sendPostedEvents();
    parts_->window.onFirstScreen = [this] { laterWork(); };
    QTimer::singleShot(kLaterWorkAtTheLatestMs, &parts_->window, [this] { laterWork(); });
    parts_->window.show();
    parts_->clock.sync();
    return QApplication::exec();
}

void Backend::laterWork() {
    if (std::exchange(parts_->laterDone, true)) return;
    parts_->window.onFirstScreen = nullptr;
    if (parts_->instance) parts_->instance->listen();
    parts_->fonts = std::thread(&StagePainter::warmUpFonts);
}

ContentWindow& Backend::window() { return parts_->window; }
FrameScheduler& Backend::frames() { return parts_->frames; }
NetworkHttp& Backend::http() { return parts_->http; }
MessageBoxAlerts& Backend::alerts() { return parts_->alerts; }

}  // namespace platform::qt
