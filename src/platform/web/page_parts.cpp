/*
 * Runs the exit handlers when the app ends, writes log lines to the page, and gathers the device's
 * facts. The identifier is settled while BrowserDevice is constructed, read from its file or newly
 * made; platform, model and touch come from the page as JSON. info() joins these fixed values with
 * display facts asked for afresh on each call.
 */
#include "platform/web/page_parts.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/json.h"
#include "platform/web/browser.h"

namespace platform::web {

// ---- app

void PageApp::requestExit() {
    fireExit();
    telva_leave();
}

Subscription PageApp::onExit(std::function<void()> handler) { return handlers_.add(std::move(handler)); }

void PageApp::fireExit() {
    if (fired_) return;
    // Set before the handlers run, so one that asks for the exit again does not start them a
    // second time.
    fired_ = true;
    handlers_.visitNewestFirst([](const auto& handler) {
        handler();
        return true;
    });
}

// ---- log

void ConsoleLog::line(std::string_view text) { telva_log(text.data(), int(text.size())); }

// ---- device

namespace {

// Accepts lower-case hex digits only, with dashes at 8, 13, 18 and 23; the version and variant
// digits are not checked.
bool isUuid(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string newUuid() {
    std::array<unsigned char, 16> b{};
    telva_random_id(b.data());
    // Keeps the low four bits and sets the high ones: 0xff becomes 0x4f.
    b[6] = (b[6] & 0x0f) | 0x40;  // version 4
    b[8] = (b[8] & 0x3f) | 0x80;  // RFC 4122 variant
    std::string out;
    constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < b.size(); ++i) {
        // Two digits a byte, so dashes before bytes 4, 6, 8 and 10 land at 8, 13, 18 and 23, where
        // isUuid() expects them.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
        out += kHex[b[i] >> 4];
        out += kHex[b[i] & 15];
    }
    return out;
}

std::string storedIdentifier(const std::string& documentsDir) {
    const std::string path = documentsDir + "/device-id";
    // C stdio rather than iostreams: the streams bring the whole locale machinery into the download.
    using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    // Room for 36 characters, a newline and the terminator; a longer line is cut at 63 and fails
    // isUuid().
    char line[64] = {};
    if (const File in(std::fopen(path.c_str(), "rb"), &std::fclose); in && std::fgets(line, sizeof line, in.get())) {
        std::string id(line);
        if (!id.empty() && id.back() == '\n') id.pop_back();
        if (isUuid(id)) return id;
    }
    std::string id = newUuid();
    const std::string part = path + ".part";  // never a half-written id
    File out(std::fopen(part.c_str(), "wb"), &std::fclose);
    // Buffered data may fail to be written only at closing, so that result counts too; release()
    // keeps the file from being closed twice. After a failure the new id still serves this run,
    // but the old file is not replaced.
    if (!out || std::fputs((id + '\n').c_str(), out.get()) < 0 || std::fclose(out.release()) != 0) return id;
    std::rename(part.c_str(), path.c_str());
    return id;
}

}  // namespace

BrowserDevice::BrowserDevice(const std::string& documentsDir, std::function<DisplayFacts()> display)
    : identifier_(storedIdentifier(documentsDir)), display_(std::move(display)) {
    const std::unique_ptr<char, decltype(&std::free)> text(telva_device_facts(), &std::free);
    // Parsing without exceptions: text that is not valid JSON yields no object, and the fallbacks
    // below apply.
    const Json facts = Json::parse(text ? text.get() : "{}", nullptr, false);
    const auto get = [&](const char* key, const char* fallback) {
        const auto it = facts.is_object() ? facts.find(key) : facts.end();
        return it != facts.end() && it->is_string() ? it->get<std::string>() : std::string(fallback);
    };
    platformName_ = get("platform", "Web");
    model_ = get("model", "Browser");
    const auto touch = facts.is_object() ? facts.find("touch") : facts.end();
    touch_ = touch != facts.end() && touch->is_boolean() && touch->get<bool>();
}

DeviceInfo BrowserDevice::info() const {
    // A touch screen brings up its keyboard over the content; a mouse and keyboard do not.
    return deviceInfoOf(identifier_, platformName_, model_, display_ ? display_() : DisplayFacts{}, touch_);
}

}  // namespace platform::web
