#pragma once

// What the user can see of the view tree: nodes shown on the stage, not fully
// transparent, and inside every clipping ancestor and the content area. The
// journeys find what to touch here, by text or image file, as a user finds
// it by looking.

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"

namespace platform {
class Image;
class Node;
class Stage;
class Text;
class TextField;
}  // namespace platform

namespace e2e {

struct Shown {
    platform::Node* node;
    platform::RectF rect;  // the visible part, content units
};

// In drawing order: later entries are drawn over earlier ones.
[[nodiscard]] std::vector<Shown> shownNodes(platform::Stage& stage);

// The last one drawn wins (it is the one on top), or with `first` the first one.
[[nodiscard]] const Shown* shownText(const std::vector<Shown>& shown, std::string_view text, bool first = false);
[[nodiscard]] const Shown* shownImage(const std::vector<Shown>& shown, std::string_view file, bool first = false);
// A text field by its placeholder, or by its node name where it has none.
[[nodiscard]] const Shown* shownField(const std::vector<Shown>& shown, std::string_view placeholderOrName);

[[nodiscard]] std::vector<std::string> shownTexts(const std::vector<Shown>& shown);
[[nodiscard]] std::vector<std::string> shownImages(const std::vector<Shown>& shown);
// "texts [...], images [...]", for failure messages.
[[nodiscard]] std::string summary(const std::vector<Shown>& shown);

[[nodiscard]] platform::Point centre(const platform::RectF& rect);

}  // namespace e2e
