#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/interfaces.h"

namespace platform::web {

class WebClock;

// "Can the service host be reached", as far as a page can tell: a request to
// the URL's origin that gets any answer at all within the time-out.
// (navigator.onLine only says whether some network is up.) The answer always
// comes later as an event, never inside test().
class OriginReachability final : public Reachability {
public:
    static constexpr Millis kTimeout{3000};

    explicit OriginReachability(WebClock& clock) : clock_(clock) {}

    void test(std::string url, std::function<void(bool reachable)> answered) override;

    // ---- page side
    void answered(int id, bool reachable);

private:
    WebClock& clock_;
    int nextId_ = 1;
    std::map<int, std::function<void(bool)>> probes_;
};

}  // namespace platform::web
