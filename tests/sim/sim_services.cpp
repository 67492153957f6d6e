/*
 * Gives tests fixed or scripted answers in place of the platform's native parts, and keeps what
 * was asked of them. Alerts, keys and exit handlers store callbacks that the test fires by hand;
 * alerts and keys then run afterEvent so that follow-up work can settle. Reachability answers
 * through the runtime instead, as an event of its own. Text widths come from a formula and image
 * sizes from file headers, looked up in the temporary directories made here, so neither needs a
 * font or an image decoder.
 */
#include "sim/sim_services.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/runtime.h"

namespace sim {

// ---- Alerts -----------------------------------------------------------------------

std::ostream& operator<<(std::ostream& os, const ShownAlert& a) {
    os << '"' << a.title << "\" / \"" << a.text << "\" [";
    for (std::size_t i = 0; i < a.buttons.size(); ++i) os << (i ? ", " : "") << a.buttons[i];
    return os << ']';
}

// shown_ keeps the full history while open_ holds only an index into it, so an answered alert
// leaves open_ but stays in the record.
void AlertRecorder::show(std::string title, std::string text, std::vector<std::string> buttons,
                         std::function<void(int)> answered) {
    shown_.push_back({std::move(title), std::move(text), std::move(buttons)});
    open_.push_back({shown_.size() - 1, std::move(answered)});
}

std::vector<ShownAlert> AlertRecorder::open() const {
    std::vector<ShownAlert> out;
    for (const auto& o : open_) out.push_back(shown_[o.index]);
    return out;
}

bool AlertRecorder::press(std::string_view button) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
        const auto& buttons = shown_[it->index].buttons;
        const auto b = std::find(buttons.begin(), buttons.end(), button);
        if (b == buttons.end()) continue;
        // Taken off the stack first: the answer may raise the next alert.
        auto answered = std::move(it->answered);
        // A reverse iterator's base() lies one past its element, so the next one's base() is the
        // element itself. With three alerts open and the newest matched, base() is end() and this
        // erases index 2.
        open_.erase(std::next(it).base());
        // The handler gets the button's position: pressing "No" in {"Yes", "No"} passes 1. It is
        // worked out before the call, so a handler that grows shown_ cannot disturb it.
        if (answered) answered(int(b - buttons.begin()));
        if (afterEvent) afterEvent();
        return true;
    }
    std::ostringstream os;
    for (const auto& a : open()) os << "\n  " << a;
    ADD_FAILURE() << "no open alert has a button \"" << button << "\"; open alerts:" << os.str();
    return false;
}

// The alerts stay open and can still be pressed; the press then takes the alert away without
// calling anything.
void AlertRecorder::dropPending() {
    for (auto& o : open_) o.answered = nullptr;
}

// ---- Reachability -------------------------------------------------------------------

void FakeReachability::test(std::string url, std::function<void(bool)> answered) {
    tested_.push_back(std::move(url));
    // The answer is fixed when the test is requested, so a later setReachable() affects only later
    // requests. The weak pointer silences the event if this object is gone by then.
    runtime_.post(platform::Millis{0}, [alive = std::weak_ptr<bool>(alive_), answered = std::move(answered),
                                        reachable = reachable_] {
        if (!alive.expired() && answered) answered(reachable);
    });
}

// ---- Device -----------------------------------------------------------------------

FakeDevice::FakeDevice() {
    info_.identifier = "sim-device-0001";
    info_.platformName = "Linux";
    info_.model = "Simulator";
}

// ---- Directories --------------------------------------------------------------------

TempDirs::TempDirs() {
    const auto base = std::filesystem::temp_directory_path() / "telva-sim-XXXXXX";
    std::string pattern = base.string();
    // mkdtemp overwrites the X characters in place with a unique suffix, so it needs a writable
    // string, and root_ is read from it afterwards.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    root_ = pattern;
    resources_ = root_ + "/resources";
    for (const char* sub : {"/documents", "/temp", "/resources"}) std::filesystem::create_directories(root_ + sub);
}

TempDirs::~TempDirs() {
    std::error_code ignored;  // a test may have left a file open; the OS cleans /tmp eventually
    // Only the tree created here is removed; a directory set from outside with setResourceDir() is
    // not part of it.
    std::filesystem::remove_all(root_, ignored);
}

void TempDirs::writeResource(const std::string& name, std::string_view bytes) const {
    const auto path = std::filesystem::path(resources_) / name;
    // The name may contain subdirectories: "img/a.png" creates "img" first, since opening a file
    // for writing does not create its folder.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// ---- Keys and application -------------------------------------------------------------

platform::Subscription FakeKeys::onKey(std::function<bool(platform::Key)> handler) {
    const auto id = next_++;
    handlers_.emplace(id, std::move(handler));
    // The weak pointer lets a subscription outlive this object: its cleanup then does nothing.
    return platform::Subscription([this, id, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) handlers_.erase(id);
    });
}

bool FakeKeys::pressBack() { return press(platform::Key::Back); }

bool FakeKeys::press(platform::Key key) {
    bool handled = false;
    // Works from a snapshot of the ids, so handlers may come and go during the press: one removed
    // is skipped, one added is not asked. Ids only grow, so reverse order means newest first, and
    // the first handler to return true ends the search.
    std::vector<std::uint64_t> ids;
    for (const auto& [id, h] : handlers_) ids.push_back(id);
    for (auto it = ids.rbegin(); it != ids.rend() && !handled; ++it) {
        const auto h = handlers_.find(*it);
        if (h == handlers_.end()) continue;
        const auto handler = h->second;  // a copy: the handler may unsubscribe
        handled = handler(key);
    }
    if (afterEvent) afterEvent();
    return handled;
}

platform::Subscription FakeApp::onExit(std::function<void()> handler) {
    const auto id = next_++;
    handlers_.emplace(id, std::move(handler));
    return platform::Subscription([this, id, alive = std::weak_ptr<bool>(alive_)] {
        if (!alive.expired()) handlers_.erase(id);
    });
}

void FakeApp::fireExit() {
    // The flag is set before any handler runs, so a nested call returns at once.
    if (std::exchange(fired_, true)) return;
    // Iterates over a copy, so that a handler can unsubscribe without breaking the loop.
    const auto handlers = handlers_;
    for (const auto& [id, h] : handlers) {
        if (h) h();
    }
}

// ---- Log ------------------------------------------------------------------------------

bool LogRecorder::contains(std::string_view part) const { return count(part) > 0; }

bool LogRecorder::hasLine(std::string_view exact) const {
    return std::find(lines_.begin(), lines_.end(), exact) != lines_.end();
}

// Counts lines, not occurrences: a line holding the text twice adds one.
std::size_t LogRecorder::count(std::string_view part) const {
    return std::size_t(std::count_if(lines_.begin(), lines_.end(), [&](const auto& l) { return l.find(part) != std::string::npos; }));
}

std::string LogRecorder::joined() const {
    std::string out;
    for (const auto& l : lines_) out += l + "\n";
    return out;
}

// ---- Text metrics -------------------------------------------------------------------------

double FixedMetrics::width(std::string_view utf8, const platform::Font& font) const {
    // UTF-8 continuation bytes have the form 10xxxxxx and are left out, so "Añ" is three bytes but
    // two points. At size 20 that is 2 × 20 × 0.55 = 22, or 24 in bold.
    const auto points = std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; });
    return double(points) * font.size * (font.bold ? 0.6 : 0.55);
}

// ---- Image sizes ----------------------------------------------------------------------------

namespace {

// Goes through uint8_t because char may be signed and would extend its sign. Bytes 01 2C give 300.
// The caller must make sure that at + 1 is in range.
unsigned be16(std::string_view b, std::size_t at) { return unsigned(std::uint8_t(b[at])) << 8 | std::uint8_t(b[at + 1]); }

std::optional<platform::Size> pngSize(std::string_view b) {
    if (b.size() < 24 || b.substr(0, 8) != std::string_view("\x89PNG\r\n\x1a\n", 8) || b.substr(12, 4) != "IHDR") return std::nullopt;
    // Width and height are big-endian 32-bit values at offsets 16 and 20, each read as two halves.
    // Bytes 00 00 01 40 give 0 × 65536 + 320.
    const double w = double(be16(b, 16)) * 65536 + be16(b, 18), h = double(be16(b, 20)) * 65536 + be16(b, 22);
    return platform::Size{w, h};
}

std::optional<platform::Size> jpegSize(std::string_view b) {
    if (b.size() < 4 || std::uint8_t(b[0]) != 0xFF || std::uint8_t(b[1]) != 0xD8) return std::nullopt;
    std::size_t at = 2;
    // Walks from marker to marker until a frame header turns up. Every pass moves forward or
    // returns, so the loop ends on damaged data too.
    while (at + 4 <= b.size()) {
        if (std::uint8_t(b[at]) != 0xFF) return std::nullopt;
        const unsigned marker = std::uint8_t(b[at + 1]);
        if (marker == 0xFF) { ++at; continue; }  // fill byte
        // These markers stand alone, with no length field to skip.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { at += 2; continue; }
        const unsigned length = be16(b, at + 2);
        // C4, C8 and CC lie within the frame range but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        // Marker, length and precision take five bytes, so height sits at offset 5 and width at 7,
        // the reverse of the order Size takes.
        if (frame && at + 9 <= b.size()) return platform::Size{double(be16(b, at + 7)), double(be16(b, at + 5))};
        if (marker == 0xD9 || length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: a segment at 2 with length 16 is
        // followed by one at 20.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<platform::Size> imageHeaderSize(std::string_view bytes) {
    if (auto s = pngSize(bytes)) return s;
    return jpegSize(bytes);
}

platform::Size FileImageInfo::imageSize(std::string_view file) const {
    if (const auto f = fixed_.find(file); f != fixed_.end()) return f->second;
    if (const auto c = cache_.find(file); c != cache_.end()) return c->second;
    std::ifstream in(std::filesystem::path(dirs_.resourceDir()) / std::string(file), std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened yields no bytes, and so an empty size.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto size = imageHeaderSize(bytes).value_or(platform::Size{});
    // Failures are cached as well: a file written after its size was first asked for keeps the
    // empty size until forget() is called.
    cache_.emplace(std::string(file), size);
    return size;
}

}  // namespace sim
