#pragma once

// What the user can see of the view tree: nodes shown on the stage, not fully
// transparent, and inside every clipping ancestor and the content area. Tests
// and test hooks of the backends find what to touch here, by text or image
// file, as a user finds it by looking.

#include <vector>

#include "platform/geometry.h"

namespace platform {

class Node;
class Stage;

struct Shown {
    Node* node;
    RectF rect;  // the visible part, content units
};

// In drawing order: later entries are drawn over earlier ones.
[[nodiscard]] std::vector<Shown> shownNodes(Stage& stage);

}  // namespace platform
