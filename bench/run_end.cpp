/*
 * Stacks callbacks in one function-local vector, built on first use, until a single drain empties
 * it.
 */
#include "run_end.h"

#include <vector>

namespace bench {

namespace {
std::vector<std::function<void()>>& endWork() {
    static std::vector<std::function<void()>> work;
    return work;
}
}  // namespace

void atRunEnd(std::function<void()> work) { endWork().push_back(std::move(work)); }

void runEndWork() {
    auto& work = endWork();
    while (!work.empty()) {
        auto next = std::move(work.back());
        // Popped before the call, so work may add more, which this loop also runs.
        work.pop_back();
        next();
    }
}

}  // namespace bench
