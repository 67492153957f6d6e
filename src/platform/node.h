#pragma once

// The retained view tree, in content units. A parent owns its children; `add`
// takes ownership and returns a reference that stays valid until the child is
// removed or the parent dies. Later children are drawn on top of earlier ones.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "platform/geometry.h"
#include "platform/interfaces.h"

namespace platform {

class Focus;
class Stage;

enum class NodeKind { Group, Rect, Image, Text, Line, TextField };

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// What a screen tells assistive tools beyond what the node kind says
// (platform/semantics.h derives the rest).
struct SemanticHints {
    std::string label{};  // the name to read instead of the default ("Volver" for the back arrow)
    std::string note{};   // read after a row's lines, for what only a colour shows ("registro cerrado")
    bool hidden = false;  // decoration: left out with its subtree
    bool greyed = false;  // shown as disabled although it still takes touches
};

struct Touch {
    TouchPhase phase = TouchPhase::Began;
    Point pos;    // content units
    Point start;  // where the touch began, content units
    Millis time{0};
};

class Node {
public:
    // ---- construction
    explicit Node(NodeKind kind);
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    [[nodiscard]] NodeKind kind() const { return kind_; }
    [[nodiscard]] std::uint64_t id() const { return id_; }  // unique in the process, never reused

    // ---- tree
    template <class T>
    T& add(std::unique_ptr<T> child) {
        T& ref = *child;
        adopt(std::move(child));
        return ref;
    }
    std::unique_ptr<Node> remove(Node& child);  // hands ownership back
    void removeAllChildren();
    [[nodiscard]] const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    [[nodiscard]] Node* parent() const { return parent_; }
    [[nodiscard]] Stage* stage() const;  // the stage this node is attached to, if any

    // ---- geometry: position of the anchor point in the parent's units;
    // anchor (0..1) picks that point in the node's own box.
    void setPosition(double x, double y);
    void setX(double x) { setPosition(x, y_); }
    void setY(double y) { setPosition(x_, y); }
    [[nodiscard]] double x() const { return x_; }
    [[nodiscard]] double y() const { return y_; }
    void setAnchor(double ax, double ay);
    [[nodiscard]] double anchorX() const { return anchorX_; }
    [[nodiscard]] double anchorY() const { return anchorY_; }
    void setSize(double width, double height);
    [[nodiscard]] virtual Size size() const { return size_; }
    void setRotation(double degrees);  // around the anchor point
    [[nodiscard]] double rotation() const { return rotation_; }
    void setScale(double scale);
    [[nodiscard]] double scale() const { return scale_; }
    [[nodiscard]] RectF frame() const;               // own box in the parent's units
    [[nodiscard]] Point toLocal(Point parentPoint) const;    // inverse of position/anchor/rotation/scale
    [[nodiscard]] Point contentPosition() const;     // the box's top-left corner on the stage
    [[nodiscard]] RectF contentFrame() const;        // box on the stage (ignores rotation)
    [[nodiscard]] Point toStage(Point local) const;  // a point of the own box on the stage
    [[nodiscard]] Point fromStage(Point stagePoint) const;  // inverse of toStage

    // ---- appearance
    void setAlpha(double alpha);
    [[nodiscard]] double alpha() const { return alpha_; }
    void setVisible(bool visible);
    [[nodiscard]] bool visible() const { return visible_; }
    [[nodiscard]] bool shownOnStage() const;  // attached, and it and every ancestor visible
    void setClip(bool clip);  // children clipped to the own box
    [[nodiscard]] bool clip() const { return clip_; }
    void setName(std::string name) { name_ = std::move(name); }  // for tests and logs
    [[nodiscard]] const std::string& name() const { return name_; }

    // ---- semantics for assistive tools
    [[nodiscard]] SemanticHints& semantics() { return hints_; }
    [[nodiscard]] const SemanticHints& semantics() const { return hints_; }
    void setLabel(std::string label) { hints_.label = std::move(label); }

    // ---- input: the handler returns true when it consumed the touch; the node
    // that consumes Began receives the rest of that touch. Touch positions are
    // on the stage (use fromStage for the own box).
    std::function<bool(const Touch&)> onTouch;
    void setHitEnabled(bool enabled) { hitEnabled_ = enabled; }
    [[nodiscard]] bool hitEnabled() const { return hitEnabled_; }
    [[nodiscard]] virtual bool hitTest(Point local) const;
    // Wheel and touchpad scrolling, in content units (positive: the content
    // moves up, as a finger dragging upwards moves it); `glide` asks for the
    // distance to be covered smoothly (a wheel's notch) rather than at once
    // (a touchpad's pixels). Stage::wheel offers it to the topmost shown node
    // under the pointer that has a handler; the handler returns true when it
    // scrolled.
    std::function<bool(double dy, bool glide)> onWheel;

    // ---- focus: an actionable node is a place the focus stops at, and
    // Enter / Space taps it (see Focus). Widgets that react say so
    // themselves; a screen marks any other node it made tappable.
    void setActionable(bool actionable) { actionable_ = actionable; }
    [[nodiscard]] virtual bool actionable() const { return actionable_; }

    // ---- animations owned by the node die with it
    Animation& addAnimation(std::unique_ptr<Animation> animation);
    void cancelAnimations();

    // ---- paint
    void markDirty();

protected:
    virtual void attachedTo(Stage*) {}

private:
    friend class Stage;
    friend class Focus;
    void adopt(std::unique_ptr<Node> child);
    void notifyAttached(Stage* stage);
    [[nodiscard]] Point toParent(Point local) const;

    NodeKind kind_;
    std::uint64_t id_;
    Node* parent_ = nullptr;
    Stage* stage_ = nullptr;  // set only on the stage's root
    Stage* capturedBy_ = nullptr;  // the stage routing a touch to this node, so it can forget us
    Focus* focusedBy_ = nullptr;   // the focus resting on this node, so it can forget us
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Animation>> animations_;
    double x_ = 0, y_ = 0, anchorX_ = 0, anchorY_ = 0, rotation_ = 0, scale_ = 1, alpha_ = 1;
    Size size_;
    bool visible_ = true, clip_ = false, hitEnabled_ = true, actionable_ = false;
    std::string name_;
    SemanticHints hints_;
};

// A plain container; its size is what setSize gave (0 × 0 by default).
class Group : public Node {
public:
    Group() : Node(NodeKind::Group) {}
};

// Solid or two-colour vertical gradient fill, optional stroke and rounding.
class Rect : public Node {
public:
    Rect(double width, double height, Color fill);
    void setFill(Color fill);
    void setGradient(Color top, Color bottom);
    void setStroke(Color color, double width);
    void setCornerRadius(double radius);
    [[nodiscard]] Color fill() const { return fill_; }
    [[nodiscard]] bool gradient() const { return gradient_; }
    [[nodiscard]] Color gradientEnd() const { return fill2_; }
    [[nodiscard]] Color strokeColor() const { return stroke_; }
    [[nodiscard]] double strokeWidth() const { return strokeWidth_; }
    [[nodiscard]] double cornerRadius() const { return radius_; }

private:
    Color fill_, fill2_, stroke_;
    bool gradient_ = false;
    double strokeWidth_ = 0, radius_ = 0;
};

// An image file of the resource directory ("images/volver.png"), drawn into
// its box. An image sheet has `frameCount` equal frames side by side, left to
// right; `frame` picks one. A box of 0 × 0 takes the file's pixel size (one
// pixel per content unit; for a sheet, one frame).
class Image : public Node {
public:
    explicit Image(std::string file, double width = 0, double height = 0);
    void setFile(std::string file);
    [[nodiscard]] const std::string& file() const { return file_; }
    void setSheet(int frameCount, int frame = 0);
    void setFrame(int frame);
    [[nodiscard]] int frameCount() const { return frameCount_; }
    [[nodiscard]] int frame() const { return frame_; }
    [[nodiscard]] Size size() const override;

private:
    std::string file_;
    int frameCount_ = 1, frame_ = 0;
};

enum class Align { Left, Center, Right };

// A UTF-8 text. With a wrap width it breaks into lines at spaces; its box is
// measured with the stage's TextMetrics (an estimate while detached).
class Text : public Node {
public:
    Text(std::string text, Font font, Color color, Align align = Align::Left, double wrapWidth = 0);
    void setText(std::string text);
    void setColor(Color color);
    void setFont(Font font);
    void setAlign(Align align);
    void setWrapWidth(double width);
    [[nodiscard]] const std::string& text() const { return text_; }
    [[nodiscard]] const Font& font() const { return font_; }
    [[nodiscard]] Color color() const { return color_; }
    [[nodiscard]] Align align() const { return align_; }
    [[nodiscard]] double wrapWidth() const { return wrapWidth_; }
    [[nodiscard]] std::vector<std::string> lines() const;  // after wrapping
    // The same lines and the width of each, measured once and kept until the
    // text, font or wrap width changes or the node meets other metrics
    // (attached to a stage, or detached): painting asks every frame.
    [[nodiscard]] const std::vector<std::string>& wrappedLines() const;
    [[nodiscard]] double lineWidth(std::size_t line) const;
    [[nodiscard]] Size size() const override;

private:
    struct Layout {
        const TextMetrics* metrics = nullptr;  // null: the detached estimate
        bool valid = false;
        std::vector<std::string> lines;
        std::vector<double> widths;
        Size size;
    };
    [[nodiscard]] const Layout& layout() const;
    void relayout() { layout_.valid = false; }

    std::string text_;
    Font font_;
    Color color_;
    Align align_;
    double wrapWidth_;
    mutable Layout layout_;  // a cache of measures, not part of the value
};

// The lines `text` takes when wrapped at `width` (0 or less: no wrapping):
// greedy at spaces, a word wider than the line keeps a line of its own, and
// "\n" always breaks. Measured with `metrics`, or estimated when it is null
// (as a detached Text measures), so a screen can size a row before building it.
[[nodiscard]] std::vector<std::string> wrapText(std::string_view text, const Font& font, double width,
                                                const TextMetrics* metrics);

// A straight line between two points of the parent's units. The node sits at
// `from`; the painter draws from the local origin to delta(), so moving the
// node moves the whole line.
class Line : public Node {
public:
    Line(Point from, Point to, Color color, double width = 1);
    [[nodiscard]] Point from() const { return {x(), y()}; }
    [[nodiscard]] Point to() const { return {x() + delta_.x, y() + delta_.y}; }
    [[nodiscard]] Point delta() const { return delta_; }
    [[nodiscard]] Color color() const { return color_; }
    [[nodiscard]] double lineWidth() const { return width_; }
    void setColor(Color color);
    [[nodiscard]] Size size() const override;

private:
    Point delta_;
    Color color_;
    double width_;
};

enum class Keyboard { Default, Number };

enum class FieldPhase { Began, Editing, Submitted, Ended };

struct FieldEvent {
    FieldPhase phase = FieldPhase::Began;
    std::string text;  // the field's text when the event fired
};

// A native single-line text field placed in the tree: the backend shows a
// native editor over the node's box wherever the node is on screen (so it
// follows tweens and transitions) and hides it when the node is not shown.
// The screen sets properties; the backend reports user edits through
// userEdited / userFocused / userSubmitted, which fire onEvent.
class TextField : public Node {
public:
    TextField(double width, double height);
    ~TextField() override;
    void setText(std::string text);  // programmatic: fires no event
    [[nodiscard]] const std::string& text() const { return text_; }
    void setPlaceholder(std::string text);
    [[nodiscard]] const std::string& placeholder() const { return placeholder_; }
    void setMasked(bool masked);
    [[nodiscard]] bool masked() const { return masked_; }
    void setKeyboard(Keyboard keyboard);
    [[nodiscard]] Keyboard keyboard() const { return keyboard_; }
    void setAlign(Align align);  // horizontal placement of the text in the editor
    [[nodiscard]] Align align() const { return align_; }
    void setFontSize(double size);  // content units
    [[nodiscard]] double fontSize() const { return fontSize_; }
    void setTextColor(Color color);
    [[nodiscard]] Color textColor() const { return textColor_; }
    void setFocus(bool focus);  // asks the backend to focus / unfocus the editor
    [[nodiscard]] bool focusWanted() const { return focusWanted_; }  // the last setFocus asked
    [[nodiscard]] bool focused() const { return focused_; }          // as the backend reported
    [[nodiscard]] std::uint64_t focusRequest() const { return focusRequest_; }  // bumps on every setFocus

    std::function<void(const FieldEvent&)> onEvent;

    [[nodiscard]] bool actionable() const override { return true; }

    // ---- backend side
    void userFocused(bool focused);
    void userEdited(std::string text);
    void userSubmitted();

protected:
    void attachedTo(Stage* stage) override;

private:
    std::string text_, placeholder_;
    bool masked_ = false, focused_ = false, focusWanted_ = false;
    Keyboard keyboard_ = Keyboard::Default;
    Align align_ = Align::Left;
    double fontSize_ = 24;
    Color textColor_{0, 0, 0, 255};
    std::uint64_t focusRequest_ = 0;
    Stage* on_ = nullptr;  // the stage it was last attached to
};

}  // namespace platform
