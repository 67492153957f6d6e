/*
 * Turns key and wheel events into calls on the stage, its focus and the scrollers of its views.
 * keyDown, keyUp and wheel first note the input time on the stage, then act and return whether the
 * event was taken. Enter and Space span two events: the press is made on key down and the release
 * on key up. Paging keys go through page(), which looks for a view to scroll from the focus
 * outwards, then through the screen's tree.
 */
#include "platform/key_input.h"

#include <algorithm>

#include "platform/focus.h"
#include "platform/interfaces.h"
#include "platform/metrics.h"
#include "platform/screen.h"
#include "platform/stage.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/table_view.h"

namespace platform {

namespace {

// A page keeps this much of the view in sight, so the reader keeps their place.
constexpr double kPageOverlap = metrics::kRowHeight / 2;

struct Scrolling {
    Scroller* scroller = nullptr;
    double view = 0;  // height of the view, content units
};

Scrolling scrollingOf(Node& node) {
    if (auto* table = dynamic_cast<TableView*>(&node)) return {&table->scroller(), table->height()};
    if (auto* view = dynamic_cast<ScrollView*>(&node)) return {&view->scroller(), view->size().height};
    return {};
}

// The first shown scrolling view of the tree that has something to scroll.
Scrolling firstScrolling(Node& node) {
    // A hidden node rules out its whole subtree, even if its children are marked visible.
    if (!node.visible()) return {};
    // A view whose content fits has a maxOffset() of 0; it is passed over, and its children are
    // still searched.
    if (const Scrolling s = scrollingOf(node); s.scroller && s.scroller->maxOffset() > 0) return s;
    for (const auto& child : node.children()) {
        if (const Scrolling s = firstScrolling(*child); s.scroller) return s;
    }
    return {};
}

}  // namespace

bool KeyInput::keyDown(InputKey key, Millis now) {
    stage_.noteInput(now);
    Focus& focus = stage_.focus();
    switch (key) {
        case InputKey::Tab: return focus.next();
        case InputKey::BackTab: return focus.previous();
        case InputKey::Enter:
        case InputKey::Space:
            if (!focus.focused()) return false;
            focus.press(now);
            return true;
        case InputKey::Back: return focus.back(now);
        // If moveRow() returns false while a row holds the focus, the key is not taken, so it
        // never steps out of the list.
        case InputKey::Up: return focus.moveRow(-1) || (!focus.focused().isRow() && focus.previous());
        case InputKey::Down: return focus.moveRow(+1) || (!focus.focused().isRow() && focus.next());
        case InputKey::PageUp:
        case InputKey::PageDown:
        case InputKey::Home:
        case InputKey::End: return page(key);
        case InputKey::Quit: app_.requestExit(); return true;
    }
    return false;
}

bool KeyInput::keyUp(InputKey key, Millis now) {
    stage_.noteInput(now);
    if (key != InputKey::Enter && key != InputKey::Space) return false;
    return stage_.focus().release(now);
}

bool KeyInput::wheel(Point pos, double dy, Millis now, bool glide) {
    stage_.noteInput(now);
    return stage_.wheel(pos, dy, glide);
}

bool KeyInput::page(InputKey key) {
    Scrolling s;
    // The list holding the focus, else the screen's first that scrolls.
    for (Node* n = stage_.focus().focused().node; n && !s.scroller; n = n->parent()) s = scrollingOf(*n);
    if (!s.scroller) {
        Screen* screen = stage_.focus().screen();
        s = firstScrolling(screen ? screen->root() : stage_.screenLayer());
    }
    if (!s.scroller) return false;
    const double before = s.scroller->offset();
    // The overlap is 55, so a view 600 high moves by 545. A view of 80 would move by only 25; the
    // lower bound makes that 55.
    const double step = std::max(kPageOverlap, s.view - kPageOverlap);
    switch (key) {
        case InputKey::PageUp: s.scroller->scrollBy(-step); break;
        case InputKey::PageDown: s.scroller->scrollBy(step); break;
        case InputKey::Home: s.scroller->scrollTo(0); break;
        case InputKey::End: s.scroller->scrollTo(s.scroller->maxOffset()); break;
        case InputKey::Tab:
        case InputKey::BackTab:
        case InputKey::Enter:
        case InputKey::Space:
        case InputKey::Back:
        case InputKey::Up:
        case InputKey::Down:
        case InputKey::Quit: return false;
    }
    // A view already at its end keeps its offset, so the key counts as not taken.
    return s.scroller->offset() != before;
}

}  // namespace platform
