/*
 * Drives the app in tests by passing touches, keys and field edits to the platform objects. Each
 * input ends in settle(), which runs the timers due now and applies focus requests, so its effects
 * can be checked when the call returns. Longer waits go through advance(), which moves the clock
 * in steps. Lookups walk the stage tree afresh on each call, and taps are aimed with the visible
 * rectangles they find. A tap or field lookup that misses is reported as a test failure along with
 * what was there.
 */
#include "sim/sim.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

#include <gtest/gtest.h>

namespace sim {

using platform::Node;
using platform::NodeKind;
using platform::Point;
using platform::RectF;
using platform::TouchPhase;

namespace {

// The longest step advance() takes while the clock wants frames, and the step finishTransition()
// moves by.
constexpr long kFrameMs = 16;

// Rectangles that merely touch do not overlap: with a from x 0 to 10 and b from 10 to 20, x1 and
// x2 are both 10 and the result is nullopt. Frames of zero width or height count as not visible
// for the same reason.
std::optional<RectF> intersect(const RectF& a, const RectF& b) {
    const double x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
    const double x2 = std::min(a.x + a.width, b.x + b.width), y2 = std::min(a.y + a.height, b.y + b.height);
    if (x2 <= x1 || y2 <= y1) return std::nullopt;
    return RectF{x1, y1, x2 - x1, y2 - y1};
}

std::string describe(const Node& n) {
    std::ostringstream os;
    switch (n.kind()) {
        case NodeKind::Group: os << "Group"; break;
        case NodeKind::Rect: os << "Rect"; break;
        case NodeKind::Image: {
            const auto& image = static_cast<const platform::Image&>(n);
            os << "Image " << image.file();
            if (image.frameCount() > 1) os << " [" << image.frame() << '/' << image.frameCount() << ']';
            break;
        }
        case NodeKind::Text: os << "Text \"" << static_cast<const platform::Text&>(n).text() << '"'; break;
        case NodeKind::Line: os << "Line"; break;
        case NodeKind::TextField: {
            const auto& f = static_cast<const platform::TextField&>(n);
            os << "TextField \"" << f.text() << "\" placeholder \"" << f.placeholder() << '"';
            break;
        }
    }
    if (!n.name().empty()) os << " #" << n.name();
    const RectF f = n.contentFrame();
    os << std::fixed << std::setprecision(0) << " (" << f.x << ',' << f.y << ' ' << f.width << 'x' << f.height << ')';
    // The precision is raised again here, since the zero decimals used for the frame would print
    // an alpha of 0.25 as 0.
    if (n.alpha() < 1) os << std::setprecision(2) << " alpha " << n.alpha();
    return os.str();
}

}  // namespace

// ---- FieldDriver ------------------------------------------------------------------

FieldDriver& FieldDriver::focus() {
    // A field that is already focused gets no second focus event. The pointer is null when
    // Sim::field() found nothing; that failure is already reported, so the driver's calls then do
    // nothing.
    if (field_ && !field_->focused()) {
        focus_(field_);
        settle_();
    }
    return *this;
}

FieldDriver& FieldDriver::type(std::string text) {
    if (!field_) return *this;
    focus();
    // The text is handed over whole in one edit, not character by character.
    field_->userEdited(std::move(text));
    settle_();
    return *this;
}

FieldDriver& FieldDriver::submit() {
    if (!field_) return *this;
    field_->userSubmitted();
    settle_();
    return *this;
}

FieldDriver& FieldDriver::blur() {
    if (!field_) return *this;
    field_->userFocused(false);
    settle_();
    return *this;
}

// ---- Sim --------------------------------------------------------------------------

Sim::Sim()
    : services_{clock, stage_, manager_, http, alerts, reachability, device, dirs, keys, app, log, metrics} {
    // These events happen outside the input methods, so they need their own settle(). The hooks
    // capture this, so the Sim has to stay at the address where it was built.
    http.afterEvent = [this] { settle(); };
    alerts.afterEvent = [this] { settle(); };
    keys.afterEvent = [this] { settle(); };
}

Sim::~Sim() {
    // Pending handlers hold screens; let them go while everything they may
    // touch on the way out still exists.
    http.dropPending();
    alerts.dropPending();
}

bool Sim::openScreen(const std::string& identifier, platform::Json params) {
    const bool opened = manager_.open(identifier, platform::Transition::None, std::move(params));
    settle();
    return opened;
}

// ---- time -----------------------------------------------------------------------------

void Sim::advance(long ms) {
    // Steps end at the next frame or the next timer, whichever comes first. With frames wanted and
    // one timer due in 20 ms, advance(40) stops at 16, 20, 36 and 40. A negative ms counts as 0.
    const platform::Millis target = clock.now() + platform::Millis{std::max(0L, ms)};
    while (true) {
        platform::Millis next = target;
        if (clock.wantsFrames()) next = std::min(next, clock.now() + platform::Millis{kFrameMs});
        // An overdue timer is moved up to the present, so the clock is not asked to go back.
        if (clock.hasTimers()) next = std::min(next, std::max(clock.now(), clock.nextTimerDue()));
        clock.advanceTo(next);
        // Tested after advanceTo(), so even advance(0) makes one pass and runs what is due now.
        if (next >= target) break;
    }
    // Timers set by the last frame and due now still belong to this moment.
    while (clock.hasTimers() && clock.nextTimerDue() <= clock.now()) clock.advanceTo(clock.now());
}

void Sim::settle() {
    // Timers go first, because their callbacks may add fields or ask for focus.
    advance(0);
    applyFocusRequests();
}

void Sim::applyFocusRequests() {
    std::vector<platform::TextField*> asked;
    std::map<const platform::TextField*, std::uint64_t> seen;
    const auto walk = [&](auto&& self, Node& n) -> void {
        if (n.kind() == NodeKind::TextField) {
            auto& f = static_cast<platform::TextField&>(n);
            const auto before = focusSeen_.find(&f);
            // The request number tells a new request from one already served: a field seen at 1 is
            // skipped while it stays at 1 and served when it reaches 2. Zero means that focus was
            // not asked for.
            if (f.focusRequest() > 0 && (before == focusSeen_.end() || before->second != f.focusRequest())) asked.push_back(&f);
            seen[&f] = f.focusRequest();
        }
        for (const auto& c : n.children()) self(self, *c);
    };
    walk(walk, stage_.root());
    // Stored before any handler runs, so that a settle() started from a handler does not take the
    // same requests as new. Building the map afresh also drops fields that have left the tree.
    focusSeen_ = std::move(seen);
    // Handled after the walk, so that focus handlers do not change the tree while it is being
    // walked. A request can also ask to give the focus up.
    for (auto* f : asked) {
        if (f->focusWanted()) focusField(f);
        else f->userFocused(false);
    }
    if (!asked.empty()) advance(0);
}

bool Sim::key(platform::InputKey key) {
    // Two variables instead of one || between the calls: short-circuiting would skip the key-up
    // whenever the key-down had acted.
    const bool down = keyDown(key);
    const bool up = keyUp(key);
    return down || up;
}

bool Sim::keyDown(platform::InputKey key) {
    const bool acted = keys_.keyDown(key, clock.now());
    settle();
    return acted;
}

bool Sim::keyUp(platform::InputKey key) {
    const bool acted = keys_.keyUp(key, clock.now());
    settle();
    return acted;
}

bool Sim::wheel(platform::Point at, double dy, bool glide) {
    const bool acted = keys_.wheel(at, dy, clock.now(), glide);
    settle();
    return acted;
}

void Sim::finishTransition() {
    // The guard ends the loop after 1000 steps, 16 simulated seconds, so a stuck transition fails
    // the check below instead of hanging the test. Since advance() alone applies no focus
    // requests, those made on the way wait for the next settle().
    for (int guard = 0; manager_.transitioning() && guard < 1000; ++guard) advance(kFrameMs);
    EXPECT_FALSE(manager_.transitioning()) << "the transition never ended";
}

// ---- resources ---------------------------------------------------------------------------

void Sim::writeResource(const std::string& name, std::string_view bytes) {
    dirs.writeResource(name, bytes);
    // Cached images are dropped so that a file rewritten under the same name is read again.
    images.forget();
}

void Sim::setResourceDir(std::string dir) {
    dirs.setResourceDir(std::move(dir));
    images.forget();
}

// ---- input ---------------------------------------------------------------------------------

void Sim::press(Point p) {
    // Remembered because cancelTouch() is given no point and reports the last one.
    finger_ = p;
    stage_.touch(TouchPhase::Began, p, clock.now());
    settle();
}

void Sim::moveTo(Point p) {
    finger_ = p;
    stage_.touch(TouchPhase::Moved, p, clock.now());
    settle();
}

void Sim::release(Point p) {
    finger_ = p;
    stage_.touch(TouchPhase::Ended, p, clock.now());
    settle();
}

void Sim::cancelTouch() {
    stage_.touch(TouchPhase::Cancelled, finger_, clock.now());
    settle();
}

void Sim::tapAt(Point p) {
    // No simulated time passes between press and release, but press() settles first, so timers due
    // at touch-down run before the finger lifts.
    press(p);
    release(p);
}

void Sim::drag(Point from, Point to, int steps, long ms) {
    // At least one step, which also keeps the divisions below from dividing by zero. The division
    // of ms is whole: 100 ms in 3 steps advances 33 each, 99 in all. The last step has k = 1 and
    // reaches the end point before the release.
    steps = std::max(1, steps);
    press(from);
    for (int i = 1; i <= steps; ++i) {
        advance(ms / steps);
        const double k = double(i) / steps;
        moveTo({from.x + (to.x - from.x) * k, from.y + (to.y - from.y) * k});
    }
    release(to);
}

bool Sim::tapNode(const Node& node) {
    // The visible part is used, not the whole frame: a row from y 0 to 100 that is clipped above
    // 60 is tapped at 80. Being covered by another node is not considered here; the stage decides
    // what the touch reaches.
    const auto r = visibleRect(node);
    if (!r) {
        ADD_FAILURE() << "not visible: " << describe(node) << "\nvisible: " << visibleSummary();
        return false;
    }
    tapAt({r->x + r->width / 2, r->y + r->height / 2});
    return true;
}

bool Sim::tap(std::string_view text) {
    // An exact match wins, the first one in tree order. Otherwise the text may be part of a longer
    // one, but only if a single visible text contains it; with two candidates the tap fails
    // instead of picking one.
    if (platform::Text* t = findText(text)) return tapNode(*t);
    std::vector<platform::Text*> partial;
    for (const auto& v : visibleNodes()) {
        if (v.node->kind() != NodeKind::Text) continue;
        auto* t = static_cast<platform::Text*>(v.node);
        if (t->text().find(text) != std::string::npos) partial.push_back(t);
    }
    if (partial.size() == 1) return tapNode(*partial.front());
    ADD_FAILURE() << (partial.empty() ? "no visible text \"" : "several visible texts contain \"") << text
                  << "\"\nvisible: " << visibleSummary();
    return false;
}

bool Sim::tapImage(std::string_view file) {
    if (platform::Image* i = findImage(file)) return tapNode(*i);
    ADD_FAILURE() << "no visible image \"" << file << "\"\nvisible: " << visibleSummary();
    return false;
}

// ---- what is visible ---------------------------------------------------------------------------

std::vector<Sim::Visible> Sim::visibleNodes() {
    std::vector<Visible> out;
    const RectF content{0, 0, platform::kContentWidth, platform::kContentHeight};
    const auto walk = [&](auto&& self, Node& n, RectF clip) -> void {
        // Hiding a node hides its whole subtree. Alphas are not multiplied down the tree; only a
        // node's own value of zero or less hides it.
        if (!n.visible() || n.alpha() <= 0) return;
        const RectF frame = n.contentFrame();
        // A node outside the clip is left out, but its children are still visited, since they may
        // lie beyond its frame. Only a clipping node cuts them off.
        if (const auto r = intersect(frame, clip)) out.push_back({&n, *r});
        RectF inner = clip;
        if (n.clip()) {
            const auto c = intersect(frame, clip);
            if (!c) return;
            inner = *c;
        }
        for (const auto& child : n.children()) self(self, *child, inner);
    };
    walk(walk, stage_.root(), content);
    return out;
}

std::optional<RectF> Sim::visibleRect(const Node& node) {
    for (const auto& v : visibleNodes()) {
        if (v.node == &node) return v.rect;
    }
    return std::nullopt;
}

// Returns null without reporting a failure, so callers can also use it to check that a text is
// absent.
platform::Text* Sim::findText(std::string_view text) {
    for (const auto& v : visibleNodes()) {
        if (v.node->kind() == NodeKind::Text && static_cast<platform::Text*>(v.node)->text() == text) {
            return static_cast<platform::Text*>(v.node);
        }
    }
    return nullptr;
}

platform::Image* Sim::findImage(std::string_view file) {
    for (const auto& v : visibleNodes()) {
        if (v.node->kind() == NodeKind::Image && static_cast<platform::Image*>(v.node)->file() == file) {
            return static_cast<platform::Image*>(v.node);
        }
    }
    return nullptr;
}

std::vector<std::string> Sim::visibleTexts() {
    std::vector<std::string> out;
    for (const auto& v : visibleNodes()) {
        if (v.node->kind() == NodeKind::Text) out.push_back(static_cast<platform::Text*>(v.node)->text());
    }
    return out;
}

std::vector<std::string> Sim::visibleImages() {
    std::vector<std::string> out;
    for (const auto& v : visibleNodes()) {
        if (v.node->kind() == NodeKind::Image) out.push_back(static_cast<platform::Image*>(v.node)->file());
    }
    return out;
}

std::string Sim::visibleSummary() {
    std::ostringstream os;
    os << "texts [";
    const auto texts = visibleTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) os << (i ? ", " : "") << '"' << texts[i] << '"';
    os << "], images [";
    const auto imgs = visibleImages();
    for (std::size_t i = 0; i < imgs.size(); ++i) os << (i ? ", " : "") << imgs[i];
    os << ']';
    return os.str();
}

std::vector<platform::TextField*> Sim::fields() {
    std::vector<platform::TextField*> out;
    for (const auto& v : visibleNodes()) {
        if (v.node->kind() == NodeKind::TextField) out.push_back(static_cast<platform::TextField*>(v.node));
    }
    return out;
}

FieldDriver Sim::field(std::string_view placeholderOrName) {
    platform::TextField* found = nullptr;
    for (auto* f : fields()) {
        // The first visible field that matches by placeholder or by name is taken.
        if (f->placeholder() == placeholderOrName || f->name() == placeholderOrName) {
            found = f;
            break;
        }
    }
    if (!found) {
        std::ostringstream os;
        for (auto* f : fields()) os << "\n  placeholder \"" << f->placeholder() << "\" name \"" << f->name() << '"';
        ADD_FAILURE() << "no visible text field \"" << placeholderOrName << "\"; fields:" << os.str();
    }
    // A driver is returned even when nothing was found. Its callbacks capture this, so it must not
    // outlive the Sim.
    return FieldDriver(found, [this] { settle(); }, [this](platform::TextField* f) { focusField(f); });
}

void Sim::focusField(platform::TextField* field) {
    // One field has the focus at a time, as with a native keyboard.
    const auto walk = [&](auto&& self, Node& n) -> void {
        if (n.kind() == NodeKind::TextField && &n != field) static_cast<platform::TextField&>(n).userFocused(false);
        // Goes by index and reads the size again each time, because focus handlers run during the
        // walk and may change the children, which would invalidate the iterators of a range loop.
        for (std::size_t i = 0; i < n.children().size(); ++i) self(self, *n.children()[i]);
    };
    walk(walk, stage_.root());
    field->userFocused(true);
}

std::string Sim::dump() {
    std::ostringstream os;
    const RectF content{0, 0, platform::kContentWidth, platform::kContentHeight};
    const auto walk = [&](auto&& self, const Node& n, RectF clip, int depth) -> void {
        if (!n.visible() || n.alpha() <= 0) return;
        // Written before the clip is looked at, so unlike visibleNodes() the dump also lists nodes
        // that lie outside the clip, with their full frames.
        os << std::string(std::size_t(depth) * 2, ' ') << describe(n) << '\n';
        if (n.clip()) {
            const auto c = intersect(n.contentFrame(), clip);
            if (!c) return;
            clip = *c;
        }
        for (const auto& child : n.children()) self(self, *child, clip, depth + 1);
    };
    walk(walk, stage_.root(), content, 0);
    return os.str();
}

// ---- semantics ---------------------------------------------------------------------------

platform::SemanticsNode Sim::semantics() { return platform::buildSemantics(stage_, "TELVA"); }

std::optional<platform::SemanticsNode> Sim::accessible(std::string_view name) {
    const auto root = semantics();
    // Returned as a copy: the match points into the local tree, which is gone when the function
    // returns.
    if (const auto* found = root.findByName(name)) return *found;
    ADD_FAILURE() << "no accessible node named \"" << name << "\" in\n" << platform::dumpSemantics(root);
    return std::nullopt;
}

bool Sim::act(std::string_view name, platform::Action action, std::string_view text) {
    const auto node = accessible(name);
    if (!node) return false;
    // The id comes from a tree built just before, so it matches the stage as it is now.
    const bool done = platform::perform(stage_, clock, node->id, action, text);
    settle();
    return done;
}

}  // namespace sim
