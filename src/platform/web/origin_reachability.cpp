/*
 * Files each probe's callback under its own id until the page answers with that id, then brings
 * the clock up to date and runs it.
 */
#include "platform/web/origin_reachability.h"

#include <utility>

#include "platform/web/browser.h"
#include "platform/web/web_clock.h"

namespace platform::web {

void OriginReachability::test(std::string url, std::function<void(bool reachable)> answered) {
    const int id = nextId_++;
    probes_.emplace(id, std::move(answered));
    telva_reach(id, url.data(), int(url.size()), double(kTimeout.count()));
}

void OriginReachability::answered(int id, bool reachable) {
    const auto it = probes_.find(id);
    if (it == probes_.end()) return;
    auto answer = std::exchange(it->second, nullptr);
    // Erased first, since the clock's timers or the callback may start another probe.
    probes_.erase(it);
    clock_.sync();
    if (answer) answer(reachable);
}

}  // namespace platform::web
