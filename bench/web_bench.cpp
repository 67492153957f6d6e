// The web app's performance in a headless Chromium that runs its page at a quarter of this machine's
// speed (CPU throttling 4×, as phone-class hardware), in phone emulation, on the demo service serving
// the web build:
//   - load: navigation start → the first frame painted once the intro is built, against a bare page
//     from the same server that paints one canvas frame, both cold (no HTTP cache, no service worker:
//     a first visit), then both warm (the installed app opened again, through its service worker);
//     and, cold beside them, a page that only fetches, compiles and instantiates the app's module before
//     its one frame: what the module alone costs, before the app's code runs at all;
//   - frames: the time of each frame callback during forward slides from the menu, and during flicks
//     through a list of 1000 rows (the service's reply widened to 1000 rows on its way to the page),
//     against the frame callback of the bare page that only clears and fills its canvas;
//   - transfer: the shell's files, raw and gzip.
//
//   telva_web_bench --web DIR [--rounds N] [--frames FILE]
//
// Prints a table in the form docs/performance.md keeps. --frames appends every frame measured to FILE,
// one "slide MS" or "scroll MS" line each, so that several runs can be pooled: a p99 of one run is the
// second-worst of a couple of hundred frames.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numeric>
#include <string>
#include <vector>

#include "core/util/bodies.h"
#include "core/util/files.h"
#include "web.h"
#include "web/phone.h"
#include "web/web_app.h"

namespace {

namespace fs = std::filesystem;
using web::Json;

constexpr double kThrottle = 4;
constexpr int kRows = 1000;

// Installed before any script of the page: times every animation-frame callback (while recording) and
// notes when the first frame is painted once the intro is built (on the bare page: its first frame).
constexpr const char* kProbe = R"((() => {
  const probe = window.__telvaBench = {ready: /\/(bare|module)\.html$/.test(location.pathname), visibleAt: null,
                                       frames: [], recording: false, lastFrame: 0, firstLine: null, introAt: null};
  const log = console.log;
  console.log = function(...args) {
    if (probe.firstLine === null) probe.firstLine = performance.now();  // the first reply's line: main() logs nothing before
    if (!probe.ready && String(args[0]).startsWith('FILE: intro')) {
      probe.ready = true;
      probe.introAt = performance.now();
    }
    return log.apply(this, args);
  };
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => raf((time) => {
    const start = performance.now();
    callback(time);
    const end = performance.now();
    probe.lastFrame = end;
    if (probe.recording) probe.frames.push(end - start);
    if (probe.visibleAt === null && probe.ready) probe.visibleAt = end;
  });
})())";

// One canvas frame at the device's pixel ratio, like the app's first frame but with nothing to load;
// `bench(n)` then paints n more frames that only clear and fill, the floor of a frame's cost.
constexpr const char* kBarePage = R"(<!DOCTYPE html>
<html lang="es"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1, maximum-scale=1, user-scalable=no">
<style>html, body { margin: 0; height: 100%; overflow: hidden; } canvas { position: fixed; left: 0; top: 0; }</style>
</head><body><canvas id="c"></canvas><script>
const c = document.getElementById('c'), k = devicePixelRatio || 1;
c.width = innerWidth * k; c.height = innerHeight * k;
c.style.width = innerWidth + 'px'; c.style.height = innerHeight + 'px';
const g = c.getContext('2d');
function paint() { g.fillStyle = '#ffffff'; g.fillRect(0, 0, c.width, c.height);
                   g.fillStyle = '#B42A2A'; g.fillRect(0, 0, c.width, c.height * 0.09); }
if (!window.telvaModuleOnly) requestAnimationFrame(paint);
window.bench = (n) => new Promise((done) => { const step = () => { paint(); if (--n > 0) requestAnimationFrame(step); else done(); };
                                              requestAnimationFrame(step); });
</script></body></html>
)";

// Makes the bare page paint its frame once the app's module is fetched, compiled and instantiated as
// index.html does it, every import a stand-in that does nothing: main() never runs.
constexpr const char* kModuleScript = R"(<script>
window.telvaModuleOnly = WebAssembly.compileStreaming(fetch('telva.wasm', {credentials: 'same-origin'}))
  .then((module) => WebAssembly.instantiate(module, new Proxy({}, {get: () => new Proxy({}, {get: () => () => 0})})))
  .then(() => requestAnimationFrame(() => paint()));
</script>)";

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size())))];
}

struct Figures {
    // The app's load by step (ms from navigation start): module fetched, first reply logged, intro built.
    std::vector<double> wasmFetched, firstLine, introBuilt;
    std::vector<double> appLoad, bareLoad, moduleLoad, slideFrames, scrollFrames, floorFrames;
    std::vector<double> installedLoad, bareWarmLoad;  // both with their caches warm, the app's service worker in place
    std::size_t codeRaw = 0, codeGzip = 0, shellRaw = 0, shellGzip = 0;
};

// ---- load

double loadOnce(web::Page& page, const std::string& url) {
    page.navigate(url);
    if (!page.waitFor("window.__telvaBench && window.__telvaBench.visibleAt !== null", web::Seconds(60))) {
        throw std::runtime_error("no first frame from " + url + "\n" + page.console());
    }
    return page.evaluate("window.__telvaBench.visibleAt").get<double>();
}

// Each load in a tab of its own, opened for it and closed after it, as a user opens the app: a page that
// follows another in the same tab finds that page's work still in its process (its compiled module
// among it, in memory) and loads faster than anyone opening the app ever does. No DevTools console
// either: it makes every line the app logs cost more than on a phone.
struct Load {
    double visible = 0, wasmFetched = 0, firstLine = 0, introBuilt = 0;
};

Load loadInNewTab(web::Browser& browser, const web::Device& device, const std::string& url, bool cold) {
    const auto tab = browser.newPage();
    web::emulate(*tab, device);
    tab->send("Runtime.disable");
    tab->send("Emulation.setCPUThrottlingRate", {{"rate", kThrottle}});
    tab->send("Page.addScriptToEvaluateOnNewDocument", {{"source", kProbe}});
    tab->send("Network.enable");
    tab->send("Network.setCacheDisabled", {{"cacheDisabled", cold}});
    tab->send("Network.setBypassServiceWorker", {{"bypass", cold}});
    // A first visit finds nothing of the last one: no store in IndexedDB (so data.db is made again),
    // no service worker, no caches.
    if (cold) {
        const auto origin = url.substr(0, url.find('/', url.find("//") + 2));
        tab->send("Storage.clearDataForOrigin", {{"origin", origin}, {"storageTypes", "all"}});
    }
    Load load;
    load.visible = loadOnce(*tab, url);
    const auto steps = tab->evaluate(
        "[(performance.getEntriesByType('resource').find((e) => e.name.endsWith('telva.wasm')) || {}).responseEnd || 0,"
        " window.__telvaBench.firstLine || 0, window.__telvaBench.introAt || 0]");
    load.wasmFetched = steps[0].get<double>();
    load.firstLine = steps[1].get<double>();
    load.introBuilt = steps[2].get<double>();
    return load;
}

void measureLoads(web::Browser& browser, const web::Device& device, const std::string& origin, int rounds,
                  Figures& figures) {
    for (int i = 0; i < rounds; ++i) {
        figures.bareLoad.push_back(loadInNewTab(browser, device, origin + "bare.html", true).visible);
        figures.moduleLoad.push_back(loadInNewTab(browser, device, origin + "module.html", true).visible);
        const auto app = loadInNewTab(browser, device, origin, true);
        figures.appLoad.push_back(app.visible);
        figures.wasmFetched.push_back(app.wasmFetched);
        figures.firstLine.push_back(app.firstLine);
        figures.introBuilt.push_back(app.introBuilt);
    }
}

// The installed app as its user opens it again: the shell from the service worker, the browser's caches
// warm after a few visits (with whatever code the browser keeps for a page it has seen); the bare page
// from a warm cache likewise.
void measureInstalledLoads(web::Browser& browser, const web::Device& device, const std::string& origin, int rounds,
                           Figures& figures) {
    for (int i = 0; i < 3; ++i) loadInNewTab(browser, device, origin, false);
    loadInNewTab(browser, device, origin + "bare.html", false);
    for (int i = 0; i < rounds; ++i) {
        figures.bareWarmLoad.push_back(loadInNewTab(browser, device, origin + "bare.html", false).visible);
        figures.installedLoad.push_back(loadInNewTab(browser, device, origin, false).visible);
    }
}

// ---- frames

void record(web::Page& page, bool on) {
    page.evaluate(std::string("window.__telvaBench.recording = ") + (on ? "true" : "false"));
}

std::vector<double> takeFrames(web::Page& page) {
    const auto frames = page.evaluate("(() => { const f = window.__telvaBench.frames; window.__telvaBench.frames = []; return f; })()");
    return frames.get<std::vector<double>>();
}

void measureFloor(web::WebApp& app, Figures& figures) {
    auto& page = app.page();
    page.navigate(app.url() + "bare.html");
    record(page, true);
    page.evaluate("bench(120)");
    record(page, false);
    figures.floorFrames = takeFrames(page);
}

void measureSlides(web::WebApp& app, int rounds, Figures& figures) {
    auto& page = app.page();
    for (int i = 0; i < rounds; ++i) {
        if (!app.waitForScreen("ScreenMenu")) throw std::runtime_error("not on the menu\n" + app.describe());
        record(page, true);
        if (!app.tapImage("images/notas.png") || !app.waitForScreen("notas")) {
            throw std::runtime_error("no grades screen\n" + app.describe());
        }
        record(page, false);
        const auto frames = takeFrames(page);
        figures.slideFrames.insert(figures.slideFrames.end(), frames.begin(), frames.end());
        if (!app.tapImage("images/volver.png")) throw std::runtime_error("no back button\n" + app.describe());
    }
}

// The course list of the traffic light, its reply widened to kRows rows as it reaches the page.
void openWideList(web::WebApp& app) {
    auto& page = app.page();
    page.send("Fetch.enable", {{"patterns", Json::array({{{"urlPattern", "*/notf81/srcsemaforo/fetch*"},
                                                          {"requestStage", "Response"}}})}});
    if (!app.tapImage("images/semaforo.png") || !app.waitForScreen("semaforo")) {
        throw std::runtime_error("no traffic light\n" + app.describe());
    }
    const auto from = page.mark();
    if (!app.tapText("Ingeniería de Sistemas")) throw std::runtime_error("no program row\n" + app.describe());
    const auto paused = page.waitForEvent("Fetch.requestPaused", from);
    const auto id = paused["requestId"].get<std::string>();
    const auto reply = page.send("Fetch.getResponseBody", {{"requestId", id}});
    std::string body = reply["body"].get<std::string>();
    if (reply.value("base64Encoded", false) && !core::util::base64Decode(reply["body"].get<std::string>(), body)) {
        throw std::runtime_error("reply body is not Base64");
    }
    auto json = Json::parse(body);
    const auto rows = json["response"];
    json["response"] = Json::array();
    for (int i = 0; i < kRows; ++i) {
        auto row = rows.at(std::size_t(i) % rows.size());
        row["nom_materia"] = "Asignatura " + std::to_string(i + 1);
        json["response"].push_back(std::move(row));
    }
    // The screen shows no more rows than the reply's endRow says: it goes up with the rows.
    json["totalRows"] = kRows;
    json["endRow"] = kRows;
    page.send("Fetch.fulfillRequest", {{"requestId", id}, {"responseCode", 200},
                                       {"responseHeaders", Json::array({{{"name", "Content-Type"}, {"value", "application/json"}}})},
                                       {"body", core::util::base64(json.dump())}});
    page.send("Fetch.disable");
    if (!app.waitForScreen("semaforo2") || !app.waitForText("Asignatura 1")) {
        throw std::runtime_error("no wide list\n" + app.describe());
    }
}

void measureScroll(web::WebApp& app, int flicks, Figures& figures) {
    auto& page = app.page();
    const auto& device = app.device();
    const double x = device.width / 2.0, from = device.height * 0.75, to = device.height * 0.35;
    for (int i = 0; i < flicks; ++i) {
        record(page, true);
        app.finger().drag(x, from, x, to, 6, 16);
        if (!app.waitSettled(web::Seconds(60))) throw std::runtime_error("the list never stopped");
        record(page, false);
        const auto frames = takeFrames(page);
        figures.scrollFrames.insert(figures.scrollFrames.end(), frames.begin(), frames.end());
    }
    if (app.shows("Asignatura 1")) throw std::runtime_error("the flicks did not move the list\n" + app.describe());
    // Each flick coasts far into the list and none meets its end: every frame recorded is a scroll's.
    if (app.shows("Asignatura " + std::to_string(kRows))) throw std::runtime_error("the flicks met the list's end\n" + app.describe());
}

// ---- transfer

void measureShell(const fs::path& dir, Figures& figures) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const auto name = entry.path().filename().string();
        if (!entry.is_regular_file() || name == "config.json" || name == "bare.html" || name == "module.html") continue;
        const auto bytes = core::util::readFile(entry.path().string()).value_or("");
        const auto gz = demo::gzip(bytes).size();  // as the demo service sends it
        figures.shellRaw += bytes.size();
        figures.shellGzip += gz;
        if (name == "index.html" || name == "telva.js" || name == "telva.wasm") {
            figures.codeRaw += bytes.size();
            figures.codeGzip += gz;
        }
    }
}

void appendFrames(const fs::path& file, const Figures& f) {
    std::ofstream out(file, std::ios::app);
    for (const double ms : f.slideFrames) out << "slide " << ms << '\n';
    for (const double ms : f.scrollFrames) out << "scroll " << ms << '\n';
}

void printTable(const Figures& f) {
    const double app = median(f.appLoad), bare = median(f.bareLoad);
    const double slide = percentile(f.slideFrames, 0.99), scroll = percentile(f.scrollFrames, 0.99);
    const double floor = percentile(f.floorFrames, 0.99);
    const auto yes = [](bool met) { return met ? "yes" : "**no**"; };
    std::printf("| measure | figure | floor (same run) | ratio | goal | met? |\n|---|---|---|---|---|---|\n");
    std::printf("| navigation → first painted `intro` frame (median of %zu, cold) | %.0f ms | %.0f ms (bare page, one canvas frame) | %.2f× | ≤ 1.5× | %s |\n",
                f.appLoad.size(), app, bare, app / bare, yes(app <= 1.5 * bare));
    const double module = median(f.moduleLoad);
    std::printf("| the same, a page with the app's module alone (fetched, compiled, instantiated; main() not run), cold | %.0f ms | %.0f ms | %.2f× | reported | — |\n",
                module, bare, module / bare);
    const double installed = median(f.installedLoad), bareWarm = median(f.bareWarmLoad);
    std::printf("| navigation → first painted `intro` frame, installed (service worker, warm caches; median of %zu) | %.0f ms | %.0f ms (bare page, warm cache) | %.2f× | ≤ 1.5× | %s |\n",
                f.installedLoad.size(), installed, bareWarm, installed / bareWarm, yes(installed <= 1.5 * bareWarm));
    std::printf("| frame p99, forward slide menu → grades (%zu frames) | %.2f ms (p50 %.2f) | %.2f ms (bare canvas frame) | %.1f× | < 8 ms | %s |\n",
                f.slideFrames.size(), slide, percentile(f.slideFrames, 0.5), floor, slide / floor, yes(slide < 8));
    std::printf("| frame p99, momentum scroll of %d rows (%zu frames) | %.2f ms (p50 %.2f) | %.2f ms | %.1f× | < 8 ms | %s |\n",
                kRows, f.scrollFrames.size(), scroll, percentile(f.scrollFrames, 0.5), floor, scroll / floor, yes(scroll < 8));
    std::printf("\nThe app's load by step (medians, ms from navigation start): telva.wasm fetched %.0f, the first "
                "reply logged %.0f, intro built %.0f, first intro frame painted %.0f.\n\n",
                median(f.wasmFetched), median(f.firstLine), median(f.introBuilt), app);
    std::printf("| shell transfer: html + js + wasm | %.0f KiB gzip (%.0f KiB raw) | — | — | reported | — |\n",
                double(f.codeGzip) / 1024, double(f.codeRaw) / 1024);
    std::printf("| shell transfer: everything the service worker keeps | %.0f KiB gzip (%.0f KiB raw) | — | — | reported | — |\n",
                double(f.shellGzip) / 1024, double(f.shellRaw) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    fs::path webDir, framesFile;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--web") webDir = argv[i + 1];
        if (flag == "--rounds") rounds = std::max(1, std::atoi(argv[i + 1]));
        if (flag == "--frames") framesFile = argv[i + 1];
    }
    if (webDir.empty() || !fs::exists(webDir / "index.html")) {
        std::fprintf(stderr, "usage: telva_web_bench --web DIR [--rounds N]   (DIR: scripts/web.sh's build/web)\n");
        return 2;
    }
    // The bare page is served from a copy of the build, so both come from the same server.
    const auto served = fs::temp_directory_path() / ("telva-web-bench-" + std::to_string(getpid()));
    fs::remove_all(served);
    fs::copy(webDir, served, fs::copy_options::recursive);
    std::ofstream(served / "bare.html") << kBarePage;
    std::string modulePage = kBarePage;
    modulePage.insert(modulePage.find("<head>") + 6, kModuleScript);
    std::ofstream(served / "module.html") << modulePage;
    Figures figures;
    int status = EXIT_SUCCESS;
    try {
        measureShell(webDir, figures);
        web::WebApp app(served, web::Device::phone(), served / "shots");
        app.page().send("Page.addScriptToEvaluateOnNewDocument", {{"source", kProbe}});
        app.page().send("Emulation.setCPUThrottlingRate", {{"rate", kThrottle}});
        {
            // A browser of its own: its tabs see nothing of the one the frames are measured in.
            web::Browser loads;
            measureLoads(loads, app.device(), app.url(), rounds, figures);
            measureInstalledLoads(loads, app.device(), app.url(), rounds, figures);
        }
        measureFloor(app, figures);
        app.firstLaunchInto(web::kStudent, "ScreenMenu");
        measureSlides(app, rounds, figures);
        if (!app.waitForScreen("ScreenMenu")) throw std::runtime_error("not back on the menu\n" + app.describe());
        openWideList(app);
        measureScroll(app, 3, figures);
        printTable(figures);
        if (!framesFile.empty()) appendFrames(framesFile, figures);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "telva_web_bench: %s\n", e.what());
        status = EXIT_FAILURE;
    }
    fs::remove_all(served);
    return status;
}
