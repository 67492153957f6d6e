#include "platform/web/web_clock.h"

#include <algorithm>

#include "platform/runtime.h"
#include "platform/web/browser.h"

namespace platform::web {

WebClock::WebClock(Runtime& runtime) : runtime_(runtime), start_(telva_now()) {}

Millis WebClock::elapsed() const { return Millis(Millis::rep(telva_now() - start_)); }

Millis WebClock::now() const { return runtime_.now(); }

void WebClock::sync() {
    if (syncing_) return;
    syncing_ = true;
    runtime_.advanceTo(std::max(elapsed(), runtime_.now()));
    syncing_ = false;
    if (afterSync) afterSync();
}

}  // namespace platform::web
