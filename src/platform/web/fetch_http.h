#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/interfaces.h"

namespace platform::web {

class WebClock;

// HTTP by the page's fetch. Whatever status the service answers (404, 500 …)
// is a reply; only a fetch that fails (no connection, refused, blocked by the
// browser) is a network error, and one still under way when its time-out has
// passed is aborted and TimedOut. A download writes the body of a 2xx reply
// into its file in the page's file system, aside first and renamed, so a
// failed one never replaces the file. A reply larger than the bound (16 MiB,
// as on the desktop) is a network error. Completions come from the page's
// event loop, so `done` never runs inside send().
class FetchHttp final : public Http {
public:
    static constexpr Millis kDefaultTimeout{30000};
    static constexpr std::int64_t kDefaultMaxReplyBytes = 16LL * 1024 * 1024;

    explicit FetchHttp(WebClock& clock) : clock_(clock) {}

    [[nodiscard]] RequestHandle send(HttpRequest request, std::function<void(HttpReply)> done) override;
    [[nodiscard]] RequestHandle download(HttpRequest request, std::string targetPath,
                                         std::function<void(HttpReply)> done) override;

    // ---- page side
    void finished(int id, HttpReply reply);
    // Pending requests report to nobody from now on (the app is ending).
    void dropPending() { pending_.clear(); }
    void setMaxReplyBytes(std::int64_t bytes) { maxReplyBytes_ = bytes; }

private:
    RequestHandle start(const HttpRequest& request, const std::string& targetPath,
                        std::function<void(HttpReply)> done);

    WebClock& clock_;
    std::int64_t maxReplyBytes_ = kDefaultMaxReplyBytes;
    int nextId_ = 1;
    std::map<int, std::function<void(HttpReply)>> pending_;
};

}  // namespace platform::web
