// The installable app shell in a real headless Chromium in phone emulation: the manifest and icons make
// the page installable, the service worker keeps exactly the shell (never a service reply), the shell
// opens with the server gone, and a new build replaces the kept shell.
//
// The shell here is a stand-in page beside the real manifest, icons and service worker, served from a
// folder by a plain static server, so the test needs nothing but the shell's own files.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "web/cdp.h"
#include "web/phone.h"

namespace {

namespace fs = std::filesystem;
using web::Json;

const fs::path kShellSource = fs::path(TELVA_SOURCE_DIR) / "src/platform/web/shell";
const fs::path kResources = TELVA_RESOURCE_OUT;

void writeText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the build's step that writes sw.js into a finished folder.
void writeServiceWorker(const fs::path& dir) {
    const std::string command = std::string(TELVA_CMAKE_COMMAND) + " -DWEB_DIR=" + dir.string() +
                                " -DTEMPLATE=" + (kShellSource / "sw.js.in").string() + " -P " +
                                (kShellSource / "shell.cmake").string() + " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A folder laid out as the web build lays out its own: page, script, images, icons, manifest, settings.
void writeShell(const fs::path& dir, const std::string& build) {
    writeText(dir / "index.html",
              "<!doctype html><html lang=\"es\"><head><meta charset=\"utf-8\">"
              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
              "<link rel=\"manifest\" href=\"manifest.webmanifest\">"
              "<link rel=\"apple-touch-icon\" href=\"resources/icons/apple-touch-icon.png\">"
              "<title>TELVA</title></head><body><canvas width=\"16\" height=\"16\"></canvas>"
              "<script src=\"telva.js\"></script></body></html>");
    // As the app does: its settings first, then the service worker.
    writeText(dir / "telva.js", "window.shellBuild = '" + build + "';\n"
                                "window.settings = fetch('config.json', {cache: 'no-store'}).then((r) => r.json());\n"
                                "navigator.serviceWorker.register('sw.js');\n");
    fs::copy_file(kShellSource / "manifest.webmanifest", dir / "manifest.webmanifest", fs::copy_options::overwrite_existing);
    for (const auto* icon : {"icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png"}) {
        fs::create_directories(dir / "resources/icons");
        fs::copy_file(kResources / "icons" / icon, dir / "resources/icons" / icon, fs::copy_options::overwrite_existing);
    }
    fs::create_directories(dir / "resources/images");
    fs::copy_file(kResources / "images/volver.png", dir / "resources/images/volver.png",
                  fs::copy_options::overwrite_existing);
    writeText(dir / "config.json", "{\"statusUrl\": \"http://127.0.0.1/\"}");
    writeServiceWorker(dir);
}

// The folder served over loopback, with one service-like path that answers every method. Stopping it
// and starting it again keeps the port, so the page keeps its origin (and its service worker).
class StaticServer {
public:
    explicit StaticServer(fs::path dir) : dir_(std::move(dir)) {}
    ~StaticServer() { stop(); }

    void start() {
        server_ = std::make_unique<httplib::Server>();
        server_->set_mount_point("/", dir_.string());
        // One request per connection: stopping then waits for no idle keep-alive connection.
        server_->set_keep_alive_max_count(1);
        server_->set_file_extension_and_mimetype_mapping("webmanifest", "application/manifest+json");
        const auto reply = [this](const httplib::Request&, httplib::Response& res) {
            ++serviceCalls_;
            res.set_content("{\"status\": 0, \"response\": [{\"nota\": 4.5}]}", "application/json");
        };
        server_->Get("/demo/services/notas", reply);
        server_->Post("/demo/services/notas", reply);
        port_ = port_ ? (server_->bind_to_port("127.0.0.1", port_) ? port_ : -1) : server_->bind_to_any_port("127.0.0.1");
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::yield();
    }
    void stop() {
        if (!server_) return;
        server_->stop();
        thread_.join();
        server_.reset();
    }
    [[nodiscard]] std::string url(const std::string& path = "/") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    [[nodiscard]] int serviceCalls() const { return serviceCalls_; }

private:
    fs::path dir_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> serviceCalls_ = 0;
};

// What the shell's caches hold, by cache name: the paths of their entries.
constexpr const char* kCachedPaths = R"((async () => {
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    out[name] = (await cache.keys()).map((r) => new URL(r.url).pathname).sort();
  }
  return out;
})())";

constexpr const char* kControlled = "navigator.serviceWorker.controller !== null";

class ShellTest : public ::testing::Test {
protected:
    // One browser for the suite: every test serves its own port, so each has an origin (and service
    // worker, caches, store) of its own.
    static void SetUpTestSuite() { browser_ = std::make_unique<web::Browser>(); }
    static void TearDownTestSuite() { browser_.reset(); }

    void SetUp() override {
        if (!fs::exists(kResources / "icons/icon-192.png")) GTEST_SKIP() << "the artwork is built with TELVA_APP=ON";
        dir_ = fs::temp_directory_path() / ("telva-shell-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        writeShell(dir_, "v1");
        server_ = std::make_unique<StaticServer>(dir_);
        server_->start();
        page_ = browser_->newPage();
        web::emulate(*page_, web::Device::phone());
    }
    void TearDown() override {
        page_.reset();
        server_.reset();
        fs::remove_all(dir_);
    }
    // The first visit: the worker installs, keeps the shell and takes the page over; the next load is
    // the first that goes through it.
    void visitOnce() {
        page_->navigate(server_->url());
        ASSERT_TRUE(page_->waitFor(kControlled)) << page_->console();
        page_->reload();
        ASSERT_TRUE(page_->waitFor("window.settings")) << page_->console();
    }
    [[nodiscard]] std::set<std::string> shellPaths() const {
        // The page under the scope's own address too, where the browser's routes look for it.
        std::set<std::string> paths = {"/", "/index.html", "/telva.js", "/manifest.webmanifest", "/resources/images/volver.png"};
        for (const auto* icon : {"icon-192.png", "icon-512.png", "icon-maskable-512.png", "apple-touch-icon.png"}) {
            paths.insert(std::string("/resources/icons/") + icon);
        }
        return paths;
    }

    fs::path dir_;
    std::unique_ptr<StaticServer> server_;
    static inline std::unique_ptr<web::Browser> browser_;
    std::unique_ptr<web::Page> page_;
};

TEST_F(ShellTest, ManifestAndIconsMakeThePageInstallable) {
    visitOnce();
    const auto manifest = page_->send("Page.getAppManifest");
    EXPECT_EQ(manifest["errors"], Json::array()) << manifest.dump(2);
    const auto installability = page_->send("Page.getInstallabilityErrors");
    EXPECT_EQ(installability["installabilityErrors"], Json::array()) << installability.dump(2);

    const auto parsed = Json::parse(readText(kShellSource / "manifest.webmanifest"));
    EXPECT_EQ(parsed["display"], "standalone");
    EXPECT_EQ(parsed["orientation"], "portrait");
    EXPECT_EQ(parsed["theme_color"], "#B42A2A");
    // The launcher icons at the sizes phones ask for, and the one a launcher may cut to its own shape.
    const auto sizes = page_->evaluate(R"((async () => {
      const manifest = await (await fetch('manifest.webmanifest')).json();
      const out = [];
      for (const icon of manifest.icons) {
        const image = new Image();
        image.src = icon.src;
        await image.decode();
        out.push(icon.sizes + ' ' + icon.purpose + ' ' + image.naturalWidth + 'x' + image.naturalHeight);
      }
      const touch = new Image();
      touch.src = document.querySelector('link[rel=apple-touch-icon]').href;
      await touch.decode();
      out.push('apple-touch-icon ' + touch.naturalWidth + 'x' + touch.naturalHeight);
      return out;
    })())");
    EXPECT_EQ(sizes, Json::array({"192x192 any 192x192", "512x512 any 512x512", "512x512 maskable 512x512",
                                  "apple-touch-icon 180x180"}));
}

TEST_F(ShellTest, KeepsTheShellAndNeverAServiceReply) {
    visitOnce();
    // The page asks the service, as the app does, by both methods.
    EXPECT_EQ(page_->evaluate("fetch('/demo/services/notas?usuario=x').then((r) => r.json()).then((j) => j.status)"), 0);
    EXPECT_EQ(page_->evaluate("fetch('/demo/services/notas', {method: 'POST', body: 'e30='}).then((r) => r.status)"), 200);
    page_->reload();
    EXPECT_EQ(page_->evaluate("fetch('/demo/services/notas?usuario=x').then((r) => r.status)"), 200);
    EXPECT_EQ(page_->evaluate("window.settings.then((j) => j.statusUrl)"), "http://127.0.0.1/");
    EXPECT_EQ(server_->serviceCalls(), 3) << "a service reply came from somewhere else than the service";

    const auto caches = page_->evaluate(kCachedPaths);
    ASSERT_EQ(caches.size(), 2u) << caches.dump(2);  // this build's shell and the deployment settings
    for (const auto& [name, paths] : caches.items()) {
        SCOPED_TRACE(name);
        if (name == "telva-settings") {
            EXPECT_EQ(paths, Json::array({"/config.json"}));
            continue;
        }
        EXPECT_EQ(name.rfind("telva-shell-", 0), 0u);
        EXPECT_EQ(paths.get<std::set<std::string>>(), shellPaths());
    }
}

// Once installed, the browser reads the shell from the kept copy itself, without waiting for the worker to
// start and answer; the settings race the network against the worker, which keeps a copy for offline.
TEST_F(ShellTest, TheInstalledShellIsReadFromTheCacheAndTheSettingsFromTheNetwork) {
    visitOnce();
    page_->send("Network.enable");
    const auto from = page_->mark();
    page_->reload();
    ASSERT_TRUE(page_->waitFor("window.settings")) << page_->console();
    EXPECT_EQ(page_->evaluate("fetch('resources/images/volver.png').then((r) => r.status)"), 200);
    // The worker's route that matched and what answered: "fetch handler" or "network" without a route.
    const auto source = [&](const std::string& path) -> std::pair<std::string, std::string> {
        const auto event = page_->waitForEvent("Network.responseReceived", from, [&](const Json& params) {
            return params["response"].value("url", "") == server_->url(path);
        });
        if (event.is_null()) return {"not asked for", ""};
        const auto& response = event["response"];
        const auto route = response.value("serviceWorkerRouterInfo", Json::object());
        if (route.contains("matchedSourceType")) return {route["matchedSourceType"], route.value("actualSourceType", "")};
        return {response.value("fromServiceWorker", false) ? "fetch handler" : "network", ""};
    };
    using Answer = std::pair<std::string, std::string>;
    for (const auto* path : {"/", "/telva.js", "/resources/images/volver.png"}) {
        EXPECT_EQ(source(path), Answer("cache", "cache")) << path;
    }
    EXPECT_EQ(source("/config.json").first, "race-network-and-fetch-handler");
}

TEST_F(ShellTest, OpensWithTheServerGoneButTheServiceStaysUnreachable) {
    visitOnce();
    server_->stop();

    page_->reload();
    EXPECT_EQ(page_->evaluate("window.shellBuild"), "v1") << page_->console();
    EXPECT_EQ(page_->evaluate("document.title"), "TELVA");
    EXPECT_EQ(page_->evaluate("new Promise((ok) => { const i = new Image(); i.onload = () => ok(i.naturalWidth);"
                              " i.onerror = () => ok(0); i.src = 'resources/images/volver.png'; })"),
              96);
    // The settings are the last ones fetched; the service itself is a network error, not a kept reply.
    EXPECT_EQ(page_->evaluate("window.settings.then((j) => j.statusUrl)"), "http://127.0.0.1/");
    EXPECT_EQ(page_->evaluate("fetch('/demo/services/notas').then(() => 'answered', (e) => e.name)"), "TypeError");
}

TEST_F(ShellTest, ANewBuildReplacesTheKeptShell) {
    visitOnce();
    const auto first = readText(dir_ / "sw.js");
    writeServiceWorker(dir_);
    EXPECT_EQ(readText(dir_ / "sw.js"), first) << "an unchanged build must keep its service worker";

    writeShell(dir_, "v2");
    const auto second = readText(dir_ / "sw.js");
    ASSERT_NE(second, first);
    const auto at = second.find("const kVersion = \"") + 18;
    const auto version = second.substr(at, second.find('"', at) - at);
    // The next visit finds the new worker; it installs beside the old shell, takes over and drops it.
    page_->reload();
    ASSERT_TRUE(page_->waitFor("(await caches.keys()).filter((n) => n.startsWith('telva-shell-')).join() === "
                               "'telva-shell-" + version + "' && !(await navigator.serviceWorker.getRegistration()).waiting"))
        << page_->evaluate(kCachedPaths).dump() << page_->console();
    page_->reload();
    EXPECT_EQ(page_->evaluate("window.shellBuild"), "v2");

    server_->stop();
    page_->reload();
    EXPECT_EQ(page_->evaluate("window.shellBuild"), "v2") << "offline, the new shell opens";
}

}  // namespace
