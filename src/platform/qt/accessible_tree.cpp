/*
 * Presents the stage's semantics to Qt's accessibility layer, so assistive tools can read the
 * window and act on its nodes. The tree keeps a snapshot in root_ and an index by id, links_, that
 * points into it. The objects handed to Qt hold a window or an id, not a node, and look into the
 * current snapshot at each question. While accessibility is active, sync compares a new snapshot
 * with the old one and sends events; otherwise it marks the snapshot stale and the next question
 * rebuilds it. Text fields are answered for by their native editors.
 */
#include "platform/qt/accessible_tree.h"

#include <unordered_set>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>
#include <QWindow>

#include "platform/node.h"
#include "platform/qt/content_transform.h"
#include "platform/qt/event_clock.h"
#include "platform/qt/field_overlays.h"
#include "platform/stage.h"

namespace platform::qt {

namespace {

constexpr std::string_view kAppName = "TELVA";

// Leads from a window to its tree. Qt calls windowFactory as a plain function with nothing but the
// object, so the tree has to be reachable from the widget alone. The constructor adds the entry
// and the destructor takes it out.
std::unordered_map<const QWidget*, AccessibleTree*>& trees() {
    static std::unordered_map<const QWidget*, AccessibleTree*> all;
    return all;
}

QString qs(const std::string& s) { return QString::fromStdString(s); }

// Password fields share EditableText with ordinary ones; the passwordEdit flag in qtState tells
// them apart. The return after the switch covers a value outside the enumerators.
QAccessible::Role qtRole(Role role) {
    switch (role) {
    case Role::Window: return QAccessible::Window;
    case Role::Text: return QAccessible::StaticText;
    case Role::Image: return QAccessible::Graphic;
    case Role::Button: return QAccessible::Button;
    case Role::List: return QAccessible::List;
    case Role::ListItem: return QAccessible::ListItem;
    case Role::SectionHeader: return QAccessible::Heading;
    case Role::CheckBox: return QAccessible::CheckBox;
    case Role::EditableText:
    case Role::PasswordText: return QAccessible::EditableText;
    case Role::BusyIndicator: return QAccessible::ProgressBar;
    }
    return QAccessible::NoRole;
}

// Part of the state follows from the role and not from n.states: a check box is checkable even
// while unticked, and a busy indicator is busy for as long as it is in the tree.
QAccessible::State qtState(const SemanticsNode& n) {
    QAccessible::State s;
    s.focusable = n.states.focusable;
    s.focused = n.states.focused;
    s.pressed = n.states.pressed;
    s.checkable = n.role == Role::CheckBox;
    s.checked = n.states.checked;
    s.disabled = n.states.disabled;
    s.offscreen = n.states.offscreen;
    s.busy = n.role == Role::BusyIndicator;
    s.passwordEdit = n.role == Role::PasswordText;
    s.readOnly = n.role == Role::Text || n.role == Role::Image;
    return s;
}

// Singular for exactly one row: 1 gives "1 fila", 0 gives "0 filas", 12 gives "12 filas".
QString listDescription(const SemanticsNode& n) {
    return n.rowCount == 1 ? QStringLiteral("1 fila") : QString::number(n.rowCount) + QStringLiteral(" filas");
}

// Compares object addresses, which works because interfaceFor returns the same registered object
// for an id as long as made_ keeps it. The search creates objects for the siblings it passes on
// the way. -1 means the child is not directly under this parent.
int indexIn(AccessibleTree& tree, const SemanticsNode& parent, QAccessibleInterface* child) {
    for (std::size_t i = 0; i < parent.children.size(); ++i) {
        if (tree.interfaceFor(parent.children[i]) == child) return int(i);
    }
    return -1;
}

// Looks one level down, in global screen coordinates; where two children overlap, the first in
// tree order wins. Offscreen children are passed over even when their box contains the point.
QAccessibleInterface* childAtPoint(AccessibleTree& tree, const SemanticsNode& parent, int x, int y) {
    for (const auto& c : parent.children) {
        if (c.states.offscreen) continue;
        QAccessibleInterface* iface = tree.interfaceFor(c);
        if (iface && iface->rect().contains(x, y)) return iface;
    }
    return nullptr;
}

// The content area: the window, whose children are the shown screens' nodes.
class WindowAccessible final : public QAccessibleWidget {
public:
    explicit WindowAccessible(QWidget* window) : QAccessibleWidget(window, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        AccessibleTree* tree = this->tree();
        if (t == QAccessible::Name && tree) {
            (void)tree->root();  // brings the title up to date
            return qs(tree->windowName());
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        if (AccessibleTree* tree = this->tree()) s.busy = tree->root().states.busy;
        return s;
    }
    int childCount() const override {
        AccessibleTree* tree = this->tree();
        return tree ? int(tree->root().children.size()) : 0;
    }
    QAccessibleInterface* child(int index) const override {
        AccessibleTree* tree = this->tree();
        if (!tree || index < 0 || index >= childCount()) return nullptr;
        // childCount has already refreshed the tree, so this root() gives the same snapshot the
        // index was checked against.
        return tree->interfaceFor(tree->root().children[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        AccessibleTree* tree = this->tree();
        return tree ? indexIn(*tree, tree->root(), const_cast<QAccessibleInterface*>(child)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        AccessibleTree* tree = this->tree();
        return tree ? childAtPoint(*tree, tree->root(), x, y) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        AccessibleTree* tree = this->tree();
        if (!tree) return nullptr;
        const SemanticsNode* focused = nullptr;
        // Walks the whole tree, since the focus may sit at any depth, and keeps the first focused
        // node in depth-first order. The lambda receives itself as `self` because it has no name
        // of its own to recurse by.
        const auto search = [&](auto&& self, const SemanticsNode& n) -> void {
            if (n.states.focused && !focused) focused = &n;
            for (const auto& c : n.children) self(self, c);
        };
        search(search, tree->root());
        return focused ? tree->interfaceFor(*focused) : nullptr;
    }

private:
    [[nodiscard]] AccessibleTree* tree() const { return AccessibleTree::serving(widget()); }
};

QAccessibleInterface* windowFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // Null makes Qt go on to its other factories, so widgets that have no tree keep their standard
    // objects.
    if (widget && AccessibleTree::serving(widget)) return new WindowAccessible(widget);
    return nullptr;
}

}  // namespace

// One node of the semantics, found again by its id at every question: the
// tree behind it changes between questions.
class NodeAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // Keeps the id and not a SemanticsNode pointer, because a new snapshot replaces the nodes. The
    // object must not outlive the tree it refers to, so the tree's destructor deletes the
    // registered ones.
    NodeAccessible(AccessibleTree& tree, std::uint64_t id) : tree_(tree), id_(id) {}

    bool isValid() const override { return node() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return tree_.window().windowHandle(); }

    QAccessibleInterface* parent() const override {
        const SemanticsNode* up = tree_.parentOf(id_);
        // The root is represented by the window's own object, so nodes directly under it have the
        // window as parent; a node that is gone gets the same answer. parentOf has just refreshed
        // the tree, so root() does not rebuild it here and `up` stays valid.
        if (!up || up == &tree_.root()) return tree_.windowInterface();
        return tree_.interfaceFor(*up);
    }
    int childCount() const override {
        const auto* n = node();
        return n ? int(n->children.size()) : 0;
    }
    QAccessibleInterface* child(int index) const override {
        const auto* n = node();
        if (!n || index < 0 || index >= int(n->children.size())) return nullptr;
        return tree_.interfaceFor(n->children[std::size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* n = node();
        return n ? indexIn(tree_, *n, const_cast<QAccessibleInterface*>(child)) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const auto* n = node();
        return n ? childAtPoint(tree_, *n, x, y) : nullptr;
    }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        const auto* n = node();
        if (!n) return {};
        switch (t) {
        case QAccessible::Name: return qs(n->name);
        case QAccessible::Value: return qs(n->value);
        case QAccessible::Description: return n->role == Role::List ? listDescription(*n) : QString();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const auto* n = node();
        return n ? tree_.screenRect(n->frame) : QRect();
    }
    QAccessible::Role role() const override {
        const auto* n = node();
        return n ? qtRole(n->role) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        const auto* n = node();
        if (n) return qtState(*n);
        // The object can outlive its node until a sync deletes it; this is the answer for a tool
        // that still holds it.
        QAccessible::State gone;
        gone.invisible = true;
        return gone;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast is needed before the pointer becomes void*: the action interface is the second
        // base, so its address differs from that of the object, and Qt casts the void* straight
        // back to it.
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // ---- actions
    QStringList actionNames() const override {
        const auto* n = node();
        QStringList names;
        if (!n) return names;
        // A check box that can be toggled offers just that, even if it could be pressed too. Other
        // nodes, and a check box without Toggle, offer a press when they have one.
        if (n->role == Role::CheckBox && n->has(Action::Toggle)) names << toggleAction();
        else if (n->has(Action::Press)) names << pressAction();
        return names;
    }
    void doAction(const QString& name) override {
        if (name == pressAction()) tree_.perform(id_, Action::Press);
        else if (name == toggleAction()) tree_.perform(id_, Action::Toggle);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    [[nodiscard]] const SemanticsNode* node() const { return tree_.find(id_); }

    AccessibleTree& tree_;
    std::uint64_t id_;
};

AccessibleTree::AccessibleTree(QWidget& window, Stage& stage, Runtime& runtime, EventClock& clock, FieldOverlays& fields)
    : window_(window), stage_(stage), runtime_(runtime), clock_(clock), fields_(fields) {
    // The factory is installed once per process, however many trees are made; it finds the right
    // one by window.
    static const bool installed = [] {
        QAccessible::installFactory(windowFactory);
        return true;
    }();
    (void)installed;
    // Has to come before the query below: without this entry windowFactory would decline the
    // window and Qt would make the plain object again.
    trees()[&window_] = this;
    // Qt may have made the plain widget object for the window already (a
    // widget reports its creation); drop it so ours answers from now on.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&window_);
        made && !dynamic_cast<WindowAccessible*>(made)) {
        // Also takes the object out of Qt's cache, so the next query runs the factories again and
        // gets a WindowAccessible.
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    }
}

// Once the entry is out, a WindowAccessible that is still around finds no tree and reports no
// children. The node objects hold a reference to this tree, so they have to go before it does.
AccessibleTree::~AccessibleTree() {
    trees().erase(&window_);
    for (const auto& [id, qtId] : made_) QAccessible::deleteAccessibleInterface(QAccessible::Id(qtId));
}

AccessibleTree* AccessibleTree::serving(const QWidget* window) {
    const auto it = trees().find(window);
    return it == trees().end() ? nullptr : it->second;
}

const SemanticsNode& AccessibleTree::root() {
    refresh();
    return root_;
}

// Rebuilds on demand while accessibility is inactive. Once it is active, sync alone replaces the
// tree, because it needs the old snapshot to compare with; questions between two syncs are
// answered from the last one.
void AccessibleTree::refresh() {
    if (!stale_ || QAccessible::isActive()) return;
    // Objects of nodes that are gone stay (invalid) until the next frame:
    // one of them may be the object asking.
    rebuild();
}

// Takes a new snapshot without sending events. links_ points into root_, so it is emptied and
// filled again as soon as root_ changes, and frontTitle comes after that because it reads the new
// root_. made_ is left alone.
void AccessibleTree::rebuild() {
    stale_ = false;
    root_ = buildSemantics(stage_, kAppName);
    links_.clear();
    index(root_, nullptr);
    nameEditors();
    title_ = frontTitle();
}

// The pointer leads into the current snapshot and is void after the next rebuild or sync, so use
// it within one question and don't store it. Null means the id is not in the tree.
const SemanticsNode* AccessibleTree::find(std::uint64_t id) {
    refresh();
    const auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.node;
}

const SemanticsNode* AccessibleTree::parentOf(std::uint64_t id) {
    refresh();
    const auto it = links_.find(id);
    return it == links_.end() ? nullptr : it->second.parent;
}

QAccessibleInterface* AccessibleTree::windowInterface() const { return QAccessible::queryAccessibleInterface(&window_); }

// Objects are made lazily: the first request for an id registers one, later requests return the
// same one. Nothing is refreshed here, so the caller's node reference stays valid throughout.
QAccessibleInterface* AccessibleTree::interfaceFor(const SemanticsNode& node) {
    if (node.role == Role::EditableText || node.role == Role::PasswordText) {
        // The native editor answers for its field, text and caret included.
        QWidget* editor = fields_.editorAt(static_cast<const TextField*>(node.node));
        // A field without an editor has no object, so callers must expect null.
        return editor ? QAccessible::queryAccessibleInterface(editor) : nullptr;
    }
    if (const auto it = made_.find(node.id); it != made_.end()) return QAccessible::accessibleInterface(QAccessible::Id(it->second));
    auto* iface = new NodeAccessible(*this, node.id);
    // From here Qt holds the object under the returned id; it is released through
    // deleteAccessibleInterface, not with delete.
    made_[node.id] = unsigned(QAccessible::registerAccessibleInterface(iface));
    return iface;
}

QRect AccessibleTree::screenRect(const RectF& content) const {
    const auto transform = ContentTransform::fit(QSizeF(window_.size()));
    // Rounds outwards to whole pixels, so the box is covered completely: a span from 10.4 to 20.6
    // becomes 10 to 21, 11 wide. Only the corner is mapped to the screen; the size carries over.
    const QRect local = transform.toWindow(content).toAlignedRect();
    return QRect(window_.mapToGlobal(local.topLeft()), local.size());
}

// Drops the objects whose nodes left the tree (without telling: nobody listens).
void AccessibleTree::dropGone() {
    // Judges by links_ as the last build left it, not by the stage. If a node leaves and no
    // question follows, its object stays; once a question has rebuilt the tree, the next sync
    // drops it.
    std::erase_if(made_, [this](const auto& entry) {
        if (links_.contains(entry.first)) return false;
        QAccessible::deleteAccessibleInterface(QAccessible::Id(entry.second));
        return true;
    });
}

std::string AccessibleTree::windowName() const { return title_.empty() ? std::string(kAppName) : std::string(kAppName) + ": " + title_; }

bool AccessibleTree::perform(std::uint64_t id, Action action) {
    clock_.sync();
    // The qualifier is required: inside this method a bare `perform` would find the member and
    // hide the free function.
    return platform::perform(stage_, runtime_, id, action);
}

// Stores addresses of the nodes, so it must run on the tree in its final place, after the move
// into root_, and again whenever that tree is replaced. Callers empty links_ first; the root's
// parent is null.
void AccessibleTree::index(const SemanticsNode& node, const SemanticsNode* parent) {
    links_[node.id] = {&node, parent};
    for (const auto& c : node.children) index(c, &node);
}

// The native editors read out what the semantics call their fields.
void AccessibleTree::nameEditors() {
    const auto walk = [this](auto&& self, const SemanticsNode& n) -> void {
        if (n.role == Role::EditableText || n.role == Role::PasswordText) {
            if (QWidget* editor = fields_.editorAt(static_cast<const TextField*>(n.node))) {
                // Sets the name only when it differs, since setting it can itself announce a name
                // change to tools.
                if (editor->accessibleName() != qs(n.name)) editor->setAccessibleName(qs(n.name));
            }
        }
        for (const auto& c : n.children) self(self, c);
    };
    walk(walk, root_);
}

// The title of the screen in front: the first captioned picture it shows
// (the title image of the header band), in reading order.
std::string AccessibleTree::frontTitle() const {
    const auto& screens = stage_.screenLayer().children();
    if (screens.empty()) return {};
    // Later children are drawn on top, so the last screen is the one in front.
    const Node* front = screens.back().get();
    const auto inFront = [front](const Node* n) {
        for (; n; n = n->parent()) {
            if (n == front) return true;
        }
        return false;
    };
    for (const auto& c : root_.children) {
        // Follows c.node up through the live node tree, so root_ must have been built from the
        // stage as it is now; both callers run this right after a build.
        if (c.role == Role::Image && inFront(c.node)) return c.name;
    }
    return {};
}

void AccessibleTree::sync() {
    stale_ = true;
    // With nobody listening, a snapshot each time would be wasted work. The stale mark is enough:
    // the next question builds one.
    if (!QAccessible::isActive()) {
        dropGone();
        return;
    }
    stale_ = false;
    SemanticsNode next = buildSemantics(stage_, kAppName);

    // Objects whose node is gone say so while the old tree still answers for them.
    std::unordered_set<std::uint64_t> present;
    const auto collect = [&](auto&& self, const SemanticsNode& n) -> void {
        present.insert(n.id);
        for (const auto& c : n.children) self(self, c);
    };
    collect(collect, next);
    std::vector<std::uint64_t> gone;
    for (const auto& [id, qtId] : made_) {
        if (present.contains(id)) continue;
        // Only noted here and deleted after the swap: erasing from made_ inside this loop would
        // break the iteration, and the object must still exist while its event is delivered.
        gone.push_back(id);
        // isValid looks the id up in links_, which still describes the old tree at this point.
        // After the swap below it would be false and the event would be skipped.
        if (auto* iface = QAccessible::accessibleInterface(QAccessible::Id(qtId)); iface && iface->isValid()) {
            QAccessibleEvent event(iface, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&event);
        }
    }

    // `before` has to live until announce returns, because beforeLinks points to nodes that it now
    // holds.
    SemanticsNode before = std::exchange(root_, std::move(next));
    auto beforeLinks = std::exchange(links_, {});
    index(root_, nullptr);
    for (const auto id : gone) {
        QAccessible::deleteAccessibleInterface(QAccessible::Id(made_[id]));
        made_.erase(id);
    }
    nameEditors();

    // 0 stands for no screen at all. Node ids are not reused, so a new screen can't be mistaken
    // for the one it replaced, and a switch between two screens with the same title is still
    // announced.
    const auto frontId = stage_.screenLayer().children().empty() ? 0 : stage_.screenLayer().children().back()->id();
    const bool screenChanged = frontId != screenId_;
    screenId_ = frontId;
    const auto title = frontTitle();
    QAccessibleInterface* w = windowInterface();
    if (w && (screenChanged || title != title_)) {
        // Stored before the event goes out, because a tool may ask for the name while handling it
        // and windowName reads title_.
        title_ = title;
        QAccessibleEvent event(w, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    }
    if (w && before.states.busy != root_.states.busy) {
        QAccessible::State changed;
        // The flags say which states flipped, not their new values; those are read back through
        // state().
        changed.busy = true;
        QAccessibleStateChangeEvent event(w, changed);
        QAccessible::updateAccessibility(&event);
    }
    announce(beforeLinks);
}

// Compares the current links_ with the previous ones and sends events for what differs. It has to
// run after the swap and after the gone objects are deleted, so that questions asked during an
// event meet the new tree.
void AccessibleTree::announce(const std::unordered_map<std::uint64_t, Link>& before) {
    const auto send = [](QAccessibleInterface* iface, QAccessible::Event type) {
        if (!iface) return;
        QAccessibleEvent event(iface, type);
        QAccessible::updateAccessibility(&event);
    };
    for (const auto& [id, link] : links_) {
        const SemanticsNode& now = *link.node;
        // sync has already reported the window's changes. The old link of the root could not be
        // compared anyway: it points at root_ itself, which holds the new contents by now.
        if (now.role == Role::Window) continue;
        // Fields are kept out of every event below, as their native editors speak for them.
        const bool editor = now.role == Role::EditableText || now.role == Role::PasswordText;
        const auto old = before.find(id);
        if (old == before.end()) {
            // New under a parent a tool has seen: tell it the children changed.
            const bool parentSeen = link.parent && (link.parent->role == Role::Window || made_.contains(link.parent->id));
            // A new node under a parent no tool has asked for stays quiet, unless it has the
            // focus.
            if (parentSeen && !editor) send(interfaceFor(now), QAccessible::ObjectCreated);
            if (now.states.focused && !editor) send(interfaceFor(now), QAccessible::Focus);
            continue;
        }
        if (editor || !made_.contains(id)) {
            // Focus is news even for an object no tool has asked for yet.
            if (!editor && now.states.focused && !old->second.node->states.focused) send(interfaceFor(now), QAccessible::Focus);
            continue;
        }
        const SemanticsNode& was = *old->second.node;
        QAccessibleInterface* iface = interfaceFor(now);
        if (was.name != now.name) send(iface, QAccessible::NameChanged);
        if (was.states != now.states || was.role != now.role) {
            // Ticking a box, for instance, raises `checked` alone, and the tool then asks state()
            // for the value.
            QAccessible::State changed;
            changed.checked = was.states.checked != now.states.checked;
            changed.pressed = was.states.pressed != now.states.pressed;
            changed.disabled = was.states.disabled != now.states.disabled;
            changed.focused = was.states.focused != now.states.focused;
            changed.offscreen = was.states.offscreen != now.states.offscreen;
            QAccessibleStateChangeEvent event(iface, changed);
            QAccessible::updateAccessibility(&event);
        }
        if (now.states.focused && !was.states.focused) send(iface, QAccessible::Focus);
        // A list's description is its row count in words, so going from 1 to 2 rows changes it
        // from "1 fila" to "2 filas".
        if (was.rowCount != now.rowCount) send(iface, QAccessible::DescriptionChanged);
    }
}

}  // namespace platform::qt
