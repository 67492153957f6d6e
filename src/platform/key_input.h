#pragma once

// What the keys of a desktop keyboard and a mouse do, whatever the backend:
// the backend turns its key and wheel events into these and passes on
// whatever is not taken (so a focused native editor still gets its keys).
//
//   Tab / BackTab   the next / previous place (Focus)
//   Enter, Space    down: the pressed image; up: the tap
//   Back            Escape, Alt+Left, Backspace outside an edited field, the
//                   mouse's back button: the screen's back button (a screen
//                   with an open drawer or panel closes that first)
//   Up / Down       the previous / next row of the focused list, which
//                   follows; elsewhere the previous / next place
//   PageUp/PageDown a view's height (less a little overlap) up / down in the
//   Home / End      focused list, or the first scrolling view of the screen;
//                   its top / its bottom
//   Quit            Ctrl+Q: the app ends as on the application-exit event
//
// Wheel and touchpad deltas scroll the table or scroll view under the
// pointer, clamped at its ends.

#include "platform/geometry.h"

namespace platform {

class Node;
class Scroller;
class Stage;
struct App;

enum class InputKey { Tab, BackTab, Enter, Space, Back, Up, Down, PageUp, PageDown, Home, End, Quit };

class KeyInput {
public:
    KeyInput(Stage& stage, App& app) : stage_(stage), app_(app) {}
    KeyInput(const KeyInput&) = delete;
    KeyInput& operator=(const KeyInput&) = delete;

    // True when the key did something here; `now` is the runtime clock's time.
    bool keyDown(InputKey key, Millis now);
    bool keyUp(InputKey key, Millis now);
    // `dy` in content units, positive when the content should move up (the
    // wheel turned towards the user, two fingers moved up on a touchpad);
    // `glide` for a wheel's notches, covered in a short ease.
    bool wheel(Point pos, double dy, Millis now, bool glide = false);

private:
    bool page(InputKey key);

    Stage& stage_;
    App& app_;
};

}  // namespace platform
