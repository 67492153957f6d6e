/*
 * Numbers each request so that, whatever order the replies arrive in, only the reply to the newest
 * one can fill the rows.
 */
#include "screens/student/record_list.h"

namespace screens {

void RecordList::built() {
    decorate();
    fetch(call());
}

void RecordList::fetch(const core::util::Call& request) {
    const auto generation = ++latest_;
    latestAnswered_ = false;
    const auto handle = [this, generation](const platform::HttpReply& reply) {
        const auto outcome = client().validateResponse(reply);  // switches the indicator off
        const bool superseded = generation != latest_;
        // With requests 1 and 2 out and reply 1 in first, validating it has switched the indicator
        // off, so it goes back on for 2.
        if (superseded && !latestAnswered_ && busy()) client().setBusy(true);  // the latest is still awaited
        if (!superseded) latestAnswered_ = true;
        if (!outcome) return failed(outcome);
        if (superseded || !attached()) return;
        fill(outcome.data);
        filled(outcome.data);
    };
    if (busy()) (void)sendBusy(request, handle);
    else (void)send(request, handle);
}

}  // namespace screens
