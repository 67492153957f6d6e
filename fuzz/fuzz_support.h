#pragma once

// What the fuzz targets share: a signed-in person on the simulated platform
// with every registered screen, and a check that stops the run on a broken
// invariant (libFuzzer reports the abort with the input that caused it).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/config.h"
#include "core/context.h"
#include "core/util/client.h"
#include "core/util/store.h"
#include "sim/sim.h"

namespace fuzz {

inline constexpr const char* kProjectUrl = "https://academico.vostra.test/zozedidiv/services";
inline constexpr const char* kStatusUrl = "https://estado.vostra.test";

// Prints `what` and aborts when `ok` is false.
void check(bool ok, std::string_view what);

[[nodiscard]] std::string_view asText(std::span<const std::uint8_t> bytes);

// One run of the app's screens: the simulated platform, a configuration
// record holding a signed-in person who is both student and teacher, and
// every screen the app registers.
class SignedIn {
public:
    SignedIn();
    ~SignedIn();
    SignedIn(const SignedIn&) = delete;
    SignedIn& operator=(const SignedIn&) = delete;

    // Pending replies and alerts hold screens: let them go first.
    void drop();

    sim::Sim sim;
    core::Settings settings{.statusUrl = kStatusUrl, .projectUrl = kProjectUrl,
                            .bearerToken = "0123456789abcdef0123456789abcdef"};
    core::util::Store store{sim.dirs.documentsDir(), kStatusUrl};
    core::util::Client client{sim.services(), store};
    core::Session session;
    core::Context context{sim.services(), store, client, settings, session};
};

// Every identifier the app registers, sorted (the first input byte picks one).
[[nodiscard]] const std::vector<std::string>& screenIdentifiers();

}  // namespace fuzz
