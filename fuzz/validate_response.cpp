// validateResponse fed arbitrary replies. The first byte chooses the two
// flags and how the reply arrived (status 200, status 500, network error,
// time-out); the rest is the body. Whatever the bytes, the check must return
// an outcome that agrees with the body and raise at most the one alert that
// outcome names.

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/util/client.h"
#include "core/util/json_reader.h"
#include "core/util/values.h"
#include "fuzz_support.h"

namespace {

using core::util::Failure;
using platform::Json;

struct Input {
    bool showFormatAlert, handleStatusErrors;
    platform::HttpReply reply;
};

Input decode(std::span<const std::uint8_t> data) {
    const std::uint8_t head = data.empty() ? 0 : data[0];
    const std::string body(fuzz::asText(data.empty() ? data : data.subspan(1)));
    Input in{.showFormatAlert = (head & 1) != 0, .handleStatusErrors = (head & 2) != 0, .reply = {}};
    switch ((head >> 2) & 3) {
        case 0: in.reply = {.status = 200, .body = body}; break;
        case 1: in.reply = {.status = 500, .body = body}; break;
        case 2: in.reply = {.error = platform::NetError::Network, .errorText = "refused"}; break;
        case 3: in.reply = {.error = platform::NetError::TimedOut, .errorText = "timed out"}; break;
    }
    return in;
}

bool statusIs(const Json& reply, double code) {
    const Json& status = core::util::field(reply, "status");
    return status.is_number() && status.get<double>() == code;
}

// What the outcome must be, worked out from the body alone with the
// reference parser; `reference` gets the value it decodes.
Failure expected(const Input& in, Json& reference) {
    if (!in.reply.reached()) return Failure::Network;
    if (in.reply.body.empty()) return Failure::NoBody;
    reference = Json::parse(in.reply.body, nullptr, false);
    const Json& parsed = reference;
    if (parsed.is_discarded() || !parsed.is_object()) return Failure::BadJson;
    if (fuzz::depthOf(parsed) > core::util::kMaxJsonDepth) return Failure::BadJson;  // refused before it is built
    if (in.handleStatusErrors && (statusIs(parsed, -1) || statusIs(parsed, -7))) return Failure::Refused;
    return Failure::None;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Input in = decode({data, size});
    sim::AppHarness run;  // no screen and no record: the check needs only the platform and the client
    run.sim.alerts.setBusy(true);
    const auto outcome = run.client.validateResponse(in.reply, in.showFormatAlert, in.handleStatusErrors);
    run.sim.settle();  // the reachability answer, for a network error

    Json reference;
    const Failure want = expected(in, reference);
    fuzz::check(outcome.failure == want, "the outcome matches the body");
    fuzz::check(!run.sim.alerts.busy(), "the activity indicator is off after every reply");
    const auto& alerts = run.sim.alerts.shown();
    fuzz::check(alerts.size() == (outcome.alertShown ? 1u : 0u), "one alert exactly when the outcome says so");
    switch (want) {
        case Failure::None:
            fuzz::check(outcome.data.is_object() && outcome.data["totalRows"].is_number(),
                        "a decoded reply is an object with a numeric totalRows");
            // The same values and number types as the reference parser, but
            // for the totalRows the check supplies.
            if (!core::util::field(reference, "totalRows").is_number()) reference["totalRows"] = 0;
            fuzz::check(outcome.data == reference, "the reply decodes to what the reference parser reads");
            break;
        case Failure::Network:
            fuzz::check(outcome.alertShown && alerts[0].title == "Alerta!", "a network error shows the connectivity alert");
            break;
        case Failure::NoBody: fuzz::check(!outcome.alertShown, "an empty body shows nothing"); break;
        case Failure::BadJson:
            fuzz::check(outcome.alertShown == in.showFormatAlert, "the format alert follows its flag");
            fuzz::check(!outcome.alertShown || alerts[0].title == "Mensaje", "the format alert is \"Mensaje\"");
            break;
        case Failure::Refused:
            fuzz::check(outcome.alertShown && alerts[0].title == "Aviso" && alerts[0].text == outcome.message,
                        "a refusal shows its message under \"Aviso\"");
            break;
    }
    // Rows as a list reads them: never more than were received.
    fuzz::check(core::util::rowsOf(outcome.data).size() <= core::util::responseRows(outcome.data).size(),
                "a list never reads past the rows received");
    (void)core::util::firstRow(outcome.data);
    return 0;
}
