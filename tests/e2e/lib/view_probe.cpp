/*
 * Searches a list of shown nodes in drawing order and returns either the matching entry or the
 * strings it displays. The single lookups share matching(), which filters by node kind before it
 * looks at the content; the list functions share collect(), and summary() joins their results into
 * one line. Nothing is copied or owned by the lookups: a returned pointer refers into the caller's
 * vector and is null when nothing fits.
 */
#include "lib/view_probe.h"

#include <algorithm>
#include <sstream>

#include "platform/node.h"
#include "platform/stage.h"

namespace e2e {

namespace {

using platform::Node;
using platform::NodeKind;

// The kind is compared first and && stops there on a mismatch, so the static_cast in a caller's
// match runs on nodes of that kind alone. The search goes from the back unless `first` is set:
// with equal texts at 1 and 4, the result is entry 4, or 1 with `first`. The pointer dies with the
// vector, so don't pass a temporary and keep the result.
template <class Match>
const Shown* matching(const std::vector<Shown>& shown, NodeKind kind, Match match, bool first = false) {
    const auto fits = [&](const Shown& s) { return s.node->kind() == kind && match(*s.node); };
    if (first) {
        const auto it = std::find_if(shown.begin(), shown.end(), fits);
        return it == shown.end() ? nullptr : &*it;
    }
    const auto it = std::find_if(shown.rbegin(), shown.rend(), fits);
    return it == shown.rend() ? nullptr : &*it;
}

// T must be the class that belongs to `kind`, because the cast is unchecked. Order and duplicates
// are kept.
template <class T, class Field>
std::vector<std::string> collect(const std::vector<Shown>& shown, NodeKind kind, Field field) {
    std::vector<std::string> out;
    for (const auto& s : shown) {
        if (s.node->kind() == kind) out.push_back(field(static_cast<const T&>(*s.node)));
    }
    return out;
}

}  // namespace

const Shown* shownText(const std::vector<Shown>& shown, std::string_view text, bool first) {
    return matching(
        shown, NodeKind::Text, [&](const Node& n) { return static_cast<const platform::Text&>(n).text() == text; },
        first);
}

const Shown* shownImage(const std::vector<Shown>& shown, std::string_view file, bool first) {
    return matching(
        shown, NodeKind::Image, [&](const Node& n) { return static_cast<const platform::Image&>(n).file() == file; },
        first);
}

const Shown* shownField(const std::vector<Shown>& shown, std::string_view placeholderOrName) {
    return matching(shown, NodeKind::TextField, [&](const Node& n) {
        return static_cast<const platform::TextField&>(n).placeholder() == placeholderOrName ||
               n.name() == placeholderOrName;
    });
}

std::vector<std::string> shownTexts(const std::vector<Shown>& shown) {
    return collect<platform::Text>(shown, NodeKind::Text, [](const platform::Text& t) { return t.text(); });
}

std::vector<std::string> shownImages(const std::vector<Shown>& shown) {
    return collect<platform::Image>(shown, NodeKind::Image, [](const platform::Image& i) { return i.file(); });
}

// Two texts and no image give: texts ["A", "B"], images [].
std::string summary(const std::vector<Shown>& shown) {
    std::ostringstream os;
    const auto list = [&](const std::vector<std::string>& items) {
        for (std::size_t i = 0; i < items.size(); ++i) os << (i ? ", " : "") << '"' << items[i] << '"';
    };
    os << "texts [";
    list(shownTexts(shown));
    os << "], images [";
    list(shownImages(shown));
    os << ']';
    return os.str();
}

platform::Point centre(const platform::RectF& rect) { return {rect.x + rect.width / 2, rect.y + rect.height / 2}; }

}  // namespace e2e
