// Every registered screen's reply handling fed arbitrary bytes. The first
// byte picks the screen (in the registry's sorted order); the screen is opened
// for a signed-in person, its first request is answered with the rest of the
// input, the clock runs on, and the first visible list row, if any, is
// tapped. Nothing may crash, throw or leak, whatever the reply holds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& ids = fuzz::screenIdentifiers();
    const std::string& identifier = ids[data[0] % ids.size()];
    const std::string body(fuzz::asText({data + 1, size - 1}));

    fuzz::SignedIn run;
    if (!run.sim.openScreen(identifier)) return 0;
    if (run.sim.http.pendingCount() > 0) run.sim.http.answer("", 200, body);
    run.sim.advance(3000);
    (void)fuzz::tapFirstVisibleRow(run.sim);
    run.sim.advance(3000);
    return 0;
}
