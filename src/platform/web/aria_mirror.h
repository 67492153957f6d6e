#pragma once

#include <cstdint>
#include <string>

#include "platform/geometry.h"
#include "platform/web/content_transform.h"

namespace platform {
class Runtime;
class Stage;
}  // namespace platform

namespace platform::web {

class FieldInputs;
class WebClock;

// The screen reader's view of the canvas: the platform's semantics tree (the same one the desktop gives
// its accessibility bus) kept as ARIA elements over the content area, one per node, nested as the tree,
// each at its node's place so that exploring by touch finds it where it is drawn. Roles, names and
// states come from the tree; the text fields are the app's own HTML inputs, labelled with their node's
// name and placed in reading order. The one focus is shared: the element of the focused place holds the
// page's focus, and a tool that moves the page's focus onto an element moves the app's focus there.
// A tool's click on an element is the node's action (a press, a toggle), run through the tree as a
// finger would. The elements take no pointer events of their own: touches still reach the canvas.
class AriaMirror {
public:
    // What the page asks of a node's element (aria_mirror.js keeps the same codes).
    enum class Request { Activate = 0, Focus = 1 };

    AriaMirror(Stage& stage, Runtime& runtime, WebClock& clock, const FieldInputs& fields);
    AriaMirror(const AriaMirror&) = delete;
    AriaMirror& operator=(const AriaMirror&) = delete;

    // After a paint. While something moves (a tween, a list's momentum, a finger holding what it pressed:
    // a list it drags) the mirror only says it is busy; once a paint finds the stage still, the tree is
    // brought up to date just after that frame (never inside one), so a slide, a drag or a flick costs
    // its frames nothing.
    void painted(const ContentTransform& transform);
    // A finger left the screen: what it held may now stand still with no paint to say so.
    void touchEnded();
    // The deferred update asked for by painted(); the page is touched only when the tree changed.
    void sync();
    // A request from the page on the element of node `id`.
    void act(std::uint64_t id, Request request);

private:
    [[nodiscard]] bool moving() const;
    void later();

    Stage& stage_;
    Runtime& runtime_;
    WebClock& clock_;
    const FieldInputs& fields_;
    ContentTransform transform_;
    std::string last_;        // what the page has, to skip a sync that changes nothing
    bool busy_ = false;       // the page's mirror says aria-busy
    bool scheduled_ = false;  // a sync is asked for
};

}  // namespace platform::web
