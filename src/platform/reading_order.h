#pragma once

// The one reading order of the app, for the keyboard's focus and for what
// assistive tools read alike: top to bottom, and left to right within a
// line, a line being places whose middles lie within kSameLine units of each
// other vertically. A key holds one position per level, the outermost first:
// a scroll container (table, scroll view) is a level of its own, so what it
// holds reads as one block at the container's place, in order inside it.

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace platform {

inline constexpr double kSameLine = 24;  // content units

using ReadingKey = std::vector<Point>;

[[nodiscard]] bool readsBefore(const ReadingKey& a, const ReadingKey& b);

// Sorts `items` by `key(item)` (a const ReadingKey&) into reading order;
// equals keep their order. By insertion: items come mostly in order already
// (rows by index), and "the same line" is no strict ordering std::sort may
// rely on.
template <class T, class Key>
void sortInReadingOrder(std::vector<T>& items, Key key) {
    for (std::size_t i = 1; i < items.size(); ++i) {
        for (std::size_t j = i; j > 0 && readsBefore(key(items[j]), key(items[j - 1])); --j) {
            std::swap(items[j], items[j - 1]);
        }
    }
}

}  // namespace platform
