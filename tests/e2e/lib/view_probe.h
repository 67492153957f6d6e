#pragma once

// Finding what the user can see (platform::shownNodes) by text, image file or
// field, as a user finds it by looking.

#include <string>
#include <string_view>
#include <vector>

#include "platform/geometry.h"
#include "platform/shown_nodes.h"

namespace platform {
class Image;
class Node;
class Stage;
class Text;
class TextField;
}  // namespace platform

namespace e2e {

using platform::Shown;
using platform::shownNodes;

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
