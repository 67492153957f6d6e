#pragma once

// The native parts the app needs from its platform. Each is a narrow abstract
// class over std types and our own value types; src/platform/qt implements
// them for the real window and tests/sim deterministically for tests.

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/subscription.h"

namespace platform {

// ---- HTTP ------------------------------------------------------------------

struct HttpHeader {
    std::string name{}, value{};
    bool operator==(const HttpHeader&) const = default;
};

struct HttpRequest {
    std::string method{};  // "GET", "POST", "PUT", "DELETE"
    std::string url{};     // full URL including the query
    std::vector<HttpHeader> headers{};
    std::string body{};
    Millis timeout{0};  // 0: the backend's default transfer time-out
    bool operator==(const HttpRequest&) const = default;
};

enum class NetError { None, Network, TimedOut };

// A reply that reached us has error None and carries the status (200, 404,
// 500 …) and the body; an HTTP error status is not a network error.
struct HttpReply {
    NetError error = NetError::None;
    int status = 0;
    std::string body{};
    std::string errorText{};  // backend's description of a network error, for logs only
    // Downloads only: the reply came, but its file could not be written, so
    // nothing was put (or replaced) under the target name.
    bool saveFailed = false;
    [[nodiscard]] bool reached() const { return error == NetError::None; }
    [[nodiscard]] bool success() const { return reached() && status >= 200 && status < 300; }
    bool operator==(const HttpReply&) const = default;
};

std::ostream& operator<<(std::ostream& os, const HttpRequest& r);
std::ostream& operator<<(std::ostream& os, const HttpReply& r);

struct RequestHandle {
    std::uint64_t id = 0;
    bool operator==(const RequestHandle&) const = default;
};

struct Http {
    virtual ~Http() = default;
    // Never calls `done` before send() returns: the caller may still be
    // storing the handle. Requests are never cancelled by a screen change.
    [[nodiscard]] virtual RequestHandle send(HttpRequest request, std::function<void(HttpReply)> done) = 0;
    // Downloads the body of a 2xx reply into `targetPath`, atomically (a
    // temporary file renamed into place). The reply's body is left empty.
    [[nodiscard]] virtual RequestHandle download(HttpRequest request, std::string targetPath,
                                                 std::function<void(HttpReply)> done) = 0;
};

// ---- Alerts and the busy indicator -------------------------------------------

struct Alerts {
    virtual ~Alerts() = default;
    // Non-blocking; several may stack. `answered` gets the index of the
    // button pressed, in the order given (1 or 2 buttons).
    virtual void show(std::string title, std::string text, std::vector<std::string> buttons,
                      std::function<void(int button)> answered) = 0;
    // The native activity indicator over the content.
    virtual void setBusy(bool on) = 0;
};

// ---- Reachability ---------------------------------------------------------------

struct Reachability {
    virtual ~Reachability() = default;
    // Answers asynchronously whether the host of `url` accepts a connection.
    virtual void test(std::string url, std::function<void(bool reachable)> answered) = 0;
};

// ---- Device ---------------------------------------------------------------------

struct DeviceInfo {
    std::string identifier;    // stable per install
    std::string platformName;  // "Android", "iPhone OS", or the desktop OS name
    std::string model;         // e.g. "iPad"
    int pixelWidth = 768;
    double density = 160;       // approximate dots per inch
    double contentScaleX = 1;   // content units per screen pixel
    double contentScaleY = 1;
    RectF visibleArea{0, 0, kContentWidth, kContentHeight};  // content units
    // A keyboard that appears over the content when a text field takes the
    // focus (phones, tablets): forms lift their fields above it. A desktop
    // has none, and starts each form with the focus in its first field.
    bool onScreenKeyboard = true;
};

struct Device {
    virtual ~Device() = default;
    [[nodiscard]] virtual DeviceInfo info() const = 0;
};

// ---- Directories ----------------------------------------------------------------

struct Dirs {
    virtual ~Dirs() = default;
    [[nodiscard]] virtual std::string resourceDir() const = 0;   // where the images are
    [[nodiscard]] virtual std::string documentsDir() const = 0;  // survives restarts: data.db
    [[nodiscard]] virtual std::string tempDir() const = 0;       // photo download
};

// ---- Keys and application -----------------------------------------------------

enum class Key { Back, Other };

struct Keys {
    virtual ~Keys() = default;
    // The handler returns true when it handled the key.
    [[nodiscard]] virtual Subscription onKey(std::function<bool(Key)> handler) = 0;
};

struct App {
    virtual ~App() = default;
    virtual void requestExit() = 0;  // ends the event loop
    // Fires once, before the process ends.
    [[nodiscard]] virtual Subscription onExit(std::function<void()> handler) = 0;
};

// ---- Log ------------------------------------------------------------------------

struct Log {
    virtual ~Log() = default;
    virtual void line(std::string_view text) = 0;  // one plain line to the console
};

// ---- Text metrics ---------------------------------------------------------------

struct Font {
    double size = 24;  // content units
    bool bold = false;
    bool operator==(const Font&) const = default;
};

struct TextMetrics {
    virtual ~TextMetrics() = default;
    [[nodiscard]] virtual double width(std::string_view utf8, const Font& font) const = 0;
    [[nodiscard]] virtual double lineHeight(const Font& font) const = 0;
    // Height of the line box of one line of text (ascent + descent, without
    // the leading between lines): the scaled text field sizes itself by it.
    [[nodiscard]] virtual double lineBox(const Font& font) const = 0;
};

// Pixel size of an image file in the resource directory; zero when unknown.
struct ImageInfo {
    virtual ~ImageInfo() = default;
    [[nodiscard]] virtual Size imageSize(std::string_view file) const = 0;
    // A hint that these images are about to be shown: a backend may start
    // reading them now, away from the event thread. Nothing changes for the
    // caller either way.
    virtual void prefetch(const std::vector<std::string>& files) const { (void)files; }
};

}  // namespace platform
