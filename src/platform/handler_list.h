#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/subscription.h"

namespace platform {

// Handlers registered by the app, each removed when its subscription dies
// (harmless once the list itself is gone). Visiting is safe against a handler adding or dropping others: a handler
// dropped during the visit is skipped, one added is not visited.
template <class Signature>
class HandlerList {
public:
    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    [[nodiscard]] Subscription add(std::function<Signature> handler) {
        const auto id = nextId_++;
        handlers_.emplace(id, std::move(handler));
        return Subscription([this, id, alive = std::weak_ptr<bool>(alive_)] {
            if (!alive.expired()) handlers_.erase(id);
        });
    }

    // Newest first, while `visit(handler)` returns true.
    template <class Visit>
    void visitNewestFirst(Visit visit) const {
        std::vector<std::uint64_t> ids;
        ids.reserve(handlers_.size());
        for (const auto& entry : handlers_) ids.push_back(entry.first);
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            const auto found = handlers_.find(*it);
            if (found == handlers_.end()) continue;
            const auto handler = found->second;  // it may drop its own subscription
            if (!visit(handler)) return;
        }
    }

private:
    std::uint64_t nextId_ = 1;
    std::map<std::uint64_t, std::function<Signature>> handlers_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // watched by subscriptions
};

}  // namespace platform
