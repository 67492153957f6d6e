#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "web/cdp.h"
#include "web/phone.h"

class DemoProcess;

// The web app as its users get it: the demo service serving the web build on its own origin, opened in
// a headless Chromium that emulates a phone or a tablet, driven by touch. What to touch is found as a
// user finds it, by looking: the page's probe (Module.telvaProbe) lists the texts, images and fields
// shown, in page pixels, and the finger touches the middle of one.
namespace web {

// Demo accounts; call sites name them, so a failure message never quotes a password.
struct Account {
    std::string user, password;
};
inline const Account kStudent{"lmartinez", "Estudiante1*"};
inline const Account kTeacher{"cperez", "Docente1*"};

// One thing shown: a text (its text), an image (its file) or a field (its placeholder), in CSS pixels.
struct Shown {
    enum class Kind { Text, Image, Field } kind = Kind::Text;
    std::string name;
    double x = 0, y = 0, width = 0, height = 0;
};

class WebApp {
public:
    // A demo service with a fresh database serving `webDir`, and a browser in `device` emulation.
    WebApp(const std::filesystem::path& webDir, Device device, std::filesystem::path screenshots);
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // ---- the page
    void open();    // the app's address, as typed into the browser
    void reload();  // the browser's reload, the store kept
    [[nodiscard]] Page& page() { return *page_; }
    [[nodiscard]] Finger& finger() { return *finger_; }
    [[nodiscard]] const Device& device() const { return device_; }
    [[nodiscard]] std::string url() const;

    // ---- the service
    [[nodiscard]] DemoProcess& service() { return *service_; }
    void cutService();  // the service goes away (and with it the app's own origin)

    // ---- what the app does
    // Waits until `screen` is the current screen and nothing moves (or, with `still` false, at once: the
    // intro's logo turns for as long as it shows).
    [[nodiscard]] bool waitForScreen(const std::string& screen, Seconds limit = Seconds(30), bool still = true);
    [[nodiscard]] bool waitSettled(Seconds limit = Seconds(20));
    // Frames painted so far, and those of them that painted a part of the canvas only (a list's box).
    [[nodiscard]] long framesPainted();
    [[nodiscard]] long partFramesPainted();
    // Has the page paint its whole canvas anew, as after a resize; false when no such frame came.
    [[nodiscard]] bool repaintWhole();
    [[nodiscard]] std::string screen();  // the current screen's identifier
    [[nodiscard]] std::string log() const;  // what the app printed since open()

    // ---- reading and touching
    [[nodiscard]] std::vector<Shown> shown();  // in drawing order: later ones are on top
    [[nodiscard]] std::vector<std::string> texts();
    // The one drawn on top, or with `first` the first drawn.
    [[nodiscard]] std::optional<Shown> find(Shown::Kind kind, const std::string& name, bool first = false);
    [[nodiscard]] bool shows(const std::string& text) { return find(Shown::Kind::Text, text).has_value(); }
    [[nodiscard]] bool waitForText(const std::string& text, Seconds limit = Seconds(20));
    // A tap on the middle of what is shown, once the screen stands still.
    [[nodiscard]] bool tapText(const std::string& text, bool first = false);
    [[nodiscard]] bool tapImage(const std::string& file, bool first = false);
    // The field showing `label` as its placeholder, or else the one right under the text `label`.
    [[nodiscard]] std::optional<Shown> field(const std::string& label);
    // An attribute of that field's HTML input (found where the field is drawn), or null.
    [[nodiscard]] Json inputAttribute(const std::string& label, const std::string& attribute);
    // Taps the field and types `text` as a keyboard would.
    [[nodiscard]] bool type(const std::string& label, const std::string& text);
    [[nodiscard]] std::string describe();  // what is shown, one line each, for failure messages

    // ---- alerts
    [[nodiscard]] bool waitForAlert(Seconds limit = Seconds(20));
    [[nodiscard]] std::string alertText();  // "title|text" of the open alert, or empty
    [[nodiscard]] bool answerAlert(const std::string& button);

    // ---- journeys
    // From the login screen: both fields typed, then a tap on "Ingresar".
    void signIn(const Account& account);
    // A first launch: open, the intro, the login, the sign-in, up to `menu`.
    void firstLaunchInto(const Account& account, const std::string& menu);
    void back();  // the browser's back (Android's back gesture)
    // A key of a keyboard (a tablet's, or a screen reader's own keys) pressed and released where the
    // page's focus is: "Enter", "Tab", " ", with Shift when `shift`.
    void pressKey(const std::string& key, bool shift = false);
    // Saves the page as "<nn>-<step>.png" in the screenshot folder.
    void snap(const std::string& step);

private:
    bool tapShown(Shown::Kind kind, const std::string& name, bool first);

    std::filesystem::path scratch_, screenshots_;
    Device device_;
    std::unique_ptr<DemoProcess> service_;
    std::unique_ptr<Browser> browser_;
    std::unique_ptr<Page> page_;
    std::unique_ptr<Finger> finger_;
    std::size_t logFrom_ = 0;
    int shots_ = 0;
};

}  // namespace web
