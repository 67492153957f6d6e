#pragma once

// What the fuzz targets share: a signed-in person on the simulated platform
// with every registered screen, and a check that stops the run on a broken
// invariant (libFuzzer reports the abort with the input that caused it).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json.h"
#include "sim/app_harness.h"

namespace fuzz {

using sim::kProjectUrl;
using sim::kStatusUrl;

// Prints `what` and aborts when `ok` is false.
void check(bool ok, std::string_view what);

[[nodiscard]] std::string_view asText(std::span<const std::uint8_t> bytes);

// One run of the app's screens: the app's core over the simulated platform,
// a configuration record holding a signed-in student (with a program and a
// unit chosen, so teacher and student screens alike have what they read),
// and every screen the app registers.
class SignedIn : public sim::AppHarness {
public:
    SignedIn();
};

// Taps the first list row of the current screen that is visible; false when
// the screen has no list or no row in view.
bool tapFirstVisibleRow(sim::Sim& sim);

// Containers open at once in `value` (1 for a flat array or object, 0 for a
// scalar), walked without recursion: the reference parser accepts any depth.
[[nodiscard]] std::size_t depthOf(const platform::Json& value);

// Every identifier the app registers, sorted (the first input byte picks one).
[[nodiscard]] const std::vector<std::string>& screenIdentifiers();

}  // namespace fuzz
