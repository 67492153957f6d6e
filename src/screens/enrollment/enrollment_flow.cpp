#include "screens/enrollment/enrollment_flow.h"

#include "core/util/client.h"
#include "core/util/values.h"

namespace screens::enrollment {

std::string flagOf(const Json& value) {
    return value == true || value == kClosed ? std::string(kClosed) : std::string(kOpen);
}

std::string reportedFlag(const Json& value) {
    // A closed enrollment must not come back in open mode with a close button,
    // whichever of the usual forms the service writes the status in.
    const bool closed = value == true || (value.is_number() && value == 1) || value == kClosed;
    return std::string(closed ? kClosed : kOpen);
}

bool hasOffer(const Json& msgOferta) { return !msgOferta.is_null(); }

Json courseListTable(std::string_view flag, const Json& codPeriodo, const Json& msgOferta) {
    Json table = {{kIndProRealizado, flag}, {kCodPeriodo, core::util::clearNil(codPeriodo)}};
    if (hasOffer(msgOferta)) table[kMsgOferta] = msgOferta;
    return table;
}

Json courseListTable(const Json& params) {
    using core::util::field;
    return courseListTable(flagOf(field(params, kIndProRealizado)), field(params, kCodPeriodo),
                           field(params, kMsgOferta));
}

}  // namespace screens::enrollment
